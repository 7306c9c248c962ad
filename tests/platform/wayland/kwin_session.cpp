#include "kwin_session.h"

#include <sys/stat.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "support/wayland/test_window.h"
#include "wayland/fake-input-client-protocol.h"
#include "wayland/plasma-window-management-client-protocol.h"

namespace noeda::test {

namespace {

using namespace std::chrono_literals;

constexpr const char* kSocket = "noeda-kwin";

}  // namespace

// A connection of the test's own to KWin, as trusted as the workspace under
// test since it is the same executable: the seat, fake input and Plasma's
// window list with each window's title. One for the session: KWin reads
// through a trusted client's executable when it connects, which costs
// about 15 ms a megabyte here.
class KWinSession::Probe {
 public:
  explicit Probe(const std::string& socket) : display_(wl_display_connect(socket.c_str())) {
    if (display_ == nullptr) return;
    registry_ = wl_display_get_registry(display_);
    static const wl_registry_listener listener = {
        [](void* data, wl_registry* registry, uint32_t name, const char* interface,
           uint32_t version) {
          auto* self = static_cast<Probe*>(data);
          if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->seat_ == nullptr) {
            self->seat_ =
                static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
          } else if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0) {
            self->fakeInput_ = static_cast<org_kde_kwin_fake_input*>(
                wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 1));
          } else if (std::strcmp(interface, org_kde_plasma_window_management_interface.name) == 0) {
            self->manager_ = static_cast<org_kde_plasma_window_management*>(
                wl_registry_bind(registry, name, &org_kde_plasma_window_management_interface,
                                 std::min<uint32_t>(version, 16)));
          }
        },
        [](void*, wl_registry*, uint32_t) {},
    };
    wl_registry_add_listener(registry_, &listener, this);
    wl_display_roundtrip(display_);
    if (manager_ != nullptr) {
      static const org_kde_plasma_window_management_listener managerListener = {
          .show_desktop_changed = [](void*, org_kde_plasma_window_management*, uint32_t) {},
          .window = [](void*, org_kde_plasma_window_management*, uint32_t) {},
          .stacking_order_changed = [](void*, org_kde_plasma_window_management*, wl_array*) {},
          .stacking_order_uuid_changed = [](void*, org_kde_plasma_window_management*,
                                            const char*) {},
          .window_with_uuid =
              [](void* data, org_kde_plasma_window_management* manager, uint32_t,
                 const char* uuid) {
                static_cast<Probe*>(data)->track(
                    org_kde_plasma_window_management_get_window_by_uuid(manager, uuid));
              },
      };
      org_kde_plasma_window_management_add_listener(manager_, &managerListener, this);
      // The announcements, then each window's state.
      wl_display_roundtrip(display_);
      wl_display_roundtrip(display_);
    }
  }
  ~Probe() {
    if (display_ == nullptr) return;
    for (const auto& [window, title] : titles_) org_kde_plasma_window_destroy(window);
    if (manager_ != nullptr) org_kde_plasma_window_management_destroy(manager_);
    if (fakeInput_ != nullptr) org_kde_kwin_fake_input_destroy(fakeInput_);
    if (seat_ != nullptr) wl_seat_destroy(seat_);
    wl_registry_destroy(registry_);
    wl_display_roundtrip(display_);
    wl_display_disconnect(display_);
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  bool ok() const { return display_ != nullptr && seat_ != nullptr; }
  bool roundtrip() { return wl_display_roundtrip(display_) >= 0; }
  org_kde_kwin_fake_input* fakeInput() const { return fakeInput_; }
  org_kde_plasma_window* windowTitled(const std::string& title) const {
    for (const auto& [window, known] : titles_) {
      if (known == title) return window;
    }
    return nullptr;
  }

 private:
  void track(org_kde_plasma_window* window) {
    titles_[window];
    static const org_kde_plasma_window_listener listener = {
        .title_changed =
            [](void* data, org_kde_plasma_window* window, const char* title) {
              static_cast<Probe*>(data)->titles_[window] = title;
            },
        .app_id_changed = [](void*, org_kde_plasma_window*, const char*) {},
        .state_changed = [](void*, org_kde_plasma_window*, uint32_t) {},
        .virtual_desktop_changed = [](void*, org_kde_plasma_window*, int32_t) {},
        .themed_icon_name_changed = [](void*, org_kde_plasma_window*, const char*) {},
        .unmapped =
            [](void* data, org_kde_plasma_window* window) {
              static_cast<Probe*>(data)->titles_.erase(window);
              org_kde_plasma_window_destroy(window);
            },
        .initial_state = [](void*, org_kde_plasma_window*) {},
        .parent_window = [](void*, org_kde_plasma_window*, org_kde_plasma_window*) {},
        .geometry = [](void*, org_kde_plasma_window*, int32_t, int32_t, uint32_t, uint32_t) {},
        .icon_changed = [](void*, org_kde_plasma_window*) {},
        .pid_changed = [](void*, org_kde_plasma_window*, uint32_t) {},
        .virtual_desktop_entered = [](void*, org_kde_plasma_window*, const char*) {},
        .virtual_desktop_left = [](void*, org_kde_plasma_window*, const char*) {},
        .application_menu = [](void*, org_kde_plasma_window*, const char*, const char*) {},
        .activity_entered = [](void*, org_kde_plasma_window*, const char*) {},
        .activity_left = [](void*, org_kde_plasma_window*, const char*) {},
        .resource_name_changed = [](void*, org_kde_plasma_window*, const char*) {},
    };
    org_kde_plasma_window_add_listener(window, &listener, this);
  }

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  org_kde_kwin_fake_input* fakeInput_ = nullptr;
  org_kde_plasma_window_management* manager_ = nullptr;
  std::map<org_kde_plasma_window*, std::string> titles_;
};

