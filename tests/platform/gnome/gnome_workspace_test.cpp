#include "platform/gnome/gnome_workspace.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>
#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "../dbus/core_application.h"
#include "gnome_session.h"
#include "gnome_test_support.h"
#include "platform/activity_monitor_scenario.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;
using test::GnomeSession;

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
  return test::processEventsUntil(done, timeout);
}

std::optional<std::string> bundle(const std::optional<RunningApplication>& application) {
  return application ? application->bundleIdentifier : std::nullopt;
}

bool runs(GnomeWorkspace& workspace, const std::string& id) {
  const auto applications = workspace.runningApplications();
  return std::any_of(applications.begin(), applications.end(),
                     [&](const RunningApplication& a) { return a.bundleIdentifier == id; });
}

// A connection of the test's own to the session's bus.
class BusClient {
 public:
  BusClient(const std::string& address, const char* name)
      : name_(QString::fromLatin1(name)),
        connection_(QDBusConnection::connectToBus(QString::fromStdString(address), name_)) {}
  ~BusClient() { QDBusConnection::disconnectFromBus(name_); }
  QDBusConnection& connection() { return connection_; }

 private:
  QString name_;
  QDBusConnection connection_;
};

class GnomeWorkspaceTest : public ::testing::Test {
 protected:
  void start(GnomeSession::Options options = {}) {
    if (const auto missing = GnomeSession::missingProgram(GnomeSession::Compositor::shell)) {
      GTEST_SKIP() << "the GNOME session fixture needs " << *missing;
    }
    test::ensureCoreApplication();
    session_.emplace(options);
    ASSERT_TRUE(options.startNow ? session_->ready() : session_->busesReady()) << session_->log();
    // The applications' desktop entries, found by the window's app_id.
    applications_.write("applications/org.example.Editor.desktop",
                        "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor\n");
    applications_.write("applications/org.example.Viewer.desktop",
                        "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer\n");
    identities_.emplace(ApplicationIdentities::Options{{applications_.string()}, "C", "/proc", {}});
    bus_.emplace(session_->busAddress(), "noeda_gnome_test");
    ASSERT_TRUE(bus_->connection().isConnected());
  }

  std::unique_ptr<GnomeWorkspace> makeWorkspace() {
    return std::make_unique<GnomeWorkspace>(bus_->connection(), *identities_);
  }

  std::optional<GnomeSession> session_;
  test::TemporaryFolder applications_{"data"};
  std::optional<ApplicationIdentities> identities_;
  std::optional<BusClient> bus_;
};

TEST_F(GnomeWorkspaceTest, FollowsFocusAndTheWindowListAsWindowsOpenAndClose) {
  start();
  // A window open before the program starts is seen in front.
  auto editor = session_->openWindow("org.example.Editor", "Notes");
  ASSERT_NE(editor, nullptr);
  auto workspace = makeWorkspace();
  ASSERT_TRUE(waitUntil([&] { return bundle(workspace->frontmostApplication()).has_value(); }))
      << session_->log();
  std::vector<std::optional<std::string>> activated;
  const auto subscription =
      workspace->observeActivation([&](const std::optional<RunningApplication>& application) {
        activated.push_back(bundle(application));
      });
  EXPECT_EQ(workspace->extension(), GnomeWorkspace::Extension::present);
  EXPECT_EQ(workspace->frontmostApplication(),
            (RunningApplication{"org.example.Editor", "Editor", true}));
  // The list may name the window's class a moment after the focus does.
  EXPECT_TRUE(waitUntil([&] { return runs(*workspace, "org.example.Editor"); }));

  auto viewer = session_->openWindow("org.example.Viewer", "Picture");
  ASSERT_NE(viewer, nullptr);
  ASSERT_TRUE(waitUntil([&] { return !activated.empty(); })) << session_->log();

  EXPECT_EQ(activated, (std::vector<std::optional<std::string>>{"org.example.Viewer"}));
  EXPECT_EQ(bundle(workspace->frontmostApplication()), "org.example.Viewer");
  ASSERT_TRUE(waitUntil([&] { return runs(*workspace, "org.example.Viewer"); }));
  EXPECT_TRUE(runs(*workspace, "org.example.Editor"));
  EXPECT_EQ(workspace->runningApplications().size(), 2u);

  // A second window of the same application is no switch.
  auto second = session_->openWindow("org.example.Viewer", "Another picture");
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(waitUntil([&] { return workspace->runningApplications().size() == 2u; }));

  // Closing the front windows leaves the editor in front and alone.
  second.reset();
  viewer.reset();
  ASSERT_TRUE(waitUntil([&] { return !runs(*workspace, "org.example.Viewer"); }))
      << session_->log();
  ASSERT_TRUE(waitUntil([&] { return activated.size() == 2u; })) << session_->log();
  EXPECT_EQ(activated.back(), "org.example.Editor");
  EXPECT_EQ(bundle(workspace->frontmostApplication()), "org.example.Editor");
  EXPECT_EQ(workspace->runningApplications(),
            (std::vector<RunningApplication>{{"org.example.Editor", "Editor", true}}));
}

