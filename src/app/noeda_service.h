#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <vector>

#include "app/program_status.h"
#include "runtime/change_batcher.h"
#include "runtime/subscription.h"

namespace noeda {

class AppDelegate;

// The running program on the session bus: owns com.noeda.Noeda, shows the
// day at /com/noeda/Noeda as the com.noeda.Noeda1 interface, and tells its
// property changes at most once a second. It is also the hand-over between
// copies: a second copy asks this one to toggle its dashboard. Exclusion is
// the instance lock's; the name is only the way to reach the copy holding it.
class NoedaService final : public QObject, protected QDBusContext {
  Q_OBJECT

 public:
  static constexpr const char* serviceName = "com.noeda.Noeda";
  static constexpr const char* objectPath = "/com/noeda/Noeda";
  static constexpr const char* interfaceName = "com.noeda.Noeda1";

  // Made once the delegate has launched, so its trackers exist; the
  // delegate outlives the service.
  explicit NoedaService(AppDelegate& delegate,
                        QDBusConnection connection = QDBusConnection::sessionBus());
  ~NoedaService() override;
  NoedaService(const NoedaService&) = delete;
  NoedaService& operator=(const NoedaService&) = delete;

  bool ownsName() const { return ownsName_; }

  ProgramStatus status() const;

  // The interface's methods; each refuses callers of another user.
  void toggleDashboard();
  void showPreferences();
  void quit();

 private:
  void watchChanges();
  void announceChanges();
  bool callerIsThisUser();

  AppDelegate& delegate_;
  QDBusConnection connection_;
  bool ownsName_ = false;
  // What the last PropertiesChanged told, so the next one carries only what
  // differs.
  ProgramStatus announced_;
  ChangeBatcher batcher_;
  std::vector<Subscription> subscriptions_;
};

// Asks the copy that owns the name to toggle its dashboard; false when no
// process of this user owns it or it did not answer.
bool askRunningCopyToToggleDashboard(QDBusConnection connection = QDBusConnection::sessionBus());

}  // namespace noeda
