#include "platform/posix/xdg_package_installer.h"

#include <utility>

#include "platform/posix/find_executable.h"
#include "runtime/log.h"

namespace noeda {
namespace {

constexpr Seconds kQueryDeadline{10};

std::string_view firstLine(std::string_view text) {
  text = text.substr(0, text.find('\n'));
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
  return text;
}

}  // namespace

XdgPackageInstaller::XdgPackageInstaller(ProcessRunner& processes,
                                         std::optional<std::string> xdgMime,
                                         std::optional<std::string> xdgOpen, Seconds handOverWait)
    : processes_(processes),
      xdgMime_(std::move(xdgMime)),
      xdgOpen_(std::move(xdgOpen)),
      setsid_(findExecutable("/usr/bin/setsid", "setsid")),
      handOverWait_(handOverWait) {}

bool XdgPackageInstaller::canOpenPackages() {
  if (!xdgMime_) {
    debugLog("xdg-mime: not installed");
    return false;
  }
  ProcessRequest request;
  request.executable = *xdgMime_;
  request.arguments = {"query", "default", std::string(packageType)};
  request.deadline = kQueryDeadline;
  const ProcessResult result = processes_.run(request);
  const std::string_view entry = firstLine(result.standardOutput);
  const bool named = result.exitStatus == 0 && entry.ends_with(".desktop") &&
                     entry.size() > std::string_view(".desktop").size();
  if (!named) debugLog("xdg-mime: no application opens " + std::string(packageType));
  return named;
}

bool XdgPackageInstaller::openPackage(const std::string& path) {
  // xdg-open takes no "--", so a leading dash would be read as an option.
  if (path.empty() || path.front() == '-' || !xdgOpen_ || !setsid_) {
    debugLog("xdg-open: cannot open the package \"" + path + "\"");
    return false;
  }
  // In a session of its own, so the deadline ends only the waiting setsid,
  // never xdg-open or the installer it runs.
  ProcessRequest request;
  request.executable = *setsid_;
  request.arguments = {"--fork", "--wait", *xdgOpen_, path};
  request.deadline = handOverWait_;
  request.captureOutput = false;
  const ProcessResult result = processes_.run(request);
  const bool opened = result.launched && (result.timedOut || result.exitStatus == 0);
  if (!opened) debugLog("xdg-open: did not open the package \"" + path + "\"");
  return opened;
}

}  // namespace noeda
