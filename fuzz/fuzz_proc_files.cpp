// What /proc says about a window's process is written by that process: its
// command name, environment and control groups are its own choice. Every
// reader must take any bytes without fault and give only what it promises.
//
// Input: the name of one file of a process folder ("stat", "environ",
// "cgroup", "root/.flatpak-info", "comm", or "exe", a link), a line feed,
// then that file's bytes. The readers run on a folder holding only it.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/browser/peer_process.h"
#include "platform/desktop/process_files.h"

namespace {

using namespace noeda;

void check(bool condition) {
  if (!condition) std::abort();
}

constexpr int pid = 4242;
std::string procRoot;
std::string processFolder;

bool isDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool writeFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written =
      ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ::close(fd);
  return written;
}

void readEverything() {
  const ProcessFiles process(procRoot, pid);
  if (const auto start = process.startTime()) check(isDigits(*start));
  for (const char* name : {"GIO_LAUNCHED_DESKTOP_FILE", "GIO_LAUNCHED_DESKTOP_FILE_PID", "G"}) {
    if (const auto value = process.environmentVariable(name)) {
      check(value->find('\0') == std::string::npos);
    }
  }
  if (const auto flatpak = process.flatpakApplication()) check(!flatpak->empty());
  // "<snap>_<app>", neither empty.
  if (const auto snap = process.snapApplication()) {
    check(snap->size() >= 3 && snap->find('_', 1) < snap->size() - 1);
  }
  check(process.executableName().find('/') == std::string::npos);
  (void)process.commandName();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string folder = (std::filesystem::temp_directory_path() / "noeda-fuzz-proc-XXXXXX").string();
  check(::mkdtemp(folder.data()) != nullptr);
  procRoot = folder;
  processFolder = procRoot + "/" + std::to_string(pid) + "/";
  std::filesystem::create_directories(processFolder + "root");
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(procRoot, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto newline = input.find('\n');
  if (newline == std::string_view::npos) return 0;
  const std::string_view name = input.substr(0, newline);
  const std::string_view bytes = input.substr(newline + 1);
  const std::string path = processFolder + std::string(name);

  if (name == "exe") {
    // A link's target is a C string of less than a page.
    if (bytes.empty() || bytes.size() >= 4096 || bytes.find('\0') != std::string_view::npos) {
      return 0;
    }
    check(::symlink(std::string(bytes).c_str(), path.c_str()) == 0);
  } else if (name == "stat" || name == "environ" || name == "cgroup" ||
             name == "root/.flatpak-info" || name == "comm") {
    check(writeFile(path, bytes));
  } else {
    return 0;
  }

  readEverything();
  if (name == "stat") {
    const auto parent = parentProcessIDInStat(bytes);
    check(parentProcessID(procRoot, pid) == parent);
  }
  check(::unlink(path.c_str()) == 0);
  return 0;
}