std::unique_ptr<KWinSession> KWinSession::start(std::string* whyNot,
                                                const InstalledEntries& installed) {
  const std::string program = pathOf("kwin_wayland");
  if (program.empty()) {
    *whyNot = "kwin_wayland is not installed";
    return nullptr;
  }
  if (!onPath("dbus-daemon")) {
    *whyNot = "dbus-daemon is not installed";
    return nullptr;
  }
  std::unique_ptr<KWinSession> session(new KWinSession);
  const auto& root = session->root_.path();
  session->runtimeDirectory_ = (root / "runtime").string();
  session->dataDirectory_ = (root / "data").string();
  for (const char* folder :
       {"data/applications", "kwin-data/applications", "runtime", "home", "config", "cache"}) {
    std::filesystem::create_directories(root / folder);
  }
  chmod(session->runtimeDirectory_.c_str(), 0700);
  // KWin grants its restricted interfaces to a client whose executable
  // (/proc/PID/exe) is the program of an installed entry's Exec line (it
  // reads both files through as well). The workspace under test and the
  // probes run in this very program, whose path is quoted in case of spaces.
  std::error_code error;
  const auto self = std::filesystem::canonical("/proc/self/exe", error);
  if (error) {
    *whyNot = "cannot tell this test program's path: " + error.message();
    return nullptr;
  }
  session->root_.write("kwin-data/applications/noeda-kwin-tests.desktop",
                       "[Desktop Entry]\nType=Application\nName=Noeda KWin tests\nExec=\"" +
                           self.string() +
                           "\"\nNoDisplay=true\n"
                           "X-KDE-Wayland-Interfaces=org_kde_plasma_window_management,"
                           "org_kde_kwin_fake_input\n");
  for (const auto& [name, contents] : installed) {
    session->root_.write("kwin-data/applications/" + name, contents);
  }
  // A window rule makes the panel's window skip the task bar, as the
  // desktop's own panels do.
  session->root_.write("config/kwinrulesrc",
                       std::string("[General]\ncount=1\nrules=panel\n\n[panel]\n"
                                   "Description=A panel\nwmclass=") +
                           kPanelAppID + "\nwmclassmatch=1\nskiptaskbar=true\nskiptaskbarrule=2\n");
  if (!session->startBus(whyNot) || !session->startKWin(program, whyNot)) return nullptr;
  return session;
}

KWinSession::KWinSession() = default;

KWinSession::~KWinSession() {
  clients_.clear();
  probe_.reset();
  kwin_.reset();
  bus_.reset();
}

Environment KWinSession::environment() const {
  return {{"XDG_RUNTIME_DIR", runtimeDirectory_},
          {"WAYLAND_DISPLAY", kSocket},
          {"DBUS_SESSION_BUS_ADDRESS", busAddress_},
          {"DISPLAY", ""},
          {"XDG_DATA_HOME", dataDirectory_}};
}

