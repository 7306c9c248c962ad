#include "tracking/work_mode.h"

#include <cstddef>

namespace noeda {
namespace {

struct Attributes {
  std::string_view rawValue;
  std::string_view symbol;
  double multiplier;
  NamedColor color;
};

// Indexed by the enumerator's value.
constexpr std::array<Attributes, 9> kAttributes{{
    {"Deep Work", "chevron.left.forwardslash.chevron.right", 1.4, NamedColor::purple},
    {"Writing", "pencil", 1.0, NamedColor::cyan},
    {"Messaging", "bubble.left.and.bubble.right", 1.0, NamedColor::green},
    {"Meeting", "video", 1.1, NamedColor::blue},
    {"AI Session", "sparkles", 1.2, NamedColor::orange},
    {"Browsing", "globe", 1.0, NamedColor::gray},
    {"Switching", "arrow.left.arrow.right", 0.8, NamedColor::yellow},
    {"Fragmented", "arrow.triangle.2.circlepath", 0.6, NamedColor::red},
    {"Idle", "moon", 1.0, NamedColor::gray},
}};

const Attributes& attributes(WorkMode mode) { return kAttributes[static_cast<std::size_t>(mode)]; }

}  // namespace

std::string_view rawValue(WorkMode mode) { return attributes(mode).rawValue; }

std::optional<WorkMode> workModeFromRawValue(std::string_view raw) {
  for (WorkMode mode : allWorkModes) {
    if (rawValue(mode) == raw) return mode;
  }
  return std::nullopt;
}

std::string_view label(WorkMode mode) { return attributes(mode).rawValue; }
std::string_view symbol(WorkMode mode) { return attributes(mode).symbol; }
double multiplier(WorkMode mode) { return attributes(mode).multiplier; }
NamedColor color(WorkMode mode) { return attributes(mode).color; }

}  // namespace noeda
