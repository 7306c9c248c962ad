#include <array>
#include <string_view>

#include "tracking/work_mode_ids.h"

namespace noeda {
namespace {

// Cursor is an AI tool in front and an editor when merely running, as its
// identifiers in the lists above are.
constexpr std::array<std::string_view, 1> kAI{"cursor"};

constexpr auto kMeeting = std::to_array<std::string_view>({
    "zoom",
    "us.zoom.Zoom",
    "teams",
    "teams-for-linux",
    "com.github.IsmaelMartinez.teams_for_linux",
    "com.microsoft.Teams",
    "webex",
    "org.jitsi.jitsi-meet",
    "jitsi-meet",
});

constexpr auto kChat = std::to_array<std::string_view>({
    "slack",
    "com.slack.Slack",
    "discord",
    "com.discordapp.Discord",
    "org.telegram.desktop",
    "telegram-desktop",
    "telegramdesktop",
    "signal-desktop",
    "org.signal.Signal",
    "element-desktop",
    "im.riot.Riot",
    "io.element.Element",
    "whatsapp-for-linux",
    "com.github.eneshecan.WhatsAppForLinux",
    "skypeforlinux",
    "com.skype.Client",
    "mattermost-desktop",
    "zulip",
    "org.zulip.Zulip",
});

// Documents, notes and mail, like the list it follows.
constexpr auto kWriting = std::to_array<std::string_view>({
    "libreoffice-writer",
    "org.libreoffice.LibreOffice.writer",
    "abiword",
    "obsidian",
    "notion-app",
    "logseq",
    "com.logseq.Logseq",
    "joplin",
    "net.cozic.joplin_desktop",
    "thunderbird",
    "org.mozilla.Thunderbird",
    "evolution",
    "org.gnome.Evolution",
    "geary",
    "org.gnome.Geary",
    "kmail",
    "org.kde.kmail2",
    "mailspring",
});

// Editors and IDEs; a terminal stands here only where the list above has
// one (Warp).
constexpr auto kIDE = std::to_array<std::string_view>({
    "code",
    "code-oss",
    "com.visualstudio.code",
    "visual-studio-code",
    "codium",
    "com.vscodium.codium",
    "cursor",
    "windsurf",
    "jetbrains",
    "intellij-idea-community",
    "intellij-idea-ultimate",
    "pycharm-community",
    "pycharm-professional",
    "android-studio",
    "com.google.AndroidStudio",
    "sublime_text",
    "zed",
    "dev.zed.Zed",
    "org.gnome.Builder",
    "org.qt-project.qtcreator",
    "org.kde.kdevelop",
    "dev.warp.Warp",
    "warp-terminal",
});

constexpr auto kBrowser = std::to_array<std::string_view>({
    "firefox",
    "firefox-esr",
    "google-chrome",
    "chromium",
    "chromium-browser",
    "org.chromium.Chromium",
    "microsoft-edge",
    "com.microsoft.Edge",
    "brave-browser",
    "com.brave.Browser",
    "vivaldi",
    "vivaldi-stable",
    "opera",
    "org.gnome.Epiphany",
    "epiphany",
    "librewolf",
    "io.gitlab.librewolf-community",
    "app.zen_browser.zen",
});

}  // namespace

const LinuxWorkModeIDs& linuxWorkModeIDs() {
  static const LinuxWorkModeIDs ids{kAI, kMeeting, kChat, kWriting, kIDE, kBrowser};
  return ids;
}

}  // namespace noeda
