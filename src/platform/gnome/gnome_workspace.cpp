#include "platform/gnome/gnome_workspace.h"

#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

#include "runtime/log.h"

namespace noeda {
namespace {

const QString kShell = QStringLiteral("org.gnome.Shell");
const QString kPath = QStringLiteral("/com/noeda/ShellWindows");
const QString kInterface = QStringLiteral("com.noeda.ShellWindows1");

// What the shell answers for an object or interface nobody exported there.
bool meansNoExtension(const QDBusError& error) {
  return error.type() == QDBusError::UnknownObject || error.type() == QDBusError::UnknownMethod ||
         error.type() == QDBusError::UnknownInterface;
}

}  // namespace

GnomeWorkspace::GnomeWorkspace(QDBusConnection sessionBus, ApplicationIdentities& identities)
    : connection_(std::move(sessionBus)),
      identities_(identities),
      idleTime_(connection_),
      observers_(std::make_shared<ActivationObservers>()) {
  if (!connection_.isConnected()) {
    debugLog("gnome: no session bus, so no windows are seen");
    return;
  }
  for (const auto& member : {QStringLiteral("FocusChanged"), QStringLiteral("WindowsChanged")}) {
    const char* slot = member == QLatin1String("FocusChanged") ? SLOT(focusChanged(QDBusMessage))
                                                               : SLOT(windowsChanged(QDBusMessage));
    // Naming the service has the bus and QtDBus pass on only its owner's
    // signals; fromShell() also holds them to the owner that was checked.
    if (!connection_.connect(kShell, kPath, kInterface, member, this, slot)) {
      debugLog("gnome: cannot watch " + member.toStdString() + ": " +
               connection_.lastError().message().toStdString());
    }
  }
  shellWatcher_ = std::make_unique<QDBusServiceWatcher>(kShell, connection_,
                                                        QDBusServiceWatcher::WatchForOwnerChange);
  connect(shellWatcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
          &GnomeWorkspace::shellOwnerChanged);
  const auto owner = connection_.interface()->serviceOwner(kShell);
  if (owner.isValid()) adoptOwner(owner.value());
}

GnomeWorkspace::~GnomeWorkspace() { observers_->close(); }

void GnomeWorkspace::onExtensionMissing(std::function<void()> callback) {
  extensionMissing_ = std::move(callback);
  if (extension_ == Extension::missing && extensionMissing_) extensionMissing_();
}

void GnomeWorkspace::shellOwnerChanged(const QString&, const QString&, const QString& newOwner) {
  adoptOwner(newOwner);
}

void GnomeWorkspace::adoptOwner(const QString& owner) {
  shellOwner_.clear();
  extension_ = Extension::unknown;
  windows_.clear();
  setFocus(std::nullopt);
  if (owner.isEmpty()) return;
  // The session bus is the user's own, but a name is anyone's to take while
  // the shell is not running; another user's process is never the shell.
  const auto uid = connection_.interface()->serviceUid(owner);
  if (!uid.isValid() || uid.value() != static_cast<uint>(getuid())) {
    debugLog("gnome: org.gnome.Shell's owner " + owner.toStdString() +
             " is not this user's process, so it is not heard");
    return;
  }
  shellOwner_ = owner;
  // Asked of the unique name: a reply can only come from the checked owner.
  const QDBusMessage request =
      QDBusMessage::createMethodCall(owner, kPath, kInterface, QStringLiteral("GetState"));
  auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(request), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, owner](QDBusPendingCallWatcher* call) { stateArrived(call, owner); });
}

