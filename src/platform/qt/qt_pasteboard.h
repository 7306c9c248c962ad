#pragma once

#include "store/pasteboard.h"

namespace noeda {

// The desktop clipboard through QClipboard. Needs a QGuiApplication; the text
// stays on offer while the program runs.
class QtPasteboard final : public Pasteboard {
 public:
  void setString(const std::string& text) override;
};

}  // namespace noeda