TEST_F(GnomeWorkspaceTest, AnObserverFromBeforeTheStateArrivedHearsTheApplicationInFront) {
  start();
  auto editor = session_->openWindow("org.example.Editor", "Notes");
  ASSERT_NE(editor, nullptr);
  // Subscribed at once, as the program's trackers are, before the shell
  // answered: the workspace knew of nothing in front then.
  auto workspace = makeWorkspace();
  std::vector<std::optional<std::string>> activated;
  const auto subscription =
      workspace->observeActivation([&](const std::optional<RunningApplication>& application) {
        activated.push_back(bundle(application));
      });
  ASSERT_EQ(workspace->frontmostApplication(), std::nullopt);
  ASSERT_TRUE(waitUntil([&] { return !activated.empty(); })) << session_->log();
  EXPECT_EQ(activated, (std::vector<std::optional<std::string>>{"org.example.Editor"}));
}

TEST_F(GnomeWorkspaceTest, FindsTheShellWhenItStartsLaterOrAgain) {
  start({.startNow = false});
  auto workspace = makeWorkspace();
  EXPECT_EQ(workspace->extension(), GnomeWorkspace::Extension::unknown);
  EXPECT_EQ(workspace->frontmostApplication(), std::nullopt);

  ASSERT_TRUE(session_->startCompositor()) << session_->log();
  auto editor = session_->openWindow("org.example.Editor", "Notes");
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(waitUntil([&] { return runs(*workspace, "org.example.Editor"); })) << session_->log();
  EXPECT_EQ(workspace->extension(), GnomeWorkspace::Extension::present);

  // The shell goes, and its windows with it.
  session_->stopCompositor();
  ASSERT_TRUE(waitUntil([&] { return workspace->runningApplications().empty(); }));
  EXPECT_EQ(workspace->frontmostApplication(), std::nullopt);

  ASSERT_TRUE(session_->startCompositor()) << session_->log();
  auto viewer = session_->openWindow("org.example.Viewer", "Picture");
  ASSERT_NE(viewer, nullptr);
  ASSERT_TRUE(waitUntil([&] {
    return bundle(workspace->frontmostApplication()) == "org.example.Viewer";
  })) << session_->log();
  EXPECT_EQ(workspace->runningApplications(),
            (std::vector<RunningApplication>{{"org.example.Viewer", "Viewer", true}}));
}

