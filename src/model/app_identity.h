#pragma once

#include <string_view>

namespace noeda {

// This program's own application identifier (its desktop-entry ID), so that
// bringing its own windows to the front is not counted as a switch.
inline constexpr std::string_view ownBundleIdentifier = "com.noeda.Noeda";

}  // namespace noeda
