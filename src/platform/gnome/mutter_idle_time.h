#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

class QDBusMessage;
class QDBusPendingCall;
class QDBusServiceWatcher;

namespace noeda {

class NotifiedIdleTime;

// Seconds since the last input from Mutter's idle monitor on the session
// bus (org.gnome.Mutter.IdleMonitor, which GNOME Shell runs). It counts any
// input: keys, pointer and touch alike, so every kind of event has the same
// idle time here.
//
// Asking makes no call: the monitor is asked once for its idle time when it
// gets an owner, and then says itself when no input came for `resolution`
// (an idle watch) and when input comes again (a user-active watch, added
// while idle). Input closer to now than `resolution` reads as now. Signals
// count only from the monitor's current owner and only for the watches
// added here; a monitor that goes away reads 0 until another takes its
// name, which is followed in turn.
//
// Construct, use and destroy it on the main thread; the monitor's answers
// arrive there through the event loop.
class MutterIdleTime final : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kDefaultResolution = std::chrono::seconds(5);

  explicit MutterIdleTime(QDBusConnection sessionBus,
                          std::chrono::milliseconds resolution = kDefaultResolution);
  // Removes its watches from the monitor, without waiting for it.
  ~MutterIdleTime() override;
  MutterIdleTime(const MutterIdleTime&) = delete;
  MutterIdleTime& operator=(const MutterIdleTime&) = delete;

  // 0 while input came within the resolution, before the monitor has
  // answered, and without a monitor (said in the debug log), so a missing
  // monitor never counts as a break.
  double seconds() const;

 private Q_SLOTS:
  void watchFired(const QDBusMessage& message);
  void ownerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

 private:
  enum class Watch { idle, userActive };

  void adoptOwner(const QString& owner);
  void addWatch(Watch watch);
  void askIdleTime();
  void idleTimeArrived(const QDBusMessage& reply);
  void becameIdle();
  void removeWatches();
  // Calls `done` with the reply only if the owner asked is still the one.
  template <typename Done>
  void whenAnswered(const QDBusPendingCall& call, Done done);

  QDBusConnection connection_;
  std::unique_ptr<NotifiedIdleTime> idleTime_;
  std::unique_ptr<QDBusServiceWatcher> ownerWatcher_;
  // The unique name of the monitor whose signals count; empty when none.
  QString owner_;
  std::optional<uint32_t> idleWatch_;
  std::optional<uint32_t> userActiveWatch_;
  bool userActiveWatchPending_ = false;
  bool idle_ = false;
};

}  // namespace noeda
