#pragma once

#include <string>

namespace noeda::test {

// Empty when the display with its window manager came up.
extern std::string whyNoPopoverDisplay;

}  // namespace noeda::test
