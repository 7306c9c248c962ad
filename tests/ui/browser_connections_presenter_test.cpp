#include "ui/browser_connections_presenter.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <string>
#include <vector>

#include "ui/fake_browser_bridge.h"
#include "ui/fake_pasteboard.h"

namespace noeda::ui {
namespace {

using test::FakeBrowserBridge;
using test::FakePasteboard;

const ExtensionFiles files{QStringLiteral("/usr/share/noeda/browser-extension"),
                           QStringLiteral("/usr/share/noeda/browser-extension-firefox.xpi")};

FoundBrowser chromium() {
  return {"Chromium",
          BrowserFamily::chromium,
          {"chromium", "chromium-browser"},
          "chrome://extensions",
          false,
          "/home/u/.config/chromium/NativeMessagingHosts/x.json",
          ""};
}
FoundBrowser brave() {
  return {"Brave", BrowserFamily::chromium, {"brave-browser"}, "brave://extensions", false, "", ""};
}
FoundBrowser firefox() {
  return {"Firefox", BrowserFamily::firefox, {"firefox"}, "about:addons", false, "", ""};
}
FoundBrowser firefoxESR() {
  return {"Firefox ESR", BrowserFamily::firefox, {"firefox-esr"}, "about:addons", true, "", ""};
}

class BrowserConnectionsPresenterTest : public ::testing::Test {
 protected:
  BrowserConnectionsPresenter make(std::vector<FoundBrowser> found) {
    return BrowserConnectionsPresenter(std::move(found), bridge, pasteboard, files);
  }

  FakeBrowserBridge bridge;
  FakePasteboard pasteboard;
};

TEST_F(BrowserConnectionsPresenterTest, EachFamilyGetsItsOwnSteps) {
  struct StepsCase {
    FoundBrowser browser;
    QStringList steps;
    QString path;
  };
  const StepsCase cases[] = {
      {chromium(),
       {"Open chrome://extensions in Chromium.", "Turn on Developer mode.",
        "Click Load unpacked and choose this folder:"},
       files.unpackedFolder},
      {brave(),
       {"Open brave://extensions in Brave.", "Turn on Developer mode.",
        "Click Load unpacked and choose this folder:"},
       files.unpackedFolder},
      {firefoxESR(),
       {"Open about:config, accept the warning, and set xpinstall.signatures.required to false.",
        "Open about:addons, click the gear button and choose Install Add-on From File…",
        "Choose this file, then click Add:"},
       files.firefoxPackage},
      {firefox(),
       {"Open about:debugging#/runtime/this-firefox and click Load Temporary Add-on…",
        "Choose this file. Firefox installs only signed add-ons for good, so it keeps this one "
        "until it quits; load it again after each start:"},
       files.firefoxPackage},
  };
  for (const auto& [browser, steps, path] : cases) {
    const BrowserConnectionsPresenter presenter = make({browser});
    ASSERT_EQ(presenter.rows().size(), 1u);
    const auto& row = presenter.rows()[0];
    EXPECT_EQ(row.name.toStdString(), browser.name);
    EXPECT_FALSE(row.connected);
    EXPECT_EQ(row.status, "Not connected");
    EXPECT_EQ(row.statusColor, "secondaryText");
    EXPECT_EQ(row.steps, steps) << browser.name;
    EXPECT_EQ(row.path, path);
    EXPECT_EQ(row.problem, "");
  }
}

TEST_F(BrowserConnectionsPresenterTest, AConnectionByAnyOfItsIdentitiesShowsAndDropsTheSteps) {
  BrowserConnectionsPresenter presenter = make({chromium(), firefoxESR()});
  QSignalSpy changed(&presenter, &BrowserConnectionsPresenter::changed);

  presenter.refresh();
  EXPECT_EQ(changed.count(), 0) << "nothing moved";

  bridge.connected = {"chromium-browser"};
  presenter.refresh();
  EXPECT_EQ(changed.count(), 1);
  const auto& row = presenter.rows()[0];
  EXPECT_TRUE(row.connected);
  EXPECT_EQ(row.status, "Connected");
  EXPECT_EQ(row.statusColor, "green");
  EXPECT_TRUE(row.steps.isEmpty());
  EXPECT_EQ(row.path, "");
  EXPECT_FALSE(presenter.rows()[1].connected);

  const QVariantMap shown = presenter.browsers()[0].toMap();
  EXPECT_EQ(shown[QStringLiteral("name")], "Chromium");
  EXPECT_EQ(shown[QStringLiteral("status")], "Connected");
  EXPECT_EQ(shown[QStringLiteral("connected")], true);

  bridge.connected.clear();
  presenter.refresh();
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(presenter.rows()[0].steps.size(), 3);
}

TEST_F(BrowserConnectionsPresenterTest, TheWelcomeSaysWhereEachBrowserStands) {
  bridge.connected = {"firefox-esr"};
  EXPECT_EQ(make({chromium(), firefoxESR()}).onboardingText(),
            "Noeda's browser extension reads the active tab's address when you open Claude or "
            "ChatGPT.\n"
            "Chromium: not connected; the steps are in Preferences → System.\n"
            "Firefox ESR: connected.");

  EXPECT_EQ(make({chromium(), brave(), firefox(), firefoxESR(), chromium()})
                .onboardingText()
                .split('\n')
                .last(),
            "1 more in Preferences → System.")
      << "at most four lines of browsers";

  const BrowserConnectionsPresenter none = make({});
  EXPECT_EQ(none.onboardingText(),
            "Noeda's browser extension reads the active tab's address when you open Claude or "
            "ChatGPT.\nNo supported browser was found.");
  EXPECT_FALSE(none.noneFound().isEmpty());
  EXPECT_TRUE(make({brave()}).noneFound().isEmpty());
}

TEST_F(BrowserConnectionsPresenterTest, AManifestThatCouldNotBeWrittenIsTold) {
  FoundBrowser broken = chromium();
  broken.failure = "cannot create /home/u/.config/chromium: Permission denied";
  const BrowserConnectionsPresenter presenter = make({broken});
  EXPECT_EQ(presenter.rows()[0].problem,
            "Noeda could not set up its helper for Chromium: cannot create "
            "/home/u/.config/chromium: Permission denied.");
  EXPECT_EQ(presenter.rows()[0].status, "Not connected");
}

TEST_F(BrowserConnectionsPresenterTest, CopyPutsTheRowsPathOnThePasteboard) {
  BrowserConnectionsPresenter presenter = make({chromium(), firefoxESR()});
  presenter.copyPath(1);
  presenter.copyPath(0);
  presenter.copyPath(2);
  presenter.copyPath(-1);
  EXPECT_EQ(pasteboard.texts, (std::vector<std::string>{files.firefoxPackage.toStdString(),
                                                        files.unpackedFolder.toStdString()}));
}

}  // namespace
}  // namespace noeda::ui
