#pragma once

#include <string>

namespace noeda {

// Hands a downloaded package to the desktop's software installer. Both calls
// may run other programs and block, so callers make them on a worker; they
// may run on several threads at once.
class PackageInstaller {
 public:
  virtual ~PackageInstaller() = default;
  // Whether the desktop names an application for this kind of package.
  virtual bool canOpenPackages() = 0;
  // Opens the package with that application; false when that failed.
  virtual bool openPackage(const std::string& path) = 0;
};

}  // namespace noeda
