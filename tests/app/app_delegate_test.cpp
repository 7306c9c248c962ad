#include "app/app_delegate.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <thread>

#include "alerts/update_site.h"
#include "app/status_menu.h"
#include "app_delegate_test_env.h"
#include "model/app_preferences.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "store/day_store.h"
#include "support/scoped_environment.h"
#include "support/temporary_folder.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;

struct ItemState {
  std::string label;
  std::string toolTip;
  StatusIcon icon = StatusIcon::none;
  std::vector<StatusMenuEntry> menu;
  int menuUpdates = 0;
  StatusItem::Handlers handlers;
};

class RecordingStatusItem final : public StatusItem {
 public:
  explicit RecordingStatusItem(ItemState& state) : state_(state) {}
  void setLabel(const std::string& text) override { state_.label = text; }
  void setToolTip(const std::string&, const std::string& body) override { state_.toolTip = body; }
  void setIcon(StatusIcon icon) override { state_.icon = icon; }
  void setMenu(const std::vector<StatusMenuEntry>& entries) override {
    state_.menu = entries;
    ++state_.menuUpdates;
  }
  void setHandlers(Handlers handlers) override { state_.handlers = std::move(handlers); }

 private:
  ItemState& state_;
};

class RecordingLoginItem final : public LoginItem {
 public:
  // `switchedOff`: an entry the user turned off, which reads as not registered.
  RecordingLoginItem(LoginItemStatus status, bool switchedOff, int& registrations)
      : status_(status), switchedOff_(switchedOff), registrations_(registrations) {}
  LoginItemStatus status() const override { return status_; }
  bool hasEntry() const override {
    return switchedOff_ || status_ != LoginItemStatus::notRegistered;
  }
  std::string registerItem() override {
    ++registrations_;
    return {};
  }
  std::string unregisterItem() override { return {}; }

 private:
  LoginItemStatus status_;
  bool switchedOff_;
  int& registrations_;
};

using test::pumpFor;
using test::pumpUntil;

// A delegate on a fresh data folder, its shell recording what it is told.
class AppDelegateTest : public testing::Test {
 protected:
  void SetUp() override {
    if (QCoreApplication::instance() == nullptr) GTEST_SKIP() << test::whyNoDesktop();
    test::useFreshFolders(environment_, folder_.path());
  }

  void launch(bool hasLaunched = true, LoginItemStatus loginStatus = LoginItemStatus::enabled,
              bool loginSwitchedOff = false) {
    {
      SqliteDefaultsStore seed;
      seed.setBool(hasLaunched, AppPreferences::hasLaunchedBefore);
    }
    delegate_ = std::make_unique<AppDelegate>([this, loginStatus, loginSwitchedOff](AppDelegate&) {
      ShellParts parts;
      parts.statusItem = std::make_unique<RecordingStatusItem>(item_);
      parts.statusItemShowsLabel = [this] { return showsLabel_; };
      parts.togglePopover = [this](std::optional<ScreenPoint>) { ++toggles_; };
      parts.showPreferences = [this] { ++preferences_; };
      parts.loginItem =
          std::make_unique<RecordingLoginItem>(loginStatus, loginSwitchedOff, registrations_);
      return parts;
    });
    delegate_->applicationDidFinishLaunching();
  }

  test::TemporaryFolder folder_;
  test::ScopedEnvironment environment_;
  ItemState item_;
  bool showsLabel_ = true;
  int toggles_ = 0;
  int preferences_ = 0;
  int registrations_ = 0;
  std::unique_ptr<AppDelegate> delegate_;
};

