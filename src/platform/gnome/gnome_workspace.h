#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/desktop/activation_observers.h"
#include "platform/desktop/application_identities.h"
#include "platform/gnome/mutter_idle_time.h"
#include "platform/gnome/shell_window.h"
#include "tracking/workspace.h"

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

namespace noeda {

// The workspace in a GNOME Shell session on Wayland, where no client sees
// another's windows: the focused window and the open ones come from Noeda's
// shell extension (its object on the connection that owns org.gnome.Shell),
// idle time from Mutter's idle monitor. The program may start before the
// shell, after it, or outlive a restart of it: whenever org.gnome.Shell gets
// an owner the state is read again, and signals are taken only from that
// owner, and only while it runs as this user.
//
// Construct, use and destroy it on the main thread; activations are
// delivered there, one per change of application.
class GnomeWorkspace final : public QObject, public Workspace {
  Q_OBJECT

 public:
  enum class Extension {
    unknown,  // no shell to ask, or no answer yet
    present,
    missing,  // the shell answers, but the extension is not enabled
  };

  // `identities` must outlive the workspace.
  GnomeWorkspace(QDBusConnection sessionBus, ApplicationIdentities& identities);
  ~GnomeWorkspace() override;

  std::optional<RunningApplication> frontmostApplication() override;
  std::vector<RunningApplication> runningApplications() override;
  // Mutter tells idle time for any input only: every kind gets the same.
  double secondsSinceLastEvent(InputEvent event) override;
  [[nodiscard]] Subscription observeActivation(ActivationObserver observer) override;

  Extension extension() const { return extension_; }
  // Called each time a shell answers without the extension: once a start of
  // the shell, so the caller decides how often to say so.
  void onExtensionMissing(std::function<void()> callback);

 private Q_SLOTS:
  void focusChanged(const QDBusMessage& message);
  void windowsChanged(const QDBusMessage& message);
  void shellOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

 private:
  void adoptOwner(const QString& owner);
  void stateArrived(QDBusPendingCallWatcher* call, const QString& owner);
  bool fromShell(const QDBusMessage& message) const;
  void setFocus(std::optional<ShellWindow> window);
  RunningApplication identify(const ShellWindow& window);

  QDBusConnection connection_;
  ApplicationIdentities& identities_;
  MutterIdleTime idleTime_;
  std::unique_ptr<QDBusServiceWatcher> shellWatcher_;
  // The unique name of the shell whose reports count; empty when none does.
  QString shellOwner_;
  Extension extension_ = Extension::unknown;
  std::function<void()> extensionMissing_;
  std::optional<ShellWindow> focus_;
  std::vector<ShellWindow> windows_;
  std::optional<RunningApplication> lastActivated_;
  std::shared_ptr<ActivationObservers> observers_;
};

}  // namespace noeda
