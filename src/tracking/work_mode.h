#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "model/named_color.h"

namespace noeda {

// What kind of work the user is doing now, as the session context engine
// sees it. The raw value is the label users see.
enum class WorkMode {
  coding,
  writing,
  communication,
  meeting,
  aiSession,
  browsing,
  switching,
  distracted,
  idle
};

inline constexpr std::array<WorkMode, 9> allWorkModes{
    WorkMode::coding,    WorkMode::writing,    WorkMode::communication,
    WorkMode::meeting,   WorkMode::aiSession,  WorkMode::browsing,
    WorkMode::switching, WorkMode::distracted, WorkMode::idle};

std::string_view rawValue(WorkMode mode);
// Accepts exactly the nine labels, case-sensitive.
std::optional<WorkMode> workModeFromRawValue(std::string_view raw);

// The raw value.
std::string_view label(WorkMode mode);
// Name of the symbol image shown with the mode.
std::string_view symbol(WorkMode mode);
// Applied to the tokens awarded while the mode holds.
double multiplier(WorkMode mode);
NamedColor color(WorkMode mode);

}  // namespace noeda
