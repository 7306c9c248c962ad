#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/status_item.h"

namespace noeda {

// The ids the menu's entries carry to the action handler. They are part of
// the exported menu, so they never change with a label.
namespace StatusMenuID {
inline constexpr std::string_view version = "version";
inline constexpr std::string_view update = "update";
inline constexpr std::string_view dashboard = "dashboard";
inline constexpr std::string_view preferences = "preferences";
inline constexpr std::string_view copySummary = "copySummary";
inline constexpr std::string_view exportCSV = "exportCSV";
inline constexpr std::string_view resetToday = "resetToday";
inline constexpr std::string_view feedback = "feedback";
inline constexpr std::string_view quit = "quit";
}  // namespace StatusMenuID

// The status item's menu, top to bottom. `availableUpdate` is the newer
// version the update checker knows of, if it knows one; only then is the
// update entry there.
std::vector<StatusMenuEntry> statusMenu(const std::optional<std::string>& availableUpdate);

}  // namespace noeda