void GnomeWorkspace::stateArrived(QDBusPendingCallWatcher* call, const QString& owner) {
  call->deleteLater();
  if (owner != shellOwner_) return;  // a shell that has gone since
  const QDBusMessage reply = call->reply();
  if (reply.type() == QDBusMessage::ErrorMessage) {
    const QDBusError error(reply);
    debugLog("gnome: the shell gave no window state: " + error.message().toStdString());
    if (meansNoExtension(error)) {
      extension_ = Extension::missing;
      if (extensionMissing_) extensionMissing_();
    }
    return;
  }
  const auto arguments = reply.arguments();
  const auto focus = arguments.size() == 2 ? shellWindowFrom(arguments[0]) : std::nullopt;
  auto windows = arguments.size() == 2 ? shellWindowsFrom(arguments[1]) : std::nullopt;
  if (!focus || !windows) {
    debugLog("gnome: the shell's window state is not of the expected signature");
    return;
  }
  extension_ = Extension::present;
  windows_ = std::move(*windows);
  // Observers may have asked before the state came and heard of none: an
  // application in front now is news to them, unless it was the last one.
  setFocus(focus->none() ? std::nullopt : std::optional<ShellWindow>(*focus));
}

bool GnomeWorkspace::fromShell(const QDBusMessage& message) const {
  if (!shellOwner_.isEmpty() && message.service() == shellOwner_) return true;
  debugLog("gnome: a window report from " + message.service().toStdString() +
           ", not the checked shell, is dropped");
  return false;
}

void GnomeWorkspace::focusChanged(const QDBusMessage& message) {
  if (!fromShell(message)) return;
  const auto arguments = message.arguments();
  const auto window = arguments.size() == 1 ? shellWindowFrom(arguments[0]) : std::nullopt;
  if (!window) {
    debugLog("gnome: a focus report of the wrong signature is dropped");
    return;
  }
  extension_ = Extension::present;
  // An empty dictionary: no window has the focus (the overview, a closing
  // window); nothing came to the front.
  if (window->none()) {
    setFocus(std::nullopt);
    return;
  }
  setFocus(*window);
}

void GnomeWorkspace::windowsChanged(const QDBusMessage& message) {
  if (!fromShell(message)) return;
  const auto arguments = message.arguments();
  auto windows = arguments.size() == 1 ? shellWindowsFrom(arguments[0]) : std::nullopt;
  if (!windows) {
    debugLog("gnome: a window list of the wrong signature is dropped");
    return;
  }
  extension_ = Extension::present;
  windows_ = std::move(*windows);
}

void GnomeWorkspace::setFocus(std::optional<ShellWindow> window) {
  focus_ = std::move(window);
  if (!focus_) return;
  // The next real activation is compared with the application in front
  // before a moment without focus, as on X11.
  auto application = identify(*focus_);
  if (application == lastActivated_) return;
  lastActivated_ = application;
  observers_->notify(application);
}

RunningApplication GnomeWorkspace::identify(const ShellWindow& window) {
  RunningApplication application = identities_.identify(window.owner);
  if (window.appID.empty()) return application;
  // The shell matched the window to a desktop file of its own; where the
  // process and class found none, that file names the application.
  const bool found =
      application.bundleIdentifier && identities_.hasEntry(*application.bundleIdentifier);
  if (found) return application;
  std::string id = window.appID;
  if (id.ends_with(".desktop")) id.resize(id.size() - 8);
  if (!identities_.hasEntry(id)) return application;
  return identities_.identify(WindowOwner{std::nullopt, id, id});
}

std::optional<RunningApplication> GnomeWorkspace::frontmostApplication() {
  if (!focus_) return std::nullopt;
  return identify(*focus_);
}

std::vector<RunningApplication> GnomeWorkspace::runningApplications() {
  std::vector<RunningApplication> applications;
  for (const auto& window : windows_) {
    RunningApplication application = identify(window);
    if (std::find(applications.begin(), applications.end(), application) == applications.end()) {
      applications.push_back(std::move(application));
    }
  }
  return applications;
}

double GnomeWorkspace::secondsSinceLastEvent(InputEvent) { return idleTime_.seconds(); }

Subscription GnomeWorkspace::observeActivation(ActivationObserver observer) {
  return ActivationObservers::add(observers_, std::move(observer));
}

}  // namespace noeda
