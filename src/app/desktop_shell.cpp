#include "app/desktop_shell.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QSocketNotifier>
#include <memory>
#include <string>
#include <utility>

#include "app/app_delegate.h"
#include "app/program_files.h"
#include "app/views_loader.h"
#include "platform/dbus/logind_sleep_watcher.h"
#include "platform/dbus/status_notifier_item.h"
#include "platform/dbus/status_notifier_item_registration.h"
#include "platform/desktop/autostart_login_item.h"
#include "platform/posix/clock_change_watcher.h"
#include "platform/qt/status_icon_theme.h"
#include "platform/qt/tray_icon_status_item.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "runtime/environment.h"
#include "runtime/log.h"
#include "ui/palette_table.h"

namespace noeda {

namespace {

// The panel's orange and red are the named colours of the light appearance:
// they signal, whatever the panel's own colours.
StatusIconColors panelColors() {
  const ui::Palette& palette = ui::lightPalette();
  return {palette.color(NamedColor::orange), palette.color(NamedColor::red)};
}

// KDE Plasma and Xfce show a StatusNotifierItem's icon and tooltip but not
// its label; the GNOME AppIndicator extension and MATE show the label.
bool desktopShowsItemLabels() {
  const std::string desktop(environmentVariable("XDG_CURRENT_DESKTOP").value_or(""));
  return desktop.find("KDE") == std::string::npos && desktop.find("XFCE") == std::string::npos;
}

std::unique_ptr<StatusItem> makeStatusNotifierItem(const QDBusConnection& bus) {
  return std::make_unique<StatusNotifierItem>(bus, panelColors(), statusIconThemeFolder());
}

// At login the program may start before the panel: the first watcher to
// appear gets the item, in place of the tray icon or nothing.
Subscription watchForStatusNotifierWatcher(ShellParts::StatusItemArrival arrived) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  auto watcher = std::make_shared<QDBusServiceWatcher>(
      QString::fromLatin1(StatusNotifierItemRegistration::watcherService), bus,
      QDBusServiceWatcher::WatchForRegistration);
  QObject::connect(watcher.get(), &QDBusServiceWatcher::serviceRegistered, watcher.get(),
                   [watcher = watcher.get(), bus, arrived = std::move(arrived)] {
                     debugLog("shell: a StatusNotifierWatcher appeared: the item moves to it");
                     // Once is enough: from now on the item follows the watcher itself.
                     watcher->disconnect();
                     arrived(makeStatusNotifierItem(bus), desktopShowsItemLabels);
                   });
  return Subscription([watcher]() mutable { watcher.reset(); });
}

// Ours on StatusNotifierItem where a watcher runs, the tray icon where there
// is only a tray, nothing where there is neither.
void addStatusItem(ShellParts& parts) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected() && StatusNotifierItem::watcherExists(bus)) {
    parts.statusItem = makeStatusNotifierItem(bus);
    parts.statusItemShowsLabel = desktopShowsItemLabels;
    debugLog("shell: status item on StatusNotifierItem");
    return;
  }
  if (TrayIconStatusItem::available()) {
    parts.statusItem = std::make_unique<TrayIconStatusItem>(panelColors());
    parts.statusItemShowsLabel = [] { return false; };
    debugLog("shell: status item on the system tray");
  } else {
    debugLog("shell: no StatusNotifierWatcher and no system tray: no status item");
  }
  if (bus.isConnected()) parts.observeStatusItemHost = watchForStatusNotifierWatcher;
}

// The windows come from the views' module, loaded on their first use.
void addWindows(ShellParts& parts, AppDelegate& delegate) {
  auto loader = std::make_unique<ViewsLoader>(delegate, *parts.loginItem,
                                              programFileCandidates(ViewsLoader::moduleFile));
  ViewsLoader* views = loader.get();
  parts.togglePopover = [views](std::optional<ScreenPoint> at) {
    if (ShellViews* shown = views->views()) shown->togglePopover(at);
  };
  parts.showPreferences = [views] {
    if (ShellViews* shown = views->views()) shown->showPreferences();
  };
  parts.objects.push_back(std::move(loader));
}

Subscription watchWake(std::function<void()> handler) {
  auto watcher =
      std::make_shared<LogindSleepWatcher>(QDBusConnection::systemBus(), std::move(handler));
  return Subscription([watcher]() mutable { watcher.reset(); });
}

Subscription watchClockChanges(std::function<void()> handler) {
  auto watcher = std::make_shared<ClockChangeWatcher>();
  if (watcher->fd() < 0) return Subscription();
  auto notifier = std::make_shared<QSocketNotifier>(watcher->fd(), QSocketNotifier::Read);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, [watcher, handler] {
    if (watcher->consumeChange()) handler();
  });
  // The notifier goes first: it holds the watcher's descriptor.
  return Subscription([watcher, notifier]() mutable {
    notifier.reset();
    watcher.reset();
  });
}

}  // namespace

ShellParts makeDesktopShell(AppDelegate& delegate) {
  ShellParts parts;
  addStatusItem(parts);
  parts.loginItem =
      std::make_unique<AutostartLoginItem>(QCoreApplication::applicationFilePath().toStdString());
  addWindows(parts, delegate);
  parts.observeWake = watchWake;
  parts.observeClockChange = watchClockChanges;
  return parts;
}

}  // namespace noeda
