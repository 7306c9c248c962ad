#include "platform/desktop/autostart_login_item.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/desktop/autostart_entry.h"
#include "platform/desktop/desktop_entry.h"
#include "platform/posix/config_home.h"
#include "runtime/atomic_file.h"
#include "runtime/log.h"

namespace noeda {
namespace {

constexpr const char* entryName = "com.noeda.Noeda.desktop";
// Far above what our entry or a user's edit of it holds.
constexpr std::uintmax_t largestEntry = 64 * 1024;

std::string installedProgram(const std::string& programPath,
                             const std::vector<std::string>& installedFolders) {
  const std::filesystem::path path = std::filesystem::path(programPath).lexically_normal();
  if (!path.is_absolute() || !path.has_filename()) return {};
  for (const std::string& folder : installedFolders) {
    // Normalised through a child, so "/usr/bin/" matches as "/usr/bin" does.
    if (path.parent_path() ==
        (std::filesystem::path(folder) / "x").lexically_normal().parent_path()) {
      return path;
    }
  }
  return {};
}

// The entry's text; none when there is no regular file of a sane size.
std::optional<std::string> readEntryText(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > largestEntry) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct ReadEntry {
  bool switchedOff = false;
};

// A file that is not a well-formed desktop entry counts as none: no desktop
// starts it, and registering replaces it.
std::optional<ReadEntry> readEntry() {
  const std::optional<std::string> path = autostartEntryPath();
  if (!path) return std::nullopt;
  const std::optional<std::string> text = readEntryText(*path);
  if (!text) return std::nullopt;
  const std::optional<DesktopEntry> entry = parseDesktopEntry(*text);
  if (!entry) {
    debugLog("autostart: ignoring the malformed entry " + *path);
    return std::nullopt;
  }
  return ReadEntry{entry->hidden || entry->autostartDisabled};
}

// A missing configuration folder is made private, as the base-directory
// rules ask; the autostart folder takes the usual permissions.
std::string makeFolders(const std::filesystem::path& config) {
  std::error_code error;
  std::filesystem::create_directories(config.parent_path(), error);
  if (error) return "cannot create " + config.parent_path().string() + ": " + error.message();
  if (::mkdir(config.c_str(), 0700) != 0 && errno != EEXIST) {
    return "cannot create " + config.string() + ": " + std::strerror(errno);
  }
  const std::filesystem::path autostart = config / "autostart";
  if (::mkdir(autostart.c_str(), 0777) != 0 && errno != EEXIST) {
    return "cannot create " + autostart.string() + ": " + std::strerror(errno);
  }
  return {};
}

}  // namespace

std::vector<std::string> installedProgramFolders() {
  return {"/usr/bin", "/usr/local/bin", NOEDA_INSTALL_BINDIR};
}

std::optional<std::string> autostartEntryPath() {
  const std::optional<std::string> config = configHome();
  if (!config) return std::nullopt;
  return *config + "/autostart/" + entryName;
}

AutostartLoginItem::AutostartLoginItem(const std::string& programPath,
                                       const std::vector<std::string>& installedFolders)
    : program_(installedProgram(programPath, installedFolders)) {
  if (program_.empty()) debugLog("autostart: not an installed program: " + programPath);
}

LoginItemStatus AutostartLoginItem::status() const {
  if (program_.empty()) return LoginItemStatus::notFound;
  const std::optional<ReadEntry> entry = readEntry();
  if (!entry || entry->switchedOff) return LoginItemStatus::notRegistered;
  return LoginItemStatus::enabled;
}

bool AutostartLoginItem::hasEntry() const { return readEntry().has_value(); }

std::string AutostartLoginItem::registerItem() { return writeEntry(false); }

std::string AutostartLoginItem::unregisterItem() { return writeEntry(true); }

std::string AutostartLoginItem::writeEntry(bool switchedOff) const {
  if (program_.empty()) return "this copy of Noeda does not run from an installed path";
  const std::optional<std::string> config = configHome();
  if (!config) return "no home folder is known for this user";
  if (std::string failure = makeFolders(*config); !failure.empty()) return failure;
  const std::string path = *autostartEntryPath();
  if (!writeFileAtomically(path, autostartEntryText(program_, switchedOff))) {
    const int error = errno;
    return "cannot write " + path + ": " + std::strerror(error);
  }
  return {};
}

}  // namespace noeda
