#pragma once

#include <cstdint>
#include <string>

namespace noeda {

class AppDelegate;

// The day as the program shows it, in the panel's and the dashboard's own
// words, for readers outside the process.
struct ProgramStatus {
  std::int64_t totalWeighted = 0;
  // The label's count without its padding ("12.3k"), whatever the style.
  std::string text;
  // The tooltip's body ("0 tokens today · 0% of the daily baseline").
  std::string toolTip;
  // The icon's colour: "normal", "high" or "critical".
  std::string level;
  double saturation = 0.0;
  double temperature = 0.0;
  // The application in front, or the em dash before there is one.
  std::string currentActivity;
  // Its token type's label while it earns tokens, empty otherwise.
  std::string activityType;
  std::string workMode;
  // The project last worked on, or the em dash before there is one.
  std::string activeProject;

  friend bool operator==(const ProgramStatus&, const ProgramStatus&) = default;
};

// Reads the delegate's services; trackers not yet made read as at start.
ProgramStatus readProgramStatus(AppDelegate& delegate);

}  // namespace noeda
