#include "ui/symbol_table.h"

#include <algorithm>
#include <array>

namespace noeda::ui {
namespace {

// Where the icon font has no glyph of the same picture, the nearest one:
// a trophy for the crown, an empty ring for the dotted circle, a target-like
// ring for the target.
constexpr std::array<SymbolGlyph, 37> glyphs{{
    {"arrow.down.circle.fill", "arrow_circle_down"},
    {"arrow.left.arrow.right", "swap_horiz"},
    {"arrow.triangle.2.circlepath", "sync"},
    {"arrow.up.circle.fill", "arrow_circle_up"},
    {"bolt.fill", "bolt"},
    {"book", "menu_book"},
    {"brain.head.profile", "psychology"},
    {"bubble.left.and.bubble.right", "forum"},
    {"calendar", "calendar_today"},
    {"calendar.badge.clock", "date_range"},
    {"calendar.badge.exclamationmark", "event_busy"},
    {"chart.bar", "bar_chart"},
    {"chart.line.uptrend.xyaxis", "trending_up"},
    {"checkmark.circle.fill", "check_circle"},
    {"chevron.left.forwardslash.chevron.right", "code"},
    {"chevron.right", "chevron_right"},
    {"circle.dotted", "radio_button_unchecked"},
    {"cpu", "developer_board"},
    {"crown.fill", "emoji_events"},
    {"desktopcomputer", "desktop_windows"},
    {"doc.on.clipboard.fill", "content_paste"},
    {"exclamationmark.circle.fill", "error"},
    {"folder.fill", "folder"},
    {"globe", "language"},
    {"keyboard", "keyboard"},
    {"memorychip", "memory"},
    {"moon", "bedtime"},
    {"music.note", "music_note"},
    {"pencil", "edit"},
    {"safari", "explore"},
    {"slider.horizontal.3", "tune"},
    {"sparkles", "auto_awesome"},
    {"square.and.arrow.up", "ios_share"},
    {"star.fill", "star"},
    {"target", "track_changes"},
    {"thermometer", "thermostat"},
    {"video", "videocam"},
}};

static_assert(std::ranges::is_sorted(glyphs, {}, &SymbolGlyph::name));

}  // namespace

std::span<const SymbolGlyph> symbolTable() { return glyphs; }

std::optional<std::string_view> ligatureFor(std::string_view name) {
  const auto* found = std::ranges::lower_bound(glyphs, name, {}, &SymbolGlyph::name);
  if (found == glyphs.end() || found->name != name) return std::nullopt;
  return found->ligature;
}

}  // namespace noeda::ui
