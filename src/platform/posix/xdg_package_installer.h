#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "alerts/package_installer.h"
#include "runtime/time.h"
#include "tracking/process_runner.h"

namespace noeda {

// Opens Debian packages with the desktop's default application for them,
// through the XDG tools. Without an application named for the type,
// xdg-open would fall back to a browser or nothing, so the type's default
// is asked first.
class XdgPackageInstaller final : public PackageInstaller {
 public:
  static constexpr std::string_view packageType = "application/vnd.debian.binary-package";
  // xdg-open returns once a desktop's opener has taken the file, but where
  // it runs the application itself it stays until that closes: still
  // running after this long counts as opened.
  static constexpr Seconds defaultHandOverWait{15};

  // Absolute paths of the tools; without one nothing opens.
  XdgPackageInstaller(ProcessRunner& processes, std::optional<std::string> xdgMime,
                      std::optional<std::string> xdgOpen,
                      Seconds handOverWait = defaultHandOverWait);

  bool canOpenPackages() override;
  bool openPackage(const std::string& path) override;

 private:
  ProcessRunner& processes_;
  const std::optional<std::string> xdgMime_;
  const std::optional<std::string> xdgOpen_;
  const std::optional<std::string> setsid_;
  const Seconds handOverWait_;
};

}  // namespace noeda
