#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "model/linux_app_categories.h"
#include "model/token_model.h"

namespace noeda {
namespace {

using ::testing::ElementsAre;

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

const AppCategory& registryEntry(std::string_view displayName) {
  const auto& registry = appCategoryRegistry();
  const auto it = std::find_if(registry.begin(), registry.end(),
                               [&](const AppCategory& c) { return c.displayName == displayName; });
  EXPECT_NE(it, registry.end()) << displayName;
  return *it;
}

TEST(AppCategoryRegistryTest, HoldsTheSeventeenCategoriesInOrder) {
  struct Row {
    const char* name;
    TokenType type;
    std::int64_t perMinute;
    bool terminal;
    std::size_t prefixes;
  };
  const Row rows[] = {
      {"AI Tool", TokenType::ai, 50, false, 20},
      {"Code Editor", TokenType::reasoning, 8, false, 22},
      {"Terminal", TokenType::reasoning, 8, true, 11},
      {"Design", TokenType::reasoning, 22, false, 12},
      {"Creative", TokenType::reasoning, 20, false, 17},
      {"Dev Tool", TokenType::reasoning, 15, false, 18},
      {"Git Client", TokenType::reasoning, 12, false, 6},
      {"Data / Slides", TokenType::reasoning, 18, false, 7},
      {"Writing", TokenType::output, 32, false, 16},
      {"Messaging", TokenType::output, 28, false, 19},
      {"Email", TokenType::output, 28, false, 10},
      {"Task Manager", TokenType::output, 20, false, 18},
      {"Video Call", TokenType::input, 22, false, 12},
      {"Browser", TokenType::input, 15, false, 15},
      {"Reading", TokenType::input, 18, false, 12},
      {"Podcast", TokenType::input, 10, false, 4},
      {"Music / Video", TokenType::input, 0, false, 14},
  };
  const auto& registry = appCategoryRegistry();
  ASSERT_EQ(registry.size(), std::size(rows));
  std::size_t total = 0;
  for (std::size_t i = 0; i < registry.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(registry[i].displayName, rows[i].name);
    EXPECT_EQ(registry[i].tokenType, rows[i].type);
    EXPECT_EQ(registry[i].tokensPerMinute, rows[i].perMinute);
    EXPECT_EQ(registry[i].isTerminal, rows[i].terminal);
    EXPECT_EQ(registry[i].bundleIDPrefixes.size(), rows[i].prefixes);
    total += registry[i].bundleIDPrefixes.size();
  }
  EXPECT_EQ(total, 233u);
}

TEST(AppCategoryRegistryTest, ApplicationsNamedOnlyByNameSitInTheirPlaces) {
  struct Place {
    const char* category;
    std::size_t index;
    const char* identifier;
  };
  const Place places[] = {
      {"Code Editor", 11, "abnerworks.Typora"},    {"Terminal", 3, "dev.commandline.waveterm"},
      {"Terminal", 6, "com.github.wez.wezterm"},   {"Terminal", 7, "net.kovidgoyal.kitty"},
      {"Terminal", 8, "com.mitchellh.ghostty"},    {"Design", 7, "ai.screensnap.app"},
      {"Dev Tool", 2, "at.eggerapps.Postico"},     {"Git Client", 0, "com.DanPristupov.Fork"},
      {"Music / Video", 4, "com.colliderli.iina"},
  };
  for (const Place& p : places) {
    const AppCategory& c = registryEntry(p.category);
    ASSERT_LT(p.index, c.bundleIDPrefixes.size());
    EXPECT_EQ(c.bundleIDPrefixes[p.index], p.identifier) << p.category;
  }
}

struct LookupCase {
  const char* identifier;
  const char* category;
};

TEST(CategoryLookupTest, LongestPrefixWinsIgnoringCase) {
  const LookupCase cases[] = {
      {"com.todesktop.230313mzl4w4u92", "AI Tool"},
      {"com.todesktop.230313mzl4w4u92.helper", "AI Tool"},
      {"com.todesktop.other", "Code Editor"},
      {"com.jetbrains.toolbox", "Terminal"},
      {"com.jetbrains.pycharm", "Code Editor"},
      {"com.notion.notion-ai.beta", "AI Tool"},
      {"com.notion.desktop", "Writing"},
      {"com.openai.chat", "AI Tool"},
      {"com.openai.codex", "AI Tool"},
      {"com.microsoft.teams2", "Messaging"},
      {"com.microsoft.teams", "Messaging"},
      {"COM.APPLE.SAFARI", "Browser"},
      {"Com.Google.gemini", "AI Tool"},
      {"claudeapp.desktop", "AI Tool"},         // a bare word matches any continuation
      {"com.apple.Terminal2", "Terminal"},      // no boundary required
      {"com.linear", "Task Manager"},           // equal to a prefix
      {"com.spotify.client", "Music / Video"},  // 0 per minute still matches
      {"ai.screensnap.app", "Design"},
  };
  for (const LookupCase& c : cases) {
    EXPECT_EQ(category(c.identifier), registryEntry(c.category)) << c.identifier;
  }
}

TEST(CategoryLookupTest, UnmatchedIdentifierFallsBackToOtherWithTheIdentifierAsPassed) {
  for (const std::string& identifier :
       {std::string(), std::string("Org.Unknown.App"), std::string("codeblocks"),
        std::string("vimdiff"), std::string("caf\xC3\xA9.App"), std::string(300, 'X')}) {
    const AppCategory c = category(identifier);
    EXPECT_EQ(c.displayName, "Other");
    EXPECT_EQ(c.tokenType, TokenType::input);
    EXPECT_EQ(c.tokensPerMinute, 8);
    EXPECT_FALSE(c.isTerminal);
    EXPECT_THAT(c.bundleIDPrefixes, ElementsAre(identifier));
  }
}

TEST(CategoryLookupTest, LowerCasingCoversLongAndNonAsciiIdentifiers) {
  EXPECT_EQ(category("COM.APPLE.SAFARI." + std::string(400, 'Q')).displayName, "Browser");
  // U+212A KELVIN SIGN lower-cases to an ASCII k.
  EXPECT_EQ(category("com.\xE2\x84\xAA"
                     "apeli.dash")
                .displayName,
            "Dev Tool");
  EXPECT_EQ(category("org.videolan.vlc.\xC3\x89").displayName, "Music / Video");
}

// CTest runs every test in a process of its own, so here the two threads
// really race to build the tables.
TEST(CategoryLookupTest, FirstUseFromTwoThreadsAtOnceGivesBothTheSameAnswers) {
  const std::vector<std::string> identifiers = {"com.jetbrains.toolbox", "org.gnome.Terminal",
                                                "com.notion.desktop", "nothing.here"};
  std::vector<AppCategory> results[2];
  std::latch start(2);
  auto work = [&](int slot) {
    start.arrive_and_wait();
    for (const std::string& id : identifiers) results[slot].push_back(category(id));
  };
  std::thread first(work, 0);
  std::thread second(work, 1);
  first.join();
  second.join();
  EXPECT_EQ(results[0], results[1]);
  ASSERT_EQ(results[0].size(), 4u);
  EXPECT_EQ(results[0][0], registryEntry("Terminal"));
  EXPECT_EQ(results[0][1], registryEntry("Terminal"));
  EXPECT_EQ(results[0][2], registryEntry("Writing"));
  EXPECT_EQ(results[0][3].displayName, "Other");
}

TEST(LinuxAppCategoriesTest, DesktopEntryIDsResolveToTheirApplicationsCategory) {
  const LookupCase cases[] = {
      {"code", "Code Editor"},
      {"code-oss", "Code Editor"},
      {"code-insiders", "Code Editor"},
      {"code-url-handler", "Code Editor"},
      {"code_code", "Code Editor"},  // Snap
      {"com.visualstudio.code", "Code Editor"},
      {"codium", "Code Editor"},
      {"com.vscodium.codium", "Code Editor"},
      {"cursor", "AI Tool"},
      {"zed", "Code Editor"},
      {"dev.zed.Zed", "Code Editor"},
      {"sublime_text", "Code Editor"},
      {"jetbrains-idea", "Code Editor"},
      {"jetbrains-idea-ce", "Code Editor"},
      {"jetbrains-pycharm-0d5ed5f3-7c0a-4ea3-9e4d-2a8a8fd6e3c1", "Code Editor"},
      {"jetbrains-studio", "Code Editor"},
      {"jetbrains-toolbox", "Terminal"},
      {"android-studio", "Code Editor"},
      {"emacs", "Code Editor"},
      {"gvim", "Code Editor"},
      {"nvim", "Code Editor"},
      {"org.kde.kate", "Code Editor"},
      {"org.gnome.TextEditor", "Code Editor"},
      {"org.gnome.Terminal", "Terminal"},
      {"kgx", "Terminal"},
      {"org.kde.konsole", "Terminal"},
      {"xfce4-terminal", "Terminal"},
      {"com.gexperts.Tilix", "Terminal"},
      {"footclient", "Terminal"},
      {"Alacritty", "Terminal"},
      {"kitty", "Terminal"},
      {"org.wezfurlong.wezterm", "Terminal"},
      {"slack", "Messaging"},
      {"com.slack.Slack", "Messaging"},
      {"discord", "Messaging"},
      {"com.discordapp.Discord", "Messaging"},
      {"org.telegram.desktop", "Messaging"},
      {"signal-desktop", "Messaging"},
      {"im.riot.Riot", "Messaging"},
      {"teams-for-linux", "Messaging"},
      {"Zoom", "Video Call"},
      {"us.zoom.Zoom", "Video Call"},
      {"microsoft-edge-beta", "Browser"},
      {"google-chrome", "Browser"},
      {"chromium-browser", "Browser"},
      {"firefox-esr", "Browser"},
      {"firefox_firefox", "Browser"},
      {"org.mozilla.firefox", "Browser"},
      {"brave-browser", "Browser"},
      {"vivaldi-stable", "Browser"},
      {"org.mozilla.Thunderbird", "Email"},
      {"org.gnome.Evolution", "Email"},
      {"libreoffice-writer", "Writing"},
      {"libreoffice-calc", "Data / Slides"},
      {"libreoffice-impress", "Data / Slides"},
      {"org.gimp.GIMP", "Creative"},
      {"org.inkscape.Inkscape", "Design"},
      {"org.kde.krita", "Creative"},
      {"org.gnome.Evince", "Reading"},
      {"calibre-gui", "Reading"},
      {"spotify", "Music / Video"},
      {"com.spotify.Client", "Music / Video"},
      {"vlc", "Music / Video"},
      {"org.gnome.Podcasts", "Podcast"},
      {"obsidian", "Writing"},
      {"md.obsidian.Obsidian", "Writing"},
      {"dbeaver-ce", "Dev Tool"},
      {"postman", "Dev Tool"},
      {"gitkraken", "Git Client"},
      {"sublime_merge", "Git Client"},
      {"github-desktop", "Git Client"},
  };
  for (const LookupCase& c : cases) {
    EXPECT_EQ(category(c.identifier), registryEntry(c.category)) << c.identifier;
  }
}

TEST(LinuxAppCategoriesTest, EveryEntryIsReachedAndResolvesToARegistryCategory) {
  std::vector<std::string> prefixes;
  for (const AppCategory& c : appCategoryRegistry()) {
    for (const std::string& prefix : c.bundleIDPrefixes) prefixes.push_back(lowered(prefix));
  }
  for (const LinuxAppEntry& entry : linuxAppEntries()) {
    const std::string id = lowered(entry.desktopID);
    SCOPED_TRACE(std::string(entry.desktopID));
    // An entry a registry prefix already covers would never be consulted.
    for (const std::string& prefix : prefixes) EXPECT_FALSE(id.starts_with(prefix)) << prefix;
    EXPECT_EQ(category(entry.desktopID), registryEntry(entry.categoryName));
  }
}

}  // namespace
}  // namespace noeda
