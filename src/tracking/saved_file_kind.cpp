#include "tracking/saved_file_kind.h"

#include <algorithm>
#include <array>
#include <string>

namespace noeda {

namespace {

constexpr std::array<std::string_view, 16> ignoreExts{
    "swp", "swo", "tmp",   "lock",  "log", "DS_Store", "o",        "d",
    "a",   "so",  "dylib", "class", "pyc", "icloud",   "download", "part"};

constexpr std::array<std::string_view, 33> sourceExts{
    "swift", "py",  "js",  "ts",  "jsx", "tsx", "go",  "rs",     "java", "kt",    "c",
    "cpp",   "h",   "hpp", "cs",  "rb",  "php", "vue", "svelte", "dart", "scala", "ex",
    "exs",   "clj", "hs",  "lua", "r",   "jl",  "m",   "mm",     "sh",   "bash",  "fish"};

constexpr std::array<std::string_view, 18> docsExts{
    "md",  "txt",  "rst", "tex",     "html", "css",   "scss", "json",       "yaml",
    "yml", "toml", "xml", "graphql", "sql",  "proto", "tf",   "dockerfile", "env"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The part of `path` below `root`; the whole path when it is not under it.
std::string_view belowRoot(std::string_view path, std::string_view root) {
  while (!root.empty() && root.back() == '/') root.remove_suffix(1);
  if (path.size() > root.size() && path.substr(0, root.size()) == root &&
      path[root.size()] == '/') {
    return path.substr(root.size());
  }
  return path;
}

bool hasSkippedComponent(std::string_view relative) {
  std::size_t begin = 0;
  while (begin <= relative.size()) {
    const std::size_t end = std::min(relative.find('/', begin), relative.size());
    const std::string_view piece = relative.substr(begin, end - begin);
    if (!piece.empty() && isSkippedFolderName(piece)) return true;
    begin = end + 1;
  }
  return false;
}

std::string lowerCasedExtension(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string extension(name.substr(dot + 1));
  // ASCII only: every listed extension is ASCII, and a locale must not
  // change what matches.
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

}  // namespace

bool isSkippedFolderName(std::string_view name) { return contains(skipParts, name); }

SavedFileKind savedFileKind(std::string_view path, std::string_view root) {
  if (hasSkippedComponent(belowRoot(path, root))) return SavedFileKind::none;
  const std::string extension = lowerCasedExtension(path);
  if (contains(ignoreExts, extension)) return SavedFileKind::none;
  if (contains(sourceExts, extension)) return SavedFileKind::source;
  if (contains(docsExts, extension)) return SavedFileKind::docs;
  return SavedFileKind::none;
}

}  // namespace noeda
