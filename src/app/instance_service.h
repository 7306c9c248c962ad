#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <functional>

namespace noeda {

// The hand-over between copies of the program: the running copy owns
// com.noeda.Noeda on the session bus, and a second copy asks it to toggle
// the popover instead of starting. Exclusion is the instance lock's; this
// name is only the way to reach the copy that holds it.
class InstanceService final : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "com.noeda.Noeda")

 public:
  static constexpr const char* serviceName = "com.noeda.Noeda";
  static constexpr const char* objectPath = "/com/noeda/Noeda";
  static constexpr const char* interfaceName = "com.noeda.Noeda";

  // Owns the name when it is free; `toggle` runs on the main thread for
  // each call from a process of this user.
  InstanceService(std::function<void()> toggle,
                  QDBusConnection connection = QDBusConnection::sessionBus());
  ~InstanceService() override;

  bool ownsName() const { return ownsName_; }

 public Q_SLOTS:
  Q_SCRIPTABLE void TogglePopover();

 private:
  std::function<void()> toggle_;
  QDBusConnection connection_;
  bool ownsName_ = false;
};

// Asks the copy that owns the name to toggle its popover; false when no
// process of this user owns it or it did not answer.
bool askRunningCopyToTogglePopover(QDBusConnection connection = QDBusConnection::sessionBus());

}  // namespace noeda
