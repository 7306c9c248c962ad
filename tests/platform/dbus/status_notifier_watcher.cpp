#include "status_notifier_watcher.h"

#include <chrono>
#include <thread>

namespace noeda::test {

bool StatusNotifierWatcher::start() {
  using namespace std::chrono_literals;
  process_ = std::make_unique<ChildProcess>(std::vector<std::string>{program},
                                            Environment{{"DBUS_SESSION_BUS_ADDRESS", busAddress_}});
  if (!process_->started()) return false;
  // Its name may have an owner before its object answers; wait for the object.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto probe = runCommand(
        {"dbus-send", "--session", "--print-reply", "--dest=org.kde.StatusNotifierWatcher",
         "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties.Get",
         "string:org.kde.StatusNotifierWatcher", "string:ProtocolVersion"},
        {{"DBUS_SESSION_BUS_ADDRESS", busAddress_}});
    if (probe.exitStatus == 0) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

}  // namespace noeda::test
