#include "platform/browser/host_manifest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "model/json_string.h"
#include "platform/browser/bridge_names.h"
#include "runtime/atomic_file.h"

namespace noeda {
namespace {

// Far above the few hundred bytes of ours: anything longer is not it.
constexpr std::size_t largestManifest = 64 * 1024;

std::string errorText(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

// The file's bytes when it is a regular file of a sane size, not reached
// through a symbolic link; none otherwise.
std::optional<std::string> readRegularFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::string> contents;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::size_t>(info.st_size) <= largestManifest) {
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t filled = 0;
    ssize_t got = 0;
    while ((got = ::read(fd, bytes.data() + filled, bytes.size() - filled)) > 0 ||
           (got < 0 && errno == EINTR)) {
      if (got > 0) filled += static_cast<std::size_t>(got);
      if (filled == bytes.size()) break;  // grew while read: not ours
    }
    if (got >= 0 && filled < bytes.size()) contents = bytes.substr(0, filled);
  }
  ::close(fd);
  return contents;
}

// Makes `folder` and its missing parents, each private; an existing
// `folder` must be a real folder, not a link to one elsewhere.
std::string makeHostsFolder(const std::filesystem::path& folder) {
  struct stat info {};
  if (::lstat(folder.c_str(), &info) == 0) {
    if (S_ISLNK(info.st_mode)) return folder.string() + " is a symbolic link; it is left alone";
    if (!S_ISDIR(info.st_mode)) return folder.string() + " is not a folder";
    return {};
  }
  if (errno != ENOENT) return errorText("cannot read " + folder.string(), errno);
  if (folder.has_parent_path() && folder.parent_path() != folder) {
    const std::filesystem::path parent = folder.parent_path();
    if (::stat(parent.c_str(), &info) != 0) {
      if (std::string failure = makeHostsFolder(parent); !failure.empty()) return failure;
    }
  }
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return errorText("cannot create " + folder.string(), errno);
  }
  return {};
}

}  // namespace

std::string hostManifestText(BrowserFamily family, std::string_view hostPath) {
  std::string text = "{\n  \"name\": ";
  appendJsonString(text, browserHostName);
  text += ",\n  \"description\": ";
  appendJsonString(text, "Noeda's browser bridge: the active tab's address, for counting AI sites");
  text += ",\n  \"path\": ";
  appendJsonString(text, hostPath);
  text += ",\n  \"type\": \"stdio\",\n";
  if (family == BrowserFamily::chromium) {
    text += "  \"allowed_origins\": [";
    appendJsonString(text, std::string("chrome-extension://") + chromiumExtensionID + "/");
  } else {
    text += "  \"allowed_extensions\": [";
    appendJsonString(text, firefoxExtensionID);
  }
  text += "]\n}\n";
  return text;
}

std::string hostPathProblem(const std::string& hostPath) {
  if (hostPath.empty()) return "no path is known for the browser helper";
  if (hostPath.front() != '/') return "the browser helper's path is not absolute: " + hostPath;
  struct stat info {};
  if (::stat(hostPath.c_str(), &info) != 0) {
    return errorText("the browser helper is missing: " + hostPath, errno);
  }
  if (!S_ISREG(info.st_mode) || ::access(hostPath.c_str(), X_OK) != 0) {
    return "the browser helper is not a program: " + hostPath;
  }
  return {};
}

ManifestOutcome placeHostManifest(const std::string& folder, std::string_view text) {
  using Result = ManifestOutcome::Result;
  if (std::string failure = makeHostsFolder(folder); !failure.empty()) {
    return {Result::failed, failure};
  }
  const std::string path = folder + "/" + browserHostManifestFile;
  if (readRegularFile(path) == text) return {Result::unchanged, {}};
  // The rename replaces a link itself, not what it points to.
  if (!writeFileAtomically(path, text))
    return {Result::failed, errorText("cannot write " + path, errno)};
  return {Result::written, {}};
}

}  // namespace noeda
