#pragma once

#include <string>

namespace noeda {

// The desktop's clipboard. Main thread.
class Pasteboard {
 public:
  virtual ~Pasteboard() = default;
  // Replaces whatever the clipboard held with this plain text (UTF-8).
  virtual void setString(const std::string& text) = 0;
};

}  // namespace noeda
