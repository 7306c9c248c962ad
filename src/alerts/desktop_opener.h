#pragma once

#include <string>

namespace noeda {

// Opens a file or web address with the desktop's default application for it.
class DesktopOpener {
 public:
  virtual ~DesktopOpener() = default;
  // Returns at once; a failure is only logged.
  virtual void open(const std::string& pathOrURL) = 0;
};

}  // namespace noeda
