#pragma once

#include <span>
#include <string_view>

#include "model/app_category.h"

namespace noeda {

// A Linux desktop-entry ID (the .desktop file name without the suffix) and
// the registry category, by display name, that its application belongs to.
struct LinuxAppEntry {
  std::string_view desktopID;
  std::string_view categoryName;
};

// Linux applications the bundle-identifier prefixes do not cover. The lookup
// consults them only after no prefix matched.
std::span<const LinuxAppEntry> linuxAppEntries();

// The registry category of the longest entry that `lowerCasedID` equals or
// continues with '.', '-' or '_'; ties go to the earlier entry. Null when no
// entry matches. Built on first use; safe to call from any thread.
const AppCategory* linuxAppCategory(std::string_view lowerCasedID);

}  // namespace noeda
