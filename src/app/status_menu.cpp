#include "app/status_menu.h"

#include "model/app_version.h"

namespace noeda {
namespace {

StatusMenuEntry item(std::string_view id, std::string label, std::string shortcut = {}) {
  return StatusMenuEntry{std::string(id), std::move(label), true, false, std::move(shortcut)};
}

}  // namespace

std::vector<StatusMenuEntry> statusMenu(const std::optional<std::string>& availableUpdate) {
  std::vector<StatusMenuEntry> entries;
  StatusMenuEntry version =
      item(StatusMenuID::version, "Noeda " + std::string(AppVersion::displayString));
  version.enabled = false;
  entries.push_back(version);
  entries.push_back(StatusMenuEntry::line());
  if (availableUpdate) {
    // U+2B06, then U+2014 between spaces.
    entries.push_back(item(StatusMenuID::update,
                           "\xE2\xAC\x86 Update available \xE2\x80\x94 v" + *availableUpdate));
    entries.push_back(StatusMenuEntry::line());
  }
  entries.push_back(item(StatusMenuID::dashboard, "Dashboard"));
  entries.push_back(item(StatusMenuID::preferences, "Preferences\xE2\x80\xA6", "Ctrl+,"));
  entries.push_back(StatusMenuEntry::line());
  entries.push_back(item(StatusMenuID::copySummary, "Copy Summary"));
  entries.push_back(item(StatusMenuID::exportCSV, "Export CSV\xE2\x80\xA6"));
  entries.push_back(StatusMenuEntry::line());
  entries.push_back(item(StatusMenuID::resetToday, "Reset Today"));
  entries.push_back(StatusMenuEntry::line());
  entries.push_back(item(StatusMenuID::feedback, "Send Feedback"));
  entries.push_back(StatusMenuEntry::line());
  entries.push_back(item(StatusMenuID::quit, "Quit", "Ctrl+Q"));
  return entries;
}

}  // namespace noeda
