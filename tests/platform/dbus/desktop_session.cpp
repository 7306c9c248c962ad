#include "desktop_session.h"

#include <thread>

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

// Long timeouts, so every notification stays on screen during a test.
constexpr const char* kServerConfig = R"([global]
  font = Monospace 8
  idle_threshold = 0
[urgency_low]
  timeout = 0
[urgency_normal]
  timeout = 0
[urgency_critical]
  timeout = 0
)";

std::string field(const std::string& block, const std::string& name) {
  const std::string start = "\t" + name + ": '";
  const auto begin = block.find(start);
  if (begin == std::string::npos) return {};
  const auto from = begin + start.size();
  const auto end = block.find("'\n\t", from);
  return block.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

}  // namespace

std::optional<std::string> DesktopSession::missingProgram() {
  for (const char* program : {"dbus-daemon", "dbus-monitor", "dbus-send", "Xvfb", "dunst"}) {
    if (!onPath(program)) return program;
  }
  return std::nullopt;
}

DesktopSession::DesktopSession() {
  std::string config = kBusConfig;
  config.replace(config.find("@FOLDER@"), 8, folder_.string());
  writeFile(folder_.path() / "bus.conf", config);
  writeFile(folder_.path() / "dunstrc", kServerConfig);

  bus_ = std::make_unique<ChildProcess>(std::vector<std::string>{
      "dbus-daemon", "--config-file=" + (folder_.path() / "bus.conf").string(), "--nofork",
      "--print-address"});
  display_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"Xvfb", "-displayfd", "1", "-nolisten", "tcp"});
  const auto address = bus_->firstLine(10s);
  const auto display = display_->firstLine(10s);
  if (!address || !display) return;
  busAddress_ = *address;
  displayName_ = ":" + *display;
}

DesktopSession::~DesktopSession() {
  monitor_.reset();
  server_.reset();
  display_.reset();
  bus_.reset();
}

bool DesktopSession::startNotificationServer() {
  server_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"dunst", "-config", (folder_.path() / "dunstrc").string(), "-print"},
      std::map<std::string, std::string>{{"DISPLAY", displayName_},
                                         {"DBUS_SESSION_BUS_ADDRESS", busAddress_},
                                         {"HOME", folder_.string()},
                                         {"XDG_CONFIG_HOME", folder_.string()}});
  if (!server_->started()) return false;
  // The server owns its name once it answers; dbus-send waits for the reply.
  for (int attempt = 0; attempt < 100; ++attempt) {
    ChildProcess probe(
        {"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.Notifications",
         "/org/freedesktop/Notifications", "org.freedesktop.Notifications.GetServerInformation"},
        {{"DBUS_SESSION_BUS_ADDRESS", busAddress_}});
    if (probe.waitForExit() == 0) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

void DesktopSession::stopNotificationServer() { server_.reset(); }

std::vector<ShownNotification> DesktopSession::shown() const {
  std::vector<ShownNotification> out;
  if (!server_) return out;
  const std::string text = server_->output();
  std::size_t from = 0;
  for (;;) {
    const auto begin = text.find("{\n", from);
    if (begin == std::string::npos) break;
    const auto end = text.find("\n}", begin);
    if (end == std::string::npos) break;
    const std::string block = text.substr(begin, end - begin + 1);
    ShownNotification notification{field(block, "summary"), field(block, "body"), 0};
    if (const auto id = block.find("\tid: "); id != std::string::npos) {
      notification.id = static_cast<unsigned>(std::stoul(block.substr(id + 5)));
    }
    out.push_back(notification);
    from = end + 2;
  }
  return out;
}

bool DesktopSession::startMonitor() {
  monitor_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"dbus-monitor", "--address", busAddress_,
                               "interface='org.freedesktop.Notifications',member='Notify'"});
  // It reports its own name first, once it is monitoring.
  return monitor_->firstLine(10s).has_value();
}

std::string DesktopSession::monitorOutput() const { return monitor_ ? monitor_->output() : ""; }

}  // namespace noeda::test
