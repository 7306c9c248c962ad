#pragma once

#include <string_view>

namespace noeda {

// Developer diagnostics: every dropped value and failed platform call gets a
// line here. Silent unless NOEDA_DEBUG is set to a non-empty value other
// than "0", so users never see it.
void debugLog(std::string_view message);
bool debugLogEnabled();

// The few lines meant for the system log, always written: standard error,
// which a desktop session hands to its journal.
void systemLog(std::string_view line);

}  // namespace noeda
