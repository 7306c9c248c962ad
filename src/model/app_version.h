#pragma once

#include <string_view>

namespace noeda {

// The release this build is. The number is compared with the update feed,
// the display string is shown in the status item's menu.
namespace AppVersion {

inline constexpr std::string_view number = "1.4.5";
inline constexpr std::string_view date = "2026-05-30";
// "v", number, space, middle dot (U+00B7, spelled as UTF-8 bytes so the text
// does not depend on the compiler's execution character set), space, date.
inline constexpr std::string_view displayString = "v1.4.5 \xC2\xB7 2026-05-30";

}  // namespace AppVersion

}  // namespace noeda