std::string KWinSession::socketPath() const { return runtimeDirectory_ + "/" + kSocket; }

std::string KWinSession::log() const { return kwin_ ? kwin_->output() : std::string(); }

bool KWinSession::startBus(std::string* whyNot) {
  bus_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                               "--address=unix:path=" + runtimeDirectory_ + "/bus",
                               "--print-address"},
      Environment{{"HOME", root_.string() + "/home"}});
  const auto address = bus_->firstLine(10s);
  if (!address) {
    *whyNot = "the private session bus did not start";
    return false;
  }
  busAddress_ = *address;
  return true;
}

bool KWinSession::startKWin(const std::string& program, std::string* whyNot) {
  // Debian's binary carries a file capability (CAP_SYS_RESOURCE) that a
  // container without it cannot grant, so exec fails; a copy has none.
  const auto copy = root_.path() / "kwin_wayland";
  std::error_code error;
  std::filesystem::copy_file(program, copy, error);
  if (error) {
    *whyNot = "cannot copy " + program + ": " + error.message();
    return false;
  }
  const std::string root = root_.string();
  // Its log goes to standard output, where the fixture keeps it.
  kwin_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", copy.string(),
                               "--virtual", "--socket", kSocket, "--no-lockscreen",
                               "--no-global-shortcuts", "--no-kactivities", "--width", "1280",
                               "--height", "800"},
      Environment{{"HOME", root + "/home"},
                  {"XDG_RUNTIME_DIR", runtimeDirectory_},
                  {"XDG_CONFIG_HOME", root + "/config"},
                  {"XDG_CACHE_HOME", root + "/cache"},
                  {"XDG_DATA_HOME", root + "/kwin-data"},
                  {"XDG_DATA_DIRS", root + "/kwin-data:/usr/local/share:/usr/share"},
                  {"DBUS_SESSION_BUS_ADDRESS", busAddress_},
                  // Not nested in whatever display the tests run under.
                  {"WAYLAND_DISPLAY", ""},
                  {"DISPLAY", ""},
                  {"QT_QPA_PLATFORM", ""},
                  // Drawing with the processor alone: no GL to find.
                  {"KWIN_COMPOSE", "Q"}});
  const bool ready = waitFor(
      [&] {
        if (kwin_->waitForExitWithin(0ms)) return true;
        if (access(socketPath().c_str(), F_OK) != 0) return false;
        probe_ = std::make_unique<Probe>(socketPath());
        return probe_->ok();
      },
      15s);
  if (!ready || kwin_->waitForExitWithin(0ms)) {
    *whyNot = "KWin did not come up: " + kwin_->output();
    return false;
  }
  return true;
}

void KWinSession::writeDesktopEntry(const std::string& id, const std::string& contents) {
  std::ofstream(dataDirectory_ + "/applications/" + id + ".desktop") << contents;
}

std::optional<pid_t> KWinSession::startClient(const std::string& appID, const std::string& title) {
  auto client = startTestWindow(appID, title, environment());
  if (!client) return std::nullopt;
  if (!waitFor([&] { return probe_->roundtrip() && probe_->windowTitled(title) != nullptr; }, 5s)) {
    return std::nullopt;
  }
  const pid_t pid = client->pid();
  clients_.push_back(std::move(client));
  return pid;
}

void KWinSession::stopClient(pid_t pid) {
  std::erase_if(clients_, [pid](const auto& client) { return client->pid() == pid; });
}

bool KWinSession::activate(const std::string& title) {
  if (!probe_->roundtrip()) return false;
  org_kde_plasma_window* window = probe_->windowTitled(title);
  if (window == nullptr) return false;
  org_kde_plasma_window_set_state(window, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE,
                                  ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE);
  return probe_->roundtrip();
}

bool KWinSession::movePointer() {
  if (probe_->fakeInput() == nullptr) return false;
  // KWin 5.27 grants every request; the reason is what a prompt would show.
  org_kde_kwin_fake_input_authenticate(probe_->fakeInput(), "Noeda tests", "idle time tests");
  org_kde_kwin_fake_input_pointer_motion(probe_->fakeInput(), wl_fixed_from_int(5),
                                         wl_fixed_from_int(5));
  return probe_->roundtrip();
}

}  // namespace noeda::test
