#include "tracking/browser_sites.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tracking/supported_browsers.h"

namespace noeda {
namespace {

void expectLongerTextFirst(std::span<const BrowserSite> table,
                           std::span<const BrowserSite> lookup) {
  ASSERT_EQ(lookup.size(), table.size());
  for (std::size_t i = 0; i < lookup.size(); ++i) {
    for (std::size_t j = i + 1; j < lookup.size(); ++j) {
      EXPECT_LE(lookup[j].domain.size(), lookup[i].domain.size())
          << lookup[j].domain << " after " << lookup[i].domain;
      EXPECT_EQ(lookup[j].domain.find(lookup[i].domain), std::string_view::npos)
          << lookup[j].domain << " contains " << lookup[i].domain << " but comes after it";
    }
  }
  // Stable: entries of one length keep the table's order.
  for (std::size_t i = 0; i + 1 < lookup.size(); ++i) {
    if (lookup[i].domain.size() != lookup[i + 1].domain.size()) continue;
    const auto position = [&](const BrowserSite& site) {
      return std::find_if(table.begin(), table.end(),
                          [&](const BrowserSite& t) { return t.domain == site.domain; }) -
             table.begin();
    };
    EXPECT_LT(position(lookup[i]), position(lookup[i + 1]))
        << lookup[i].domain << " and " << lookup[i + 1].domain;
  }
}

TEST(BrowserSitesTest, LookupsPutTheLongerTextFirstWhereOneContainsAnother) {
  ASSERT_EQ(meetingDomains().size(), 8u);
  ASSERT_EQ(aiDomains().size(), 25u);
  expectLongerTextFirst(meetingDomains(), meetingLookup());
  expectLongerTextFirst(aiDomains(), aiLookup());
  // The pair the order exists for: Runway's application host before its main host.
  const auto ai = aiLookup();
  const auto index = [&](std::string_view domain) {
    return std::find_if(ai.begin(), ai.end(),
                        [&](const BrowserSite& s) { return s.domain == domain; }) -
           ai.begin();
  };
  EXPECT_LT(index("app.runwayml.com"), index("runwayml.com"));
}

TEST(SupportedBrowsersTest, PollsTheMacRowsAsWrittenAndLinuxIDsInAnyCase) {
  struct Case {
    const char* id;
    std::optional<std::string_view> browser;
  };
  const Case cases[] = {
      {"com.apple.Safari", "Safari"},
      {"com.apple.SafariTechnologyPreview", "Safari"},
      {"com.google.Chrome.canary", "Google Chrome"},
      {"company.thebrowser.Browser", "Arc"},
      {"company.thebrowser.Browser.beta", std::nullopt},  // Arc is polled only exactly
      {"com.brave.Browser.nightly", "Brave Browser"},
      {"com.microsoft.edgemac.Dev", "Microsoft Edge"},
      {"com.apple.safari", std::nullopt},  // the macOS rows keep their case
      {"chromium", "Chromium"},
      {"chromium-browser", "Chromium"},
      {"chromium_chromium", "Chromium"},
      {"org.chromium.Chromium", "Chromium"},
      {"google-chrome", "Google Chrome"},
      {"Google-Chrome-Beta", "Google Chrome"},
      {"brave-browser-nightly", "Brave Browser"},
      {"microsoft-edge-dev", "Microsoft Edge"},
      {"com.microsoft.Edge", "Microsoft Edge"},
      {"firefox-esr", "Firefox"},
      {"firefox", "Firefox"},
      {"org.mozilla.firefox", "Firefox"},
      {"chromiumish", std::nullopt},
      {"firefoxpwa", std::nullopt},
      {"org.gnome.Epiphany", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(browserToPoll(c.id), c.browser) << c.id;
  }
}

TEST(SupportedBrowsersTest, ProbesTheFirstRowWithARunningBrowser) {
  struct Case {
    std::vector<std::string> running;
    std::optional<std::string> probed;
  };
  const Case cases[] = {
      {{"firefox", "com.microsoft.edgemac", "com.apple.Safari"}, "com.apple.Safari"},
      {{"company.thebrowser.Browser.beta"}, "company.thebrowser.Browser.beta"},
      {{"org.mozilla.firefox", "Chromium"}, "Chromium"},
      {{"org.gnome.Terminal", "chromiumish"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(browserToProbe(c.running), c.probed) << ::testing::PrintToString(c.running);
  }
}

}  // namespace
}  // namespace noeda
