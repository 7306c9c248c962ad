#pragma once

#include <array>
#include <span>
#include <string_view>

namespace noeda {

// The application identifiers behind the work-mode rules, tested as plain,
// case-sensitive prefixes, in this order.
namespace WorkModeIDs {

inline constexpr std::array<std::string_view, 4> aiIDs{"com.anthropic", "claude", "com.openai",
                                                       "com.todesktop.230313mzl4w4u92"};
inline constexpr std::array<std::string_view, 6> meetingIDs{
    "us.zoom.xos", "com.apple.FaceTime", "com.microsoft.teams",
    "com.webex",   "com.loom",           "com.whereby"};
inline constexpr std::array<std::string_view, 6> chatIDs{
    "com.tinyspeck.slackmacgap", "com.discord",         "com.telegram.desktop",
    "com.apple.iChat",           "com.apple.MobileSMS", "com.microsoft.teams"};
inline constexpr std::array<std::string_view, 8> writingIDs{
    "com.apple.Pages", "com.microsoft.Word",   "md.obsidian",
    "notion.id",       "com.notion",           "com.craftsmanSoftware.CraftDocs",
    "com.apple.mail",  "com.microsoft.Outlook"};
inline constexpr std::array<std::string_view, 8> ideIDs{
    "com.apple.dt.Xcode", "com.microsoft.VSCode", "com.jetbrains",        "io.cursor",
    "com.sublimetext",    "com.panic.Nova",       "dev.warp.Warp-Stable", "com.todesktop"};
inline constexpr std::array<std::string_view, 5> browserIDs{
    "com.apple.Safari", "com.google.Chrome", "org.mozilla.firefox", "company.thebrowser.Browser",
    "com.microsoft.edgemac"};

}  // namespace WorkModeIDs

// Linux desktop-entry IDs of the same kinds of applications, consulted after
// the list of the same rule found nothing. Each ID matches an identifier
// that equals it or continues it with '.', '-' or '_', letter case ignored,
// as the Linux entries of the category lookup do.
struct LinuxWorkModeIDs {
  std::span<const std::string_view> ai;
  std::span<const std::string_view> meeting;
  std::span<const std::string_view> chat;
  std::span<const std::string_view> writing;
  std::span<const std::string_view> ide;
  std::span<const std::string_view> browser;
};

const LinuxWorkModeIDs& linuxWorkModeIDs();

}  // namespace noeda
