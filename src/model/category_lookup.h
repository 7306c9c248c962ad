#pragma once

#include <string_view>

#include "model/app_category.h"

namespace noeda {

// The category of an application, by the longest matching registry prefix
// (case ignored on both sides, ties to the earlier registry entry), then by
// the Linux desktop-entry table. An unmatched identifier gets "Other", whose
// only prefix is the identifier exactly as passed. Never fails; safe to call
// from any thread.
AppCategory category(std::string_view bundleID);

}  // namespace noeda