TEST_F(GnomeWorkspaceTest, ActivityMonitorFollowsTheDesktopIntoTheDayStore) {
  start();
  test::Harness harness("UTC", 2026, 3, 10, 10);
  auto editor = session_->openWindow("org.example.Editor", "Notes");
  ASSERT_NE(editor, nullptr);
  auto workspace = makeWorkspace();
  ASSERT_TRUE(
      waitUntil([&] { return bundle(workspace->frontmostApplication()) == "org.example.Editor"; }));
  std::unique_ptr<test::ChildProcess> viewer;
  // The shell's reports come through the Qt event loop, which the scenario's
  // scheduler does not run: the switch waits for them here.
  test::expectActivityMonitorFollowsTheDesktop(
      harness, *workspace, "org.example.Editor", "Editor", [&] {
        viewer = session_->openWindow("org.example.Viewer", "Picture");
        return viewer && waitUntil([&] {
                 return bundle(workspace->frontmostApplication()) == "org.example.Viewer";
               });
      });
}

TEST_F(GnomeWorkspaceTest, HearsNoOtherClientThanTheShell) {
  start();
  auto editor = session_->openWindow("org.example.Editor", "Notes");
  ASSERT_NE(editor, nullptr);
  auto workspace = makeWorkspace();
  ASSERT_TRUE(waitUntil([&] { return bundle(workspace->frontmostApplication()).has_value(); }));
  int activations = 0;
  const auto subscription = workspace->observeActivation(
      [&](const std::optional<RunningApplication>&) { ++activations; });

  // Another client on the bus sends the extension's signals as its own.
  BusClient impostor(session_->busAddress(), "noeda_gnome_impostor");
  QVariantMap fields{{QStringLiteral("wm-class"), QStringLiteral("org.example.Viewer")},
                     {QStringLiteral("pid"), 1u}};
  QDBusMessage focus = QDBusMessage::createSignal(QStringLiteral("/com/noeda/ShellWindows"),
                                                  QStringLiteral("com.noeda.ShellWindows1"),
                                                  QStringLiteral("FocusChanged"));
  focus << fields;
  ASSERT_TRUE(impostor.connection().send(focus));
  // The workspace's connection would have it well within this.
  waitUntil([] { return false; }, 500ms);
  EXPECT_EQ(activations, 0);
  EXPECT_EQ(bundle(workspace->frontmostApplication()), "org.example.Editor");
}

TEST_F(GnomeWorkspaceTest, TellsWhenTheShellHasNoExtension) {
  start({.withExtension = false});
  auto workspace = makeWorkspace();
  int missing = 0;
  workspace->onExtensionMissing([&] { ++missing; });
  ASSERT_TRUE(waitUntil([&] { return missing > 0; })) << session_->log();
  EXPECT_EQ(workspace->extension(), GnomeWorkspace::Extension::missing);
  EXPECT_EQ(workspace->frontmostApplication(), std::nullopt);
  EXPECT_TRUE(workspace->runningApplications().empty());
  // Said once for that shell, however long the program runs.
  waitUntil([] { return false; }, 300ms);
  EXPECT_EQ(missing, 1);
}

TEST_F(GnomeWorkspaceTest, SeesWindowsOnceTheExtensionIsTurnedOnAndNoneOnceOff) {
  start({.enableExtension = false});
  auto editor = session_->openWindow("org.example.Editor", "Notes");
  ASSERT_NE(editor, nullptr);
  auto workspace = makeWorkspace();
  ASSERT_TRUE(
      waitUntil([&] { return workspace->extension() == GnomeWorkspace::Extension::missing; }));

  const auto extensions = [&](const char* command) {
    return test::runCommand({"gnome-extensions", command, "noeda@noeda.com"},
                            session_->environment())
        .exitStatus;
  };
  ASSERT_EQ(extensions("enable"), 0);
  ASSERT_TRUE(waitUntil([&] {
    return bundle(workspace->frontmostApplication()) == "org.example.Editor";
  })) << session_->log();
  EXPECT_EQ(workspace->extension(), GnomeWorkspace::Extension::present);
  EXPECT_TRUE(runs(*workspace, "org.example.Editor"));

  ASSERT_EQ(extensions("disable"), 0);
  ASSERT_TRUE(waitUntil([&] { return workspace->runningApplications().empty(); }))
      << session_->log();
  EXPECT_EQ(workspace->frontmostApplication(), std::nullopt);
}

}  // namespace
}  // namespace noeda
