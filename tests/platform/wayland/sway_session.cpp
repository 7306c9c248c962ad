#include "sway_session.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/wayland/test_window.h"
#include "wayland/wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace noeda::test {

namespace {

using namespace std::chrono_literals;

constexpr const char* kUser = "nobody";

// The first entry of the folder whose name starts with `prefix` and that
// is a socket.
std::string findSocket(const std::string& folder, const std::string& prefix) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && entry.is_socket(error)) return name;
  }
  return {};
}

}  // namespace

std::unique_ptr<SwaySession> SwaySession::start(std::string* whyNot) {
  for (const char* tool : {"sway", "swaymsg", "dbus-daemon"}) {
    if (!onPath(tool)) {
      *whyNot = std::string(tool) + " is not installed";
      return nullptr;
    }
  }
  // Sway refuses to run as root: a root test runs it as the unprivileged
  // user, anyone else as themselves.
  if (geteuid() == 0 && !onPath("setpriv")) {
    *whyNot = "setpriv is not installed";
    return nullptr;
  }
  const passwd* user = geteuid() == 0 ? getpwnam(kUser) : getpwuid(geteuid());
  if (user == nullptr) {
    *whyNot = std::string("there is no user ") + kUser;
    return nullptr;
  }
  std::unique_ptr<SwaySession> session(new SwaySession);
  session->switchUser_ = geteuid() == 0;
  session->userID_ = user->pw_uid;
  session->groupID_ = user->pw_gid;
  const auto& root = session->root_.path();
  session->runtimeDirectory_ = (root / "runtime").string();
  session->dataDirectory_ = (root / "data").string();
  std::filesystem::create_directories(session->dataDirectory_ + "/applications");
  std::filesystem::create_directories(session->runtimeDirectory_);
  std::filesystem::create_directories(root / "home");
  session->root_.write("sway.config", "xwayland disable\n");
  // The user must reach its folders through the session's root, and own
  // its runtime folder and home alone.
  chmod(root.c_str(), 0755);
  for (const auto& folder : {root / "runtime", root / "home"}) {
    if (chown(folder.c_str(), user->pw_uid, user->pw_gid) != 0) {
      *whyNot =
          "cannot give " + folder.string() + " to " + user->pw_name + ": " + std::strerror(errno);
      return nullptr;
    }
    chmod(folder.c_str(), 0700);
  }
  chmod((root / "sway.config").c_str(), 0644);
  if (!session->startBus(whyNot) || !session->startSway(whyNot)) return nullptr;
  return session;
}

SwaySession::~SwaySession() {
  clients_.clear();
  sway_.reset();
  bus_.reset();
}

std::vector<std::string> SwaySession::asUser(std::vector<std::string> argv) const {
  if (!switchUser_) return argv;
  std::vector<std::string> command = {"setpriv", "--reuid=" + std::to_string(userID_),
                                      "--regid=" + std::to_string(groupID_), "--clear-groups",
                                      "--"};
  command.insert(command.end(), argv.begin(), argv.end());
  return command;
}

Environment SwaySession::environment() const {
  return {{"XDG_RUNTIME_DIR", runtimeDirectory_},
          {"WAYLAND_DISPLAY", displayName_},
          {"SWAYSOCK", swaySocket_},
          {"DBUS_SESSION_BUS_ADDRESS", busAddress_},
          {"DISPLAY", ""},
          {"XDG_DATA_HOME", dataDirectory_}};
}

bool SwaySession::startBus(std::string* whyNot) {
  bus_ = std::make_unique<ChildProcess>(
      asUser({"dbus-daemon", "--session", "--nofork", "--nopidfile",
              "--address=unix:path=" + runtimeDirectory_ + "/bus", "--print-address"}),
      Environment{{"HOME", root_.string() + "/home"}});
  const auto address = bus_->firstLine(10s);
  if (!address) {
    *whyNot = "the private session bus did not start";
    return false;
  }
  busAddress_ = *address;
  return true;
}

bool SwaySession::startSway(std::string* whyNot) {
  // Not nested in whatever display the tests run under.
  sway_ = std::make_unique<ChildProcess>(asUser({"sway", "-c", root_.string() + "/sway.config"}),
                                         Environment{{"HOME", root_.string() + "/home"},
                                                     {"XDG_RUNTIME_DIR", runtimeDirectory_},
                                                     {"DBUS_SESSION_BUS_ADDRESS", busAddress_},
                                                     {"WAYLAND_DISPLAY", ""},
                                                     {"DISPLAY", ""},
                                                     {"WLR_BACKENDS", "headless"},
                                                     {"WLR_LIBINPUT_NO_DEVICES", "1"},
                                                     {"WLR_RENDERER", "pixman"}});
  const bool ready = waitFor(
      [&] {
        displayName_ = findSocket(runtimeDirectory_, "wayland-");
        const std::string ipc = findSocket(runtimeDirectory_, "sway-ipc.");
        if (displayName_.empty() || ipc.empty()) return false;
        swaySocket_ = runtimeDirectory_ + "/" + ipc;
        return runCommand({"swaymsg", "-t", "get_version"}, environment()).exitStatus == 0;
      },
      15s);
  if (!ready) *whyNot = "sway did not come up";
  return ready;
}

void SwaySession::writeDesktopEntry(const std::string& id, const std::string& contents) {
  std::ofstream(dataDirectory_ + "/applications/" + id + ".desktop") << contents;
}

std::optional<pid_t> SwaySession::startClient(const std::string& appID, const std::string& title) {
  auto client = startTestWindow(appID, title, environment());
  if (!client) return std::nullopt;
  const pid_t pid = client->pid();
  clients_.push_back(std::move(client));
  return pid;
}

void SwaySession::stopClient(pid_t pid) {
  std::erase_if(clients_, [pid](const auto& client) { return client->pid() == pid; });
}

bool SwaySession::swaymsg(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {"swaymsg"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return runCommand(command, environment()).exitStatus == 0;
}

bool SwaySession::focus(const std::string& appID) {
  return swaymsg({"[app_id=\"" + appID + "\"]", "focus"});
}

std::string SwaySession::socketPath() const { return runtimeDirectory_ + "/" + displayName_; }

bool SwaySession::movePointer() {
  wl_display* display = wl_display_connect(socketPath().c_str());
  if (display == nullptr) return false;
  struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
  } globals;
  const wl_registry_listener listener = {
      [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
        auto* found = static_cast<Globals*>(data);
        if (std::strcmp(interface, wl_seat_interface.name) == 0 && found->seat == nullptr) {
          found->seat =
              static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
          found->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
              wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
        }
      },
      [](void*, wl_registry*, uint32_t) {},
  };
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, &globals);
  wl_display_roundtrip(display);
  bool moved = false;
  if (globals.seat != nullptr && globals.manager != nullptr) {
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    zwlr_virtual_pointer_v1_motion(pointer, static_cast<uint32_t>(now.count()),
                                   wl_fixed_from_int(5), wl_fixed_from_int(5));
    zwlr_virtual_pointer_v1_frame(pointer);
    moved = wl_display_roundtrip(display) >= 0;
    zwlr_virtual_pointer_v1_destroy(pointer);
  }
  if (globals.manager != nullptr) zwlr_virtual_pointer_manager_v1_destroy(globals.manager);
  if (globals.seat != nullptr) wl_seat_destroy(globals.seat);
  wl_registry_destroy(registry);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return moved;
}

}  // namespace noeda::test
