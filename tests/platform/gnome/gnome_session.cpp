#include "gnome_session.h"

#include <sys/stat.h>

#include <filesystem>
#include <thread>

#include "support/wayland/test_window.h"

namespace noeda::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kBusConfig = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=@FOLDER@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// GSettings' keyfile backend, read by the shell at start. The welcome
// dialog of a first start is declined, so it takes no focus.
constexpr const char* kSettingsWithExtension = R"([org/gnome/shell]
enabled-extensions=['noeda@noeda.com']
welcome-dialog-last-shown-version='999'
)";
constexpr const char* kSettings = R"([org/gnome/shell]
welcome-dialog-last-shown-version='999'
)";

std::unique_ptr<ChildProcess> startBus(const std::filesystem::path& config, std::string& address) {
  auto bus = std::make_unique<ChildProcess>(std::vector<std::string>{
      "dbus-daemon", "--config-file=" + config.string(), "--nofork", "--print-address"});
  if (const auto line = bus->firstLine(10s)) address = *line;
  return bus;
}

}  // namespace

std::optional<std::string> GnomeSession::missingProgram(Compositor compositor) {
  const char* server = compositor == Compositor::shell ? "gnome-shell" : "mutter";
  for (const char* program : {"dbus-daemon", "dbus-send", server}) {
    if (!onPath(program)) return program;
  }
  return std::nullopt;
}

GnomeSession::GnomeSession(Options options) : options_(options) {
  const auto root = folder_.path();
  std::string config = kBusConfig;
  config.replace(config.find("@FOLDER@"), 8, root.string());
  writeFile(root / "bus.conf", config);
  for (const char* sub : {"run", "home", "data", "config"}) {
    std::filesystem::create_directories(root / sub);
  }
  ::chmod((root / "run").c_str(), 0700);
  folder_.write(
      "config/glib-2.0/settings/keyfile",
      options_.withExtension && options_.enableExtension ? kSettingsWithExtension : kSettings);
  if (options_.withExtension) {
    const std::filesystem::path extension = NOEDA_GNOME_SHELL_EXTENSION_DIR;
    const auto target = root / "data/gnome-shell/extensions" / extension.filename();
    std::filesystem::create_directories(target);
    std::filesystem::copy(extension, target, std::filesystem::copy_options::recursive);
  }

  sessionBus_ = startBus(root / "bus.conf", busAddress_);
  systemBus_ = startBus(root / "bus.conf", systemBusAddress_);
  if (busAddress_.empty() || systemBusAddress_.empty()) return;
  environment_ = {{"DBUS_SESSION_BUS_ADDRESS", busAddress_},
                  {"DBUS_SYSTEM_BUS_ADDRESS", systemBusAddress_},
                  {"XDG_RUNTIME_DIR", (root / "run").string()},
                  {"HOME", (root / "home").string()},
                  {"XDG_DATA_HOME", (root / "data").string()},
                  {"XDG_CONFIG_HOME", (root / "config").string()},
                  {"XDG_CACHE_HOME", (root / "home/.cache").string()},
                  {"GSETTINGS_BACKEND", "keyfile"},
                  {"WAYLAND_DISPLAY", ""},
                  {"DISPLAY", ""},
                  {"XDG_SESSION_TYPE", ""},
                  {"XDG_CURRENT_DESKTOP", ""}};
  if (options_.startNow) startCompositor();
}

bool GnomeSession::startCompositor() {
  if (!busesReady()) return false;
  stopCompositor();
  const auto root = folder_.path();
  environment_["WAYLAND_DISPLAY"] = "";
  const bool shell = options_.compositor == Compositor::shell;
  // Its log goes to standard output, which the fixture keeps.
  compositor_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"sh", "-c", "exec \"$0\" \"$@\" 2>&1",
                               shell ? "gnome-shell" : "mutter", "--headless", "--wayland",
                               "--no-x11", "--virtual-monitor", "1280x800"},
      environment_);
  if (!waitForName(shell ? "org.gnome.Shell" : "org.gnome.Mutter.IdleMonitor", 30s)) return false;
  if (shell && !closeOverview()) return false;
  environment_["WAYLAND_DISPLAY"] = "wayland-0";
  ready_ = std::filesystem::exists(root / "run/wayland-0");
  return ready_;
}

void GnomeSession::stopCompositor() {
  ready_ = false;
  compositor_.reset();
}

GnomeSession::~GnomeSession() {
  compositor_.reset();
  systemBus_.reset();
  sessionBus_.reset();
}

std::string GnomeSession::log() const { return compositor_ ? compositor_->output() : ""; }

bool GnomeSession::waitForName(const std::string& name, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    const auto probe =
        runCommand({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                    "/org/freedesktop/DBus", "org.freedesktop.DBus.GetNameOwner", "string:" + name},
                   environment_);
    if (probe.exitStatus == 0) return true;
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

// The shell opens the overview once its start-up animation is over, and a
// new window gets no focus there: the overview is awaited, then closed.
bool GnomeSession::closeOverview() {
  const auto property = [](const char* method) {
    return std::vector<std::string>{"dbus-send",
                                    "--session",
                                    "--print-reply",
                                    "--dest=org.gnome.Shell",
                                    "/org/gnome/Shell",
                                    std::string("org.freedesktop.DBus.Properties.") + method,
                                    "string:org.gnome.Shell",
                                    "string:OverviewActive"};
  };
  auto set = property("Set");
  set.push_back("variant:boolean:false");
  const auto active = [&] {
    const auto state = runCommand(property("Get"), environment_);
    return state.exitStatus == 0 && state.output.find("boolean true") != std::string::npos;
  };
  auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!active()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(100ms);
  }
  deadline = std::chrono::steady_clock::now() + 20s;
  while (active()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    runCommand(set, environment_);
    std::this_thread::sleep_for(100ms);
  }
  // The property turns false as the overview starts to leave; its
  // animation out takes a moment more.
  std::this_thread::sleep_for(1s);
  return true;
}

std::unique_ptr<ChildProcess> GnomeSession::openWindow(const std::string& appID,
                                                       const std::string& title) {
  return startTestWindow(appID, title, environment_);
}

}  // namespace noeda::test