TEST_F(AppDelegateTest, TheStatusItemFollowsTheTotalAndEverySettingsChange) {
  launch();
  EXPECT_EQ(item_.label, " 0 ");
  EXPECT_EQ(item_.icon, StatusIcon::normal);
  EXPECT_EQ(item_.toolTip, "0 tokens today \xC2\xB7 0% of the daily baseline");
  EXPECT_EQ(item_.menu, statusMenu(std::nullopt));

  SqliteDefaultsStore& defaults = delegate_->defaults();
  defaults.setInteger(1000, AppPreferences::dailyTokenBaseline);
  const auto now = std::chrono::system_clock::now();
  delegate_->store().addSession(
      makeActivitySession("org.gnome.TextEditor", "Notes", TokenType::input, now - 60s, now, 1050));
  ASSERT_TRUE(pumpUntil([&] { return item_.label == " 1.1k "; })) << item_.label;
  EXPECT_EQ(item_.icon, StatusIcon::red);

  // A change of style shows at once, with no new activity; the settings
  // signal arrives on this thread even when another thread writes.
  std::thread([&] { defaults.setString("countOnly", AppPreferences::menuBarStyle); }).join();
  ASSERT_TRUE(pumpUntil([&] { return item_.icon == StatusIcon::none; }));
  EXPECT_EQ(item_.label, " 1.1k ");
  showsLabel_ = false;  // the host changed to one that draws no label
  delegate_->refreshStatusItem();
  EXPECT_EQ(item_.icon, StatusIcon::red);

  defaults.setInteger(2000, AppPreferences::dailyTokenBaseline);
  ASSERT_TRUE(pumpUntil([&] { return item_.icon == StatusIcon::normal; }));

  defaults.setString("iconOnly", AppPreferences::menuBarStyle);
  ASSERT_TRUE(pumpUntil([&] { return item_.label.empty(); }));
  EXPECT_EQ(item_.toolTip, "1.1k tokens today \xC2\xB7 53% of the daily baseline");
}

TEST_F(AppDelegateTest, MenuEntriesReachTheirActions) {
  launch();
  ASSERT_TRUE(item_.handlers.menuEntryChosen && item_.handlers.activate &&
              item_.handlers.menuAboutToShow);
  const int menusBefore = item_.menuUpdates;
  item_.handlers.menuAboutToShow();
  EXPECT_GT(item_.menuUpdates, menusBefore);

  item_.handlers.activate(ScreenPoint{10, 10});
  item_.handlers.menuEntryChosen(std::string(StatusMenuID::dashboard));
  EXPECT_EQ(toggles_, 2);
  item_.handlers.menuEntryChosen(std::string(StatusMenuID::preferences));
  EXPECT_EQ(preferences_, 1);

  const auto now = std::chrono::system_clock::now();
  delegate_->store().addSession(
      makeActivitySession("org.gnome.TextEditor", "Notes", TokenType::input, now - 60s, now, 40));
  ASSERT_TRUE(pumpUntil([&] { return item_.label == " 40 "; }));
  item_.handlers.menuEntryChosen(std::string(StatusMenuID::resetToday));
  ASSERT_TRUE(pumpUntil([&] { return item_.label == " 0 "; })) << item_.label;

  bool timedOut = false;
  QTimer::singleShot(0, [&] { item_.handlers.menuEntryChosen(std::string(StatusMenuID::quit)); });
  QTimer::singleShot(5000, [&] {
    timedOut = true;
    QCoreApplication::quit();
  });
  QCoreApplication::exec();
  EXPECT_FALSE(timedOut) << "Quit did not end the event loop";
}

TEST_F(AppDelegateTest, AFirstLaunchOpensThePopoverByItselfAndLoginIsRegisteredWhenMissing) {
  struct Case {
    bool hasLaunched;
    LoginItemStatus login;
    bool loginSwitchedOff;
    int toggles;
    int registrations;
  };
  const Case cases[] = {
      {false, LoginItemStatus::notRegistered, false, 1, 1},
      {true, LoginItemStatus::enabled, false, 0, 0},
      {true, LoginItemStatus::notFound, false, 0, 0},
      // Switched off by the user: a later start leaves it off.
      {true, LoginItemStatus::notRegistered, true, 0, 0},
  };
  for (const Case& c : cases) {
    toggles_ = registrations_ = 0;
    launch(c.hasLaunched, c.login, c.loginSwitchedOff);
    EXPECT_EQ(toggles_, 0) << "at once";
    pumpFor(1500ms);
    EXPECT_EQ(toggles_, c.toggles) << c.hasLaunched;
    EXPECT_EQ(registrations_, c.registrations) << c.hasLaunched;
    delegate_.reset();
  }
}

// The browsers' hosts find its socket while it runs, and nothing after.
TEST_F(AppDelegateTest, TheBrowserSocketLivesWithIt) {
  const std::filesystem::path socket = folder_.path() / "noeda" / "browser-bridge.sock";
  launch();
  ASSERT_TRUE(std::filesystem::is_socket(socket));
  // Only this user may reach it.
  const auto permissions = [](const std::filesystem::path& path) {
    return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
  };
  EXPECT_EQ(permissions(socket.parent_path()), std::filesystem::perms::owner_all);
  EXPECT_EQ(permissions(socket),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  delegate_.reset();
  EXPECT_FALSE(std::filesystem::exists(socket));
}

}  // namespace
}  // namespace noeda
