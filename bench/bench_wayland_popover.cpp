// The running program natively on Wayland, under a headless sway of its
// own (no XWayland) with a private session bus and a StatusNotifierWatcher:
// resident memory idle, with the popover open and once it has closed again.
// Argument 0 is Qt's own choice, which loads its EGL buffer integration at
// the first window (the user names it, so the program leaves it be); 1 is
// the program's, which keeps it from loading.
//
// Target: with the program's choice, under 60 MB with the popover open and
// once it closed, as on the xcb platform (60 and 57 MB under KWin's
// XWayland); Qt's choice holds some 110 MB.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/app_preferences.h"
#include "platform/dbus/status_notifier_watcher.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "platform/wayland/sway_session.h"
#include "support/child_process.h"
#include "support/temporary_folder.h"

namespace noeda {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

double residentMegabytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0.0;
}

// Everything the program runs against, stopped and removed at the end.
struct Desktop {
  test::TemporaryFolder folder = test::TemporaryFolder::forPurpose("wlbench");
  std::unique_ptr<test::SwaySession> sway;
  std::unique_ptr<test::ChildProcess> bus;
  std::unique_ptr<test::StatusNotifierWatcher> watcher;
  std::string busAddress;

  bool start(std::string* whyNot) {
    sway = test::SwaySession::start(whyNot);
    if (!sway) return false;
    bus = std::make_unique<test::ChildProcess>(std::vector<std::string>{
        "dbus-daemon", "--session", "--nofork", "--nopidfile",
        "--address=unix:path=" + (folder.path() / "bus").string(), "--print-address"});
    const auto address = bus->firstLine(10s);
    if (!address) {
      *whyNot = "the private session bus did not start";
      return false;
    }
    busAddress = *address;
    watcher = std::make_unique<test::StatusNotifierWatcher>(busAddress);
    if (!watcher->start()) {
      *whyNot = "the StatusNotifierWatcher did not start";
      return false;
    }
    for (const char* name : {"home", "run", "data", "config"}) {
      fs::create_directories(folder.path() / name);
    }
    fs::permissions(folder.path() / "run", fs::perms::owner_all);
    SqliteDefaultsStore store(folder.path() / "data" / "noeda" / "defaults.sqlite3");
    store.setBool(true, AppPreferences::hasLaunchedBefore);
    store.setString("https://127.0.0.1:9", "noeda.updateSiteURL");
    return true;
  }

  test::Environment environment(bool programsChoice) const {
    const std::string root = folder.path().string();
    return {{"WAYLAND_DISPLAY", sway->socketPath()},
            {"XDG_SESSION_TYPE", "wayland"},
            {"XDG_CURRENT_DESKTOP", "sway"},
            {"DISPLAY", ""},
            {"QT_QPA_PLATFORM", ""},
            {"QT_WAYLAND_DISABLE_WINDOWDECORATION", ""},
            {"QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", programsChoice ? "" : "wayland-egl"},
            {"DBUS_SESSION_BUS_ADDRESS", busAddress},
            {"HOME", root + "/home"},
            {"XDG_DATA_HOME", root + "/data"},
            {"XDG_CONFIG_HOME", root + "/config"},
            {"XDG_RUNTIME_DIR", root + "/run"},
            {"https_proxy", "http://127.0.0.1:9"},
            {"all_proxy", "http://127.0.0.1:9"}};
  }

  bool toggleDashboard() const {
    return test::runCommand({"gdbus", "call", "--address", busAddress, "--dest", "com.noeda.Noeda",
                             "--object-path", "/com/noeda/Noeda", "--method",
                             "com.noeda.Noeda1.ToggleDashboard"})
               .exitStatus == 0;
  }
};

void BM_WaylandPopoverFootprint(benchmark::State& state) {
  const bool programsChoice = state.range(0) == 1;
  for (auto _ : state) {
    Desktop desktop;
    std::string whyNot;
    if (!desktop.start(&whyNot)) {
      state.SkipWithError(whyNot.c_str());
      return;
    }
    test::ChildProcess program({NOEDA_PROGRAM}, desktop.environment(programsChoice));
    std::this_thread::sleep_for(20s);
    state.counters["rss_idle_MB"] = residentMegabytes(program.pid());
    if (!desktop.toggleDashboard()) {
      state.SkipWithError("the program did not answer on the bus");
      return;
    }
    std::this_thread::sleep_for(3s);
    state.counters["rss_popover_open_MB"] = residentMegabytes(program.pid());
    desktop.toggleDashboard();
    std::this_thread::sleep_for(3s);
    state.counters["rss_after_popover_MB"] = residentMegabytes(program.pid());
  }
}
BENCHMARK(BM_WaylandPopoverFootprint)
    ->ArgName("programs_choice")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
}  // namespace noeda
