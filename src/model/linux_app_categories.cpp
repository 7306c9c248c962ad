#include "model/linux_app_categories.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <utility>
#include <vector>

#include "model/app_category_registry.h"
#include "model/prefix_table.h"

namespace noeda {
namespace {

constexpr std::string_view kAITool = "AI Tool";
constexpr std::string_view kCodeEditor = "Code Editor";
constexpr std::string_view kTerminal = "Terminal";
constexpr std::string_view kDesign = "Design";
constexpr std::string_view kCreative = "Creative";
constexpr std::string_view kDevTool = "Dev Tool";
constexpr std::string_view kGitClient = "Git Client";
constexpr std::string_view kDataSlides = "Data / Slides";
constexpr std::string_view kWriting = "Writing";
constexpr std::string_view kMessaging = "Messaging";
constexpr std::string_view kEmail = "Email";
constexpr std::string_view kTaskManager = "Task Manager";
constexpr std::string_view kVideoCall = "Video Call";
constexpr std::string_view kBrowser = "Browser";
constexpr std::string_view kReading = "Reading";
constexpr std::string_view kPodcast = "Podcast";
constexpr std::string_view kMusicVideo = "Music / Video";

// Distribution packages, Flatpak application IDs and the IDs that Snap
// ("name_app") and JetBrains Toolbox ("jetbrains-ide-<hash>") generate.
// Entries the bundle-identifier prefixes already cover are left out.
constexpr std::array kEntries = std::to_array<LinuxAppEntry>({
    // AI tools: the same applications the prefixes count as AI tools.
    {"cursor", kAITool},
    {"windsurf", kAITool},

    // Code editors
    {"code", kCodeEditor},
    {"com.visualstudio.code", kCodeEditor},
    {"visual-studio-code", kCodeEditor},
    {"codium", kCodeEditor},
    {"com.vscodium.codium", kCodeEditor},
    {"zed", kCodeEditor},
    {"sublime_text", kCodeEditor},
    {"jetbrains", kCodeEditor},
    {"intellij-idea-community", kCodeEditor},
    {"pycharm-community", kCodeEditor},
    {"android-studio", kCodeEditor},
    {"com.google.AndroidStudio", kCodeEditor},
    {"emacs", kCodeEditor},
    {"emacsclient", kCodeEditor},
    {"vim", kCodeEditor},
    {"gvim", kCodeEditor},
    {"nvim", kCodeEditor},
    {"io.neovim.nvim", kCodeEditor},
    {"org.kde.kate", kCodeEditor},
    {"org.kde.kwrite", kCodeEditor},
    {"kate", kCodeEditor},
    {"org.gnome.gedit", kCodeEditor},
    {"gedit", kCodeEditor},
    {"org.gnome.TextEditor", kCodeEditor},
    {"org.xfce.mousepad", kCodeEditor},
    {"mousepad", kCodeEditor},
    {"geany", kCodeEditor},
    {"org.geany.Geany", kCodeEditor},
    {"org.gnome.Builder", kCodeEditor},
    {"org.qt-project.qtcreator", kCodeEditor},
    {"typora", kCodeEditor},

    // Terminals. The Toolbox counts as a terminal, as its prefix does.
    {"jetbrains-toolbox", kTerminal},
    {"org.gnome.Terminal", kTerminal},
    {"org.gnome.Console", kTerminal},
    {"kgx", kTerminal},
    {"org.gnome.Ptyxis", kTerminal},
    {"org.kde.konsole", kTerminal},
    {"konsole", kTerminal},
    {"org.kde.yakuake", kTerminal},
    {"xfce4-terminal", kTerminal},
    {"com.gexperts.Tilix", kTerminal},
    {"tilix", kTerminal},
    {"xterm", kTerminal},
    {"uxterm", kTerminal},
    {"foot", kTerminal},
    {"footclient", kTerminal},
    {"alacritty", kTerminal},
    {"kitty", kTerminal},
    {"org.wezfurlong.wezterm", kTerminal},
    {"terminator", kTerminal},
    {"tilda", kTerminal},
    {"guake", kTerminal},
    {"lxterminal", kTerminal},
    {"mate-terminal", kTerminal},
    {"qterminal", kTerminal},
    {"io.elementary.terminal", kTerminal},
    {"dev.warp.Warp", kTerminal},
    {"warp-terminal", kTerminal},
    {"urxvt", kTerminal},

    // Design
    {"inkscape", kDesign},
    {"org.inkscape.Inkscape", kDesign},
    {"figma-linux", kDesign},
    {"io.github.Figma_Linux.Figma_Linux", kDesign},
    {"drawio", kDesign},

    // Creative
    {"gimp", kCreative},
    {"org.gimp.GIMP", kCreative},
    {"krita", kCreative},
    {"org.kde.krita", kCreative},
    {"blender", kCreative},
    {"org.blender.Blender", kCreative},
    {"kdenlive", kCreative},
    {"org.kde.kdenlive", kCreative},
    {"audacity", kCreative},
    {"org.audacityteam.Audacity", kCreative},
    {"darktable", kCreative},
    {"org.darktable.Darktable", kCreative},
    {"shotcut", kCreative},
    {"org.shotcut.Shotcut", kCreative},
    {"scribus", kCreative},

    // Developer tools
    {"dbeaver", kDevTool},
    {"io.dbeaver.DBeaverCommunity", kDevTool},
    {"postman", kDevTool},
    {"com.getpostman.Postman", kDevTool},
    {"insomnia", kDevTool},
    {"rest.insomnia.Insomnia", kDevTool},
    {"bruno", kDevTool},
    {"com.usebruno.Bruno", kDevTool},
    {"wireshark", kDevTool},
    {"mongodb-compass", kDevTool},
    {"pgadmin4", kDevTool},
    {"sqlitebrowser", kDevTool},
    {"docker-desktop", kDevTool},
    {"meld", kDevTool},
    {"org.gnome.meld", kDevTool},

    // Git clients
    {"gitkraken", kGitClient},
    {"sublime_merge", kGitClient},
    {"github-desktop", kGitClient},
    {"io.github.shiftey.Desktop", kGitClient},
    {"gitg", kGitClient},
    {"org.gnome.gitg", kGitClient},

    // Spreadsheets, statistics and slides
    {"libreoffice-calc", kDataSlides},
    {"libreoffice-impress", kDataSlides},
    {"gnumeric", kDataSlides},
    {"rstudio", kDataSlides},
    {"matlab", kDataSlides},

    // Writing and notes
    {"libreoffice-writer", kWriting},
    {"obsidian", kWriting},
    {"logseq", kWriting},
    {"joplin", kWriting},
    {"net.cozic.joplin_desktop", kWriting},

    // Messaging
    {"slack", kMessaging},
    {"com.slack.Slack", kMessaging},
    {"discord", kMessaging},
    {"org.telegram.desktop", kMessaging},
    {"telegramdesktop", kMessaging},
    {"telegram-desktop", kMessaging},
    {"signal-desktop", kMessaging},
    {"org.signal.Signal", kMessaging},
    {"element-desktop", kMessaging},
    {"im.riot.Riot", kMessaging},
    {"io.element.Element", kMessaging},
    {"teams-for-linux", kMessaging},
    {"com.github.IsmaelMartinez.teams_for_linux", kMessaging},
    {"whatsapp-for-linux", kMessaging},
    {"com.github.eneshecan.WhatsAppForLinux", kMessaging},
    {"skypeforlinux", kMessaging},
    {"com.skype.Client", kMessaging},
    {"mattermost-desktop", kMessaging},
    {"rocketchat-desktop", kMessaging},
    {"zulip", kMessaging},
    {"org.zulip.Zulip", kMessaging},

    // Email
    {"thunderbird", kEmail},
    {"org.mozilla.Thunderbird", kEmail},
    {"org.gnome.Evolution", kEmail},
    {"evolution", kEmail},
    {"org.gnome.Geary", kEmail},
    {"geary", kEmail},
    {"org.kde.kmail2", kEmail},
    {"kmail", kEmail},
    {"mailspring", kEmail},

    // Tasks and calendars
    {"org.gnome.Calendar", kTaskManager},
    {"org.gnome.Todo", kTaskManager},
    {"io.github.alainm23.planify", kTaskManager},
    {"org.kde.korganizer", kTaskManager},
    {"com.todoist.Todoist", kTaskManager},

    // Video calls
    {"zoom", kVideoCall},
    {"us.zoom.Zoom", kVideoCall},

    // Browsers
    {"firefox", kBrowser},
    {"firefox-esr", kBrowser},
    {"google-chrome", kBrowser},
    {"chromium", kBrowser},
    {"chromium-browser", kBrowser},
    {"microsoft-edge", kBrowser},
    {"com.microsoft.Edge", kBrowser},
    {"brave-browser", kBrowser},
    {"vivaldi", kBrowser},
    {"vivaldi-stable", kBrowser},
    {"opera", kBrowser},
    {"com.opera.Opera", kBrowser},
    {"org.gnome.Epiphany", kBrowser},
    {"epiphany", kBrowser},
    {"librewolf", kBrowser},
    {"io.gitlab.librewolf-community", kBrowser},
    {"org.torproject.torbrowser-launcher", kBrowser},
    {"app.zen_browser.zen", kBrowser},

    // Reading
    {"org.gnome.Evince", kReading},
    {"evince", kReading},
    {"org.gnome.Papers", kReading},
    {"org.kde.okular", kReading},
    {"okular", kReading},
    {"com.github.johnfactotum.Foliate", kReading},
    {"foliate", kReading},
    {"calibre", kReading},
    {"com.calibre_ebook.calibre", kReading},
    {"zotero", kReading},
    {"org.zotero.Zotero", kReading},

    // Podcasts
    {"org.gnome.Podcasts", kPodcast},
    {"gpodder", kPodcast},
    {"org.kde.kasts", kPodcast},

    // Music and video
    {"spotify", kMusicVideo},
    {"vlc", kMusicVideo},
    {"mpv", kMusicVideo},
    {"io.mpv.Mpv", kMusicVideo},
    {"org.gnome.Totem", kMusicVideo},
    {"totem", kMusicVideo},
    {"org.gnome.Rhythmbox3", kMusicVideo},
    {"rhythmbox", kMusicVideo},
    {"org.gnome.Music", kMusicVideo},
    {"org.kde.elisa", kMusicVideo},
    {"io.github.celluloid_player.Celluloid", kMusicVideo},
});

// Entries in table order, so that among equally long entries the earlier
// one wins.
PrefixTable makeTable() {
  const auto& registry = appCategoryRegistry();
  std::vector<std::pair<std::string_view, const AppCategory*>> entries;
  for (const LinuxAppEntry& entry : kEntries) {
    const auto found = std::find_if(registry.begin(), registry.end(), [&](const AppCategory& c) {
      return c.displayName == entry.categoryName;
    });
    assert(found != registry.end());
    if (found != registry.end()) entries.emplace_back(entry.desktopID, &*found);
  }
  return PrefixTable(entries);
}

}  // namespace

std::span<const LinuxAppEntry> linuxAppEntries() { return kEntries; }

const AppCategory* linuxAppCategory(std::string_view lowerCasedID) {
  static const PrefixTable table = makeTable();
  return table.find(lowerCasedID, endsAtIdentifierBoundary);
}

}  // namespace noeda
