#include "platform/desktop/application_identities.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "support/temporary_folder.h"

namespace noeda {
namespace {

namespace fs = std::filesystem;
using test::TemporaryFolder;

std::string entry(std::string_view name, std::string_view extra = "") {
  return "[Desktop Entry]\nType=Application\nName=" + std::string(name) + "\n" + std::string(extra);
}

// The files of one process as /proc shows them.
struct FakeProcess {
  int pid = 0;
  std::string startTime = "5000";
  std::vector<std::string> environment{};
  std::string cgroup = "0::/user.slice/user-1000.slice/session-2.scope\n";
  std::optional<std::string> flatpakInfo{};
  std::optional<std::string> executable{};  // the exe link's target
  std::string command{};
};

RunningApplication app(std::string id, std::string name) {
  return RunningApplication{std::move(id), std::move(name), true};
}

class ApplicationIdentitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data.write("applications/vendor/launched.desktop",
               entry("Launched", "Name[de]=Gestartet\nName[de_DE]=Gestartet (DE)\n"));
    data.write("applications/org.example.Flat.desktop", entry("Flat App", "Name[de]=Flach\n"));
    data.write("applications/org.example.Editor.desktop",
               entry("Editor", "StartupWMClass=editor-main\nExec=editor %F\n"));
    data.write("applications/org.example.Calculator.desktop", entry("Calculator"));
    data.write("applications/fancy.desktop", entry("Fancy Tool", "Exec=/opt/fancy-tool\n"));
    data.write("applications/long.desktop", entry("Long", "Exec=a-very-long-program-name\n"));
    snapData.write("applications/fakesnap_fakesnap.desktop", entry("Fake Snap"));
    elsewhere = other.write("custom.desktop", entry("Custom", "Name[de]=Eigenes\n"));
  }

  ApplicationIdentities::Options options(std::string locale = "de_DE.UTF-8") {
    ApplicationIdentities::Options result;
    result.dataDirectories = {data.string(), snapData.string()};
    result.locale = std::move(locale);
    result.procRoot = proc.string();
    return result;
  }

  void add(const FakeProcess& process) {
    const auto folder = proc.path() / std::to_string(process.pid);
    fs::remove_all(folder);
    std::string stat = std::to_string(process.pid) + " (" + process.command + ") S";
    for (int field = 4; field <= 21; ++field) stat += " " + std::to_string(field);
    stat += " " + process.startTime + " 123456 789\n";
    proc.write(std::to_string(process.pid) + "/stat", stat);
    std::string environ;
    for (const auto& variable : process.environment) environ += variable + '\0';
    proc.write(std::to_string(process.pid) + "/environ", environ);
    proc.write(std::to_string(process.pid) + "/cgroup", process.cgroup);
    proc.write(std::to_string(process.pid) + "/comm", process.command + "\n");
    if (process.flatpakInfo) {
      proc.write(std::to_string(process.pid) + "/root/.flatpak-info", *process.flatpakInfo);
    }
    if (process.executable) fs::create_symlink(*process.executable, folder / "exe");
  }

  std::string launchedPath() const {
    return data.string() + "/applications/vendor/launched.desktop";
  }

  TemporaryFolder data{"data"};
  TemporaryFolder snapData{"snap-data"};
  TemporaryFolder other{"other"};
  TemporaryFolder proc{"proc"};
  fs::path elsewhere;
};

