#pragma once

#include <QDBusConnection>
#include <QObject>
#include <functional>

namespace noeda {

// Tells when the machine woke from suspend: logind's PrepareForSleep(false)
// on the system bus. The program's timers run on the monotonic clock, which
// stops during suspend, so whoever holds a wall-clock deadline re-arms it
// here. Only the current owner of org.freedesktop.login1 is heard, so no
// other client on the bus can fake a wake.
//
// Construct and destroy it on the main thread; `onWake` runs there.
class LogindSleepWatcher final : public QObject {
  Q_OBJECT

 public:
  // `systemBus`: the system bus in the program, a private bus in tests.
  // Without a connected bus it logs that and never calls `onWake`.
  LogindSleepWatcher(QDBusConnection systemBus, std::function<void()> onWake);

 private Q_SLOTS:
  void prepareForSleep(bool goingToSleep);

 private:
  QDBusConnection connection_;
  std::function<void()> onWake_;
};

}  // namespace noeda
