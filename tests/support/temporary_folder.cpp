#include "support/temporary_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

namespace noeda::test {
namespace {

namespace fs = std::filesystem;

// Well inside the 255 bytes of a file name, with room for the process ID.
constexpr std::size_t kLongestLabel = 160;

// The folders this process holds, so two of one test get two names. Never
// destroyed: a folder in a static may outlive any other static.
struct LiveFolders {
  std::mutex mutex;
  std::set<fs::path> paths;
};
LiveFolders& liveFolders() {
  static auto* live = new LiveFolders;
  return *live;
}

fs::path claimName(const std::string& label) {
  const char* tmp = std::getenv("TMPDIR");
  const fs::path root = tmp != nullptr && tmp[0] == '/' ? fs::path(tmp) : fs::path("/tmp");
  const std::string base = "noeda-" + label + "-" + std::to_string(::getpid());
  LiveFolders& live = liveFolders();
  std::lock_guard lock(live.mutex);
  fs::path path = root / base;
  for (int n = 2; live.paths.contains(path); ++n) path = root / (base + "-" + std::to_string(n));
  live.paths.insert(path);
  return path;
}

void releaseName(const fs::path& path) {
  LiveFolders& live = liveFolders();
  std::lock_guard lock(live.mutex);
  live.paths.erase(path);
}

// Parameterised tests have '/' in their names.
std::string fileNameFrom(std::string_view label) {
  std::string name(label.substr(0, kLongestLabel));
  for (char& c : name) {
    if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '_';
  }
  return name;
}

std::string runningTestLabel(std::string_view part) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string label =
      test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "no-test";
  if (!part.empty()) label += "-" + std::string(part);
  return label;
}

// Gives the owner back every folder below, so what a test made read-only
// can be emptied. Root needs none of it, which is how what a test gave to
// another user goes too.
void openUp(const fs::path& folder) {
  ::chmod(folder.c_str(), S_IRWXU);
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->symlink_status(error).type() == fs::file_type::directory) openUp(entry->path());
  }
}

std::error_code removeEverything(const fs::path& path) {
  std::error_code error;
  if (fs::symlink_status(path, error).type() == fs::file_type::directory) openUp(path);
  error.clear();
  fs::remove_all(path, error);
  return error;
}

}  // namespace

TemporaryFolder::TemporaryFolder(std::string_view part)
    : TemporaryFolder(Name{runningTestLabel(part)}) {}

TemporaryFolder TemporaryFolder::forPurpose(std::string_view purpose) {
  return TemporaryFolder(Name{std::string(purpose)});
}

TemporaryFolder::TemporaryFolder(Name name) : path_(claimName(fileNameFrom(name.label))) {
  // A folder of this name is what a crashed process with the same ID left.
  std::error_code error = removeEverything(path_);
  if (!error && ::mkdir(path_.c_str(), 0700) != 0) error.assign(errno, std::generic_category());
  if (error) {
    releaseName(path_);
    throw std::system_error(error, "cannot make the temporary folder " + path_.string());
  }
}

TemporaryFolder::TemporaryFolder(TemporaryFolder&& other) noexcept
    : path_(std::exchange(other.path_, {})) {}

TemporaryFolder::~TemporaryFolder() {
  if (path_.empty()) return;
  if (const std::error_code error = removeEverything(path_)) {
    std::fprintf(stderr, "could not remove the temporary folder %s: %s\n", path_.c_str(),
                 error.message().c_str());
  }
  releaseName(path_);
}

fs::path TemporaryFolder::write(std::string_view relative, std::string_view content) const {
  const fs::path file = path_ / relative;
  fs::create_directories(file.parent_path());
  writeFile(file, content);
  return file;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace noeda::test