TEST_F(ApplicationIdentitiesTest, WeighsTheEvidenceInItsOrder) {
  const std::string flatpakInfo =
      "[Application]\nname=org.example.Flat\nruntime=runtime/x/1\n\n[Instance]\nname=wrong\n";
  const std::string userSlice = "0::/user.slice/user-1000.slice/user@1000.service/app.slice/";
  const FakeProcess processes[] = {
      // Launched from a desktop file in a subfolder, with a misleading class.
      {.pid = 100,
       .environment = {"HOME=/home/u", "GIO_LAUNCHED_DESKTOP_FILE=" + launchedPath(),
                       "GIO_LAUNCHED_DESKTOP_FILE_PID=100"},
       .executable = "/usr/bin/editor",
       .command = "launched"},
      // A child that inherited the variable from process 100.
      {.pid = 101,
       .environment = {"GIO_LAUNCHED_DESKTOP_FILE=" + launchedPath(),
                       "GIO_LAUNCHED_DESKTOP_FILE_PID=100"},
       .executable = "/usr/bin/fake-vim",
       .command = "fake-vim"},
      // Launched from a file outside the application folders.
      {.pid = 102,
       .environment = {"GIO_LAUNCHED_DESKTOP_FILE=" + elsewhere.string()},
       .command = "custom"},
      // A launch file that is gone: the next evidence decides.
      {.pid = 103,
       .environment = {"GIO_LAUNCHED_DESKTOP_FILE=/nonexistent/gone.desktop"},
       .executable = "/opt/fancy-tool",
       .command = "fancy-tool"},
      // Flatpak, from the sandbox's info file and from the control group.
      {.pid = 110, .flatpakInfo = flatpakInfo, .executable = "/app/bin/flat", .command = "flat"},
      {.pid = 111,
       .cgroup = "1:name=systemd:/\n" + userSlice + "app-flatpak-org.example.Flat-4242.scope\n",
       .command = "flat"},
      // A Flatpak ID without an exported entry; systemd escapes '-' as \x2d.
      {.pid = 112,
       .cgroup = userSlice + "app-flatpak-com.example.my\\x2dapp-77.scope\n",
       .command = "my-app"},
      // Snap, as a scope with a UUID.
      {.pid = 120,
       .cgroup = userSlice + "snap.fakesnap.fakesnap-0b8d3f62-2a1c-4d8e-9c3b-7f2e1a6d5c40.scope\n",
       .executable = "/snap/fakesnap/1/bin/fakesnap",
       .command = "fakesnap"},
      // A snap without an entry: the window class decides.
      {.pid = 121, .cgroup = userSlice + "snap.other.other.service\n", .command = "other"},
      // The window class and the program.
      {.pid = 130, .executable = "/usr/bin/fancy-tool", .command = "fancy-tool"},
      {.pid = 131, .executable = "/usr/bin/gcalc", .command = "gcalc"},
      {.pid = 132, .executable = "/opt/fancy/fancy-tool (deleted)", .command = "fancy-tool"},
      // Only the truncated command name (the exe link is unreadable).
      {.pid = 133, .command = "a-very-long-pro"},
      // Nothing matches.
      {.pid = 140, .executable = "/usr/lib/thing/thingd", .command = "thingd"},
  };
  for (const auto& process : processes) add(process);

  ApplicationIdentities identities(options());
  struct Case {
    WindowOwner owner;
    RunningApplication expected;
  };
  const Case cases[] = {
      {{100, "editor-main", "editor-main"}, app("vendor-launched", "Gestartet (DE)")},
      {{101, "fake-vim", "Fake-vim"}, app("fake-vim", "Fake-vim")},
      {{102, "custom", "Custom"}, app("custom", "Eigenes")},
      {{103, "", ""}, app("fancy", "Fancy Tool")},
      {{110, "editor-main", "editor-main"}, app("org.example.Flat", "Flach")},
      {{111, "", ""}, app("org.example.Flat", "Flach")},
      {{112, "my-app", "My App"}, app("com.example.my-app", "My App")},
      {{120, "", ""}, app("fakesnap_fakesnap", "Fake Snap")},
      {{121, "x", "EDITOR-MAIN"}, app("org.example.Editor", "Editor")},
      // StartupWMClass, then the ID, then the program.
      {{130, "editor-main", "Editor-main"}, app("org.example.Editor", "Editor")},
      {{130, "calculator", "Calculator"}, app("org.example.Calculator", "Calculator")},
      {{130, "ORG.EXAMPLE.CALCULATOR", ""}, app("org.example.Calculator", "Calculator")},
      {{130, "", ""}, app("fancy", "Fancy Tool")},
      {{131, "gcalc", "Gcalc"}, app("gcalc", "Gcalc")},
      {{132, "", ""}, app("fancy", "Fancy Tool")},
      {{133, "", ""}, app("long", "Long")},
      {{140, "thingd", ""}, app("thingd", "thingd")},
      {{140, "thing-window", "Thing"}, app("thingd", "Thing")},
      // No process, or one that is gone: only the window class is left.
      {{std::nullopt, "editor-main", ""}, app("org.example.Editor", "Editor")},
      {{std::nullopt, "someinstance", "Some Name"}, app("someinstance", "Some Name")},
      {{999, "someinstance", ""}, app("someinstance", "someinstance")},
      {{std::nullopt, "", ""}, RunningApplication{std::nullopt, std::nullopt, true}},
  };
  for (const auto& c : cases) {
    const auto identity = identities.identify(c.owner);
    EXPECT_EQ(identity, c.expected)
        << c.owner.processID.value_or(-1) << " " << c.owner.wmClassInstance << "/"
        << c.owner.wmClassName << " -> " << identity.bundleIdentifier.value_or("(none)") << ", "
        << identity.localizedName.value_or("(none)");
  }
}

