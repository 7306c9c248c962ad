#pragma once

#include <QDBusConnection>

namespace noeda {

// Seconds since the last input from Mutter's idle monitor on the session
// bus (org.gnome.Mutter.IdleMonitor, which GNOME Shell runs). It counts any
// input: keys, pointer and touch alike, so every kind of event has the same
// idle time here. Only the monitor's name owner answers a call made to it.
class MutterIdleTime {
 public:
  explicit MutterIdleTime(QDBusConnection sessionBus);

  // 0 when the monitor cannot be asked, said in the debug log, so a missing
  // monitor never counts as a break.
  double seconds();

 private:
  QDBusConnection connection_;
};

}  // namespace noeda