TEST_F(ApplicationIdentitiesTest, UsesTheUnlocalizedNameWithoutAMatchingLocale) {
  add({.pid = 100,
       .environment = {"GIO_LAUNCHED_DESKTOP_FILE=" + launchedPath()},
       .command = "launched"});
  EXPECT_EQ(ApplicationIdentities(options("C")).identify({100, "", ""}),
            app("vendor-launched", "Launched"));
  EXPECT_EQ(ApplicationIdentities(options("de_AT")).identify({100, "", ""}),
            app("vendor-launched", "Gestartet"));
}

TEST_F(ApplicationIdentitiesTest, CachesPerProcessUntilTheIdIsReused) {
  FakeProcess flat{.pid = 150,
                   .startTime = "1000",
                   .flatpakInfo = "[Application]\nname=org.example.Flat\n",
                   .command = "flat"};
  add(flat);
  ApplicationIdentities identities(options());
  EXPECT_EQ(identities.identify({150, "", ""}), app("org.example.Flat", "Flach"));

  // The same process (same start time): the cached answer stands.
  FakeProcess changed = flat;
  changed.flatpakInfo.reset();
  changed.executable = "/usr/bin/fancy-tool";
  add(changed);
  EXPECT_EQ(identities.identify({150, "", ""}), app("org.example.Flat", "Flach"));

  // A new process with the same ID.
  changed.startTime = "2000";
  add(changed);
  EXPECT_EQ(identities.identify({150, "", ""}), app("fancy", "Fancy Tool"));
}

TEST_F(ApplicationIdentitiesTest, ReloadFindsNewlyInstalledApplications) {
  add({.pid = 160, .executable = "/usr/bin/newapp", .command = "newapp"});
  ApplicationIdentities identities(options());
  EXPECT_EQ(identities.identify({160, "newapp", "Newapp"}), app("newapp", "Newapp"));
  data.write("applications/org.example.NewApp.desktop",
             entry("New App", "Name[de]=Neue App\nExec=newapp\n"));
  EXPECT_EQ(identities.identify({160, "newapp", "Newapp"}), app("newapp", "Newapp"));
  identities.reload();
  EXPECT_EQ(identities.identify({160, "newapp", "Newapp"}), app("org.example.NewApp", "Neue App"));
}

TEST_F(ApplicationIdentitiesTest, IdentifiesFromSeveralThreadsWhileReloading) {
  add({.pid = 170, .executable = "/usr/bin/fancy-tool", .command = "fancy-tool"});
  add({.pid = 171, .flatpakInfo = "[Application]\nname=org.example.Flat\n", .command = "flat"});
  ApplicationIdentities identities(options());
  std::atomic<int> wrong = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        if (t == 0 && i % 50 == 0) identities.reload();
        const bool flat = (i + t) % 2 == 0;
        const auto expected = flat ? app("org.example.Flat", "Flach") : app("fancy", "Fancy Tool");
        if (identities.identify({flat ? 171 : 170, "", ""}) != expected) ++wrong;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

TEST(ApplicationIdentitiesRealProcess, ThisTestIsKnownByItsExecutableName) {
  if (std::getenv("GIO_LAUNCHED_DESKTOP_FILE") != nullptr || std::getenv("FLATPAK_ID") != nullptr ||
      std::getenv("SNAP") != nullptr) {
    GTEST_SKIP() << "started from a desktop entry or a sandbox";
  }
  TemporaryFolder emptyData;
  ApplicationIdentities::Options options;
  options.dataDirectories = {emptyData.string()};
  options.locale = "C";
  ApplicationIdentities identities(options);
  const std::string name = fs::read_symlink("/proc/self/exe").filename().string();
  const auto identity = identities.identify({::getpid(), "", ""});
  EXPECT_EQ(identity, app(name, name));
  EXPECT_EQ(identities.identify({::getpid(), "", "Noeda Tests"}), app(name, "Noeda Tests"));

  // The program's own windows are Noeda, whatever their class says.
  options.ownProcessID = ::getpid();
  ApplicationIdentities own(options);
  EXPECT_EQ(own.identify({::getpid(), "noeda", "Noeda"}), app("com.noeda.Noeda", "Noeda"));
  EXPECT_EQ(own.identify({1, "", ""}), identities.identify({1, "", ""})) << "others as before";
}

}  // namespace
}  // namespace noeda
