#include "app/app_delegate.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QMetaObject>
#include <utility>

#include "alerts/installed_program_watch.h"
#include "alerts/notification_manager.h"
#include "alerts/update_checker.h"
#include "alerts/update_site.h"
#include "app/hidden_item_notice.h"
#include "app/pasteboard_choice.h"
#include "app/program_files.h"
#include "app/session_workspace.h"
#include "app/shell_extension_notice.h"
#include "app/status_appearance.h"
#include "app/status_menu.h"
#include "app/storage_watch.h"
#include "model/app_preferences.h"
#include "platform/browser/bridge_names.h"
#include "platform/browser/host_registration.h"
#include "platform/browser/socket_browser_bridge.h"
#include "platform/dbus/freedesktop_notification_center.h"
#include "platform/desktop/application_identities.h"
#include "platform/fetch/process_http_client.h"
#include "platform/inotify/inotify_change_journal.h"
#include "platform/posix/downloads_folder.h"
#include "platform/posix/find_executable.h"
#include "platform/posix/home_folder.h"
#include "platform/posix/posix_file_identity.h"
#include "platform/posix/posix_process_runner.h"
#include "platform/posix/xdg_opener.h"
#include "platform/posix/xdg_package_installer.h"
#include "platform/qt/qt_save_dialog.h"
#include "platform/qt/qt_scheduler.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "runtime/calendar.h"
#include "runtime/log.h"
#include "store/day_store.h"
#include "store/demo_data.h"
#include "store/export_manager.h"
#include "tracking/activity_monitor.h"
#include "tracking/browser_ai_tracker.h"
#include "tracking/repository_activity_monitor.h"
#include "tracking/saved_file_kind.h"
#include "tracking/session_context_engine.h"

namespace noeda {
namespace {

constexpr Seconds kFirstLaunchPopoverDelay{0.5};
constexpr double kUpdateCheckIntervalHours = 1.0;

InotifyChangeJournal::Options homeJournal(const std::string& home) {
  InotifyChangeJournal::Options options;
  options.root = home;
  options.skippedFolderNames.assign(skipParts.begin(), skipParts.end());
  return options;
}

}  // namespace

AppDelegate::AppDelegate(ShellFactory makeShell) : makeShell_(std::move(makeShell)) {
  calendar_ = std::make_unique<Calendar>(Calendar::fromEnvironment());
  defaults_ = std::make_unique<SqliteDefaultsStore>();
  processes_ = std::make_unique<PosixProcessRunner>();
  scheduler_ = std::make_unique<QtScheduler>();
  notificationCenter_ =
      std::make_unique<FreedesktopNotificationCenter>(*scheduler_, *calendar_, *defaults_);
  notifications_ = std::make_unique<NotificationManager>(*notificationCenter_, *defaults_,
                                                         *scheduler_, *calendar_);
  // HTTPS runs in a helper started for each exchange: libcurl and its TLS
  // stack would hold megabytes all day for a check made once a day.
  http_ = std::make_unique<ProcessHttpClient>(*scheduler_, programFile("noeda-fetch"));
  opener_ = std::make_unique<XdgOpener>(*scheduler_, *processes_,
                                        findExecutable("/usr/bin/xdg-open", "xdg-open"));
  // A screenshot run that died before its clean-up left the demo's days in
  // the user's place: they go back before the store reads today.
  restoreLeftoverDemoBackup(*defaults_, *calendar_, scheduler_->now());
  store_ = std::make_unique<DayStore>(*scheduler_, *defaults_, *calendar_, *notifications_);
  ApplicationIdentities::Options identityOptions;
  identityOptions.ownProcessID = static_cast<int>(::getpid());
  identities_ = std::make_unique<ApplicationIdentities>(std::move(identityOptions));
  shellExtensionNotice_ = std::make_unique<ShellExtensionNotice>(*notificationCenter_);
  workspace_ = openSessionWorkspace(*scheduler_, *identities_, [this] {
                 shellExtensionNotice_->extensionMissing();
               }).workspace;
  journal_ = std::make_unique<InotifyChangeJournal>(homeJournal(homeFolder().value_or("")));
  packageInstaller_ = std::make_unique<XdgPackageInstaller>(
      *processes_, findExecutable("/usr/bin/xdg-mime", "xdg-mime"),
      findExecutable("/usr/bin/xdg-open", "xdg-open"));
  fileIdentities_ = std::make_unique<PosixFileIdentityReader>();
  updates_ = std::make_unique<UpdateChecker>(
      *scheduler_, *http_, *packageInstaller_, updateAddresses(updateSite(*defaults_)),
      downloadsFolder().value_or(""), [](std::string_view line) { systemLog(line); });
  // The package manager replaces a running program in place; quitting when
  // the package opens would only stop the counting.
  programPath_ = runningExecutablePath();
  programWatch_ = std::make_unique<InstalledProgramWatch>(
      *scheduler_, updates_->packageOpened, *fileIdentities_, programPath_,
      [this] { restartIntoInstalledProgram(); });
  saveDialog_ = std::make_unique<QtSaveDialog>();
  // On Wayland a program without a focused window cannot set the clipboard
  // through Qt; the menu's "Copy Summary" goes through the compositor.
  pasteboard_ = makePasteboardAtFirstCopy(*scheduler_, *processes_, QDBusConnection::sessionBus());
  exports_ = std::make_unique<ExportManager>(*scheduler_, *store_, *defaults_, *calendar_,
                                             *saveDialog_, *pasteboard_);
  // The tool tip says whether today's count is being saved.
  storageWatch_ = std::make_unique<StorageWatch>(*scheduler_, *defaults_, *notificationCenter_,
                                                 [this] { refreshStatusItem(); });

  // The store tells on the writer's thread; a queued call brings it here,
  // and goes nowhere once the delegate is gone.
  settingsObserver_ = defaults_->observeChanges([this](std::string_view) {
    QMetaObject::invokeMethod(this, &AppDelegate::settingsChanged, Qt::QueuedConnection);
  });
  connect(this, &AppDelegate::settingsChanged, this, &AppDelegate::refreshStatusItem);
}

AppDelegate::~AppDelegate() {
  applicationWillTerminate();
  firstLaunchPopover_.cancel();
  wakeWatch_.reset();
  clockWatch_.reset();
  statusHostWatch_.reset();
  statusBindings_.clear();
  settingsObserver_.reset();
  // The shell shows the services, so it goes first. Then whatever holds
  // timers or queues; the scheduler then joins its workers, whose tasks may
  // still reach the defaults, the notifications, the network and processes,
  // so those go after it.
  shell_ = ShellParts{};
  storageWatch_.reset();
  browserTracker_.reset();
  browserBridge_.reset();
  repositoryMonitor_.reset();
  monitor_.reset();
  context_.reset();
  exports_.reset();
  pasteboard_.reset();
  saveDialog_.reset();
  programWatch_.reset();
  updates_.reset();
  journal_.reset();
  workspace_.reset();
  shellExtensionNotice_.reset();
  identities_.reset();
  store_.reset();
  scheduler_.reset();
  opener_.reset();
  packageInstaller_.reset();
  fileIdentities_.reset();
  http_.reset();
  notifications_.reset();
  notificationCenter_.reset();
  processes_.reset();
  defaults_.reset();
  calendar_.reset();
}

void AppDelegate::applicationDidFinishLaunching() {
  if (launched_) return;
  launched_ = true;
  createTrackers();
  // The application menu of other desktops has no place here: the one
  // "Preferences…" entry lives in the status item's menu with its shortcut.
  if (makeShell_) shell_ = makeShell_(*this);
  // Without any panel item nothing would show that Noeda runs.
  if (makeShell_ && !shell_.statusItem) notificationCenter_->add(hiddenItemNotice());
  bindStatusItem();
  observeStatusItemHost();
  startTrackers();
  observeWake();
  registerLoginItem();
  updates_->startPeriodicChecks(kUpdateCheckIntervalHours);
  if (!AppPreferences::hasLaunched(*defaults_)) {
    firstLaunchPopover_ =
        scheduler_->schedule(kFirstLaunchPopoverDelay, [this] { togglePopover(); });
  }
  storageWatch_->start();
}

void AppDelegate::applicationWillTerminate() {
  if (!launched_ || terminated_) return;
  terminated_ = true;
  monitor_->stop();
  repositoryMonitor_->stop();
  context_->stop();
  browserTracker_->stop();
  // The hand-over reaches the ledger through the main queue; the event loop
  // may have run for the last time, so deliver it now.
  QCoreApplication::sendPostedEvents();
}

void AppDelegate::commitCountedTime() {
  if (!launched_ || terminated_) return;
  monitor_->stop();
  monitor_->start();
  QCoreApplication::sendPostedEvents();
}

void AppDelegate::restartIntoInstalledProgram() {
  // An orderly quit: the counted time is handed over and stored, the
  // database closed and the bus names given up before the new program runs.
  restartInto_ = programPath_;
  scheduler_->quit();
}

BrowserBridge& AppDelegate::browserBridge() { return *browserBridge_; }

Pasteboard& AppDelegate::pasteboard() { return *pasteboard_; }

void AppDelegate::createTrackers() {
  context_ = std::make_unique<SessionContextEngine>(*scheduler_, *workspace_, *defaults_, *store_,
                                                    *notifications_);
  monitor_ = std::make_unique<ActivityMonitor>(*scheduler_, *workspace_, *defaults_, *store_,
                                               context_->mode, *processes_,
                                               findExecutable("/usr/bin/pgrep", "pgrep"));
  repositoryMonitor_ = std::make_unique<RepositoryActivityMonitor>(
      *scheduler_, *store_, context_->mode, *journal_, *processes_,
      findExecutable("/usr/bin/git", "git"));
  // Written before the views exist, so the welcome can already tell which
  // browsers have the extension connected.
  browsers_ = registerHostWithInstalledBrowsers(
      programFile("noeda-browser-host"),
      [this](std::string_view id) { return identities_->hasEntry(id); });
  // The hosts the browsers start report their tabs over a socket; a host
  // counts for the browser that is its parent, named as the workspace names
  // that browser's windows.
  browserBridge_ = std::make_unique<SocketBrowserBridge>(
      browserBridgeSocketPath(), [this](pid_t browser) -> std::optional<std::string> {
        return identities_->identify(WindowOwner{static_cast<int>(browser), {}, {}})
            .bundleIdentifier;
      });
  browserTracker_ = std::make_unique<BrowserAITracker>(
      *scheduler_, *store_, *defaults_, *workspace_, *browserBridge_,
      [this](std::function<void()> handler) {
        const QMetaObject::Connection connection =
            connect(this, &AppDelegate::noedaOnboardingComplete, this, std::move(handler));
        return Subscription([connection] { QObject::disconnect(connection); });
      });
}

void AppDelegate::startTrackers() {
  monitor_->start();
  repositoryMonitor_->start();
  context_->start();
  if (!browserBridge_->start()) debugLog("browser bridge: not listening; no browser is read");
  browserTracker_->start();
}

void AppDelegate::bindStatusItem() {
  if (!shell_.statusItem) return;
  StatusItem::Handlers handlers;
  handlers.activate = [this](std::optional<ScreenPoint> at) { togglePopover(at); };
  handlers.menuAboutToShow = [this] {
    // The menu shows what is known now; the answer shows next time.
    updates_->checkForUpdates();
    renderMenu();
  };
  handlers.menuEntryChosen = [this](const std::string& id) { handleMenuEntry(id); };
  shell_.statusItem->setHandlers(std::move(handlers));

  const auto title = [this](const auto&) { renderTitleAndIcon(); };
  const auto menu = [this](const auto&) { renderMenu(); };
  // The label is text only, without the activity's symbol, so the current
  // type and rate change nothing it shows.
  statusBindings_.push_back(store_->totalWeighted.subscribe(title));
  statusBindings_.push_back(updates_->updateAvailable.subscribe(menu));
  statusBindings_.push_back(updates_->latestVersion.subscribe(menu));
  refreshStatusItem();
}

void AppDelegate::observeStatusItemHost() {
  if (!shell_.observeStatusItemHost) return;
  statusHostWatch_ = shell_.observeStatusItemHost(
      [this](std::unique_ptr<StatusItem> item, std::function<bool()> showsLabel) {
        statusBindings_.clear();
        shell_.statusItem = std::move(item);
        shell_.statusItemShowsLabel = std::move(showsLabel);
        bindStatusItem();
      });
}

void AppDelegate::refreshStatusItem() {
  renderTitleAndIcon();
  renderMenu();
}

bool AppDelegate::statusItemShowsLabel() const {
  return !shell_.statusItemShowsLabel || shell_.statusItemShowsLabel();
}

void AppDelegate::renderTitleAndIcon() {
  StatusItem* item = shell_.statusItem.get();
  if (item == nullptr) return;
  const MenuBarDisplay display = AppPreferences::menuBarDisplay(*defaults_);
  const std::int64_t total = store_->totalWeighted;
  const double saturation = store_->contextSaturation();
  item->setLabel(statusLabel(total, display));
  item->setIcon(statusIcon(display, saturation, statusItemShowsLabel()));
  const StatusToolTip tip = statusToolTip(total, saturation, !defaults_->isPersistent());
  item->setToolTip(tip.title, tip.body);
}

void AppDelegate::renderMenu() {
  StatusItem* item = shell_.statusItem.get();
  if (item == nullptr) return;
  std::optional<std::string> update;
  if (updates_->updateAvailable.get()) update = updates_->latestVersion.get();
  item->setMenu(statusMenu(update));
}

void AppDelegate::togglePopover(std::optional<ScreenPoint> at) {
  if (shell_.togglePopover) {
    shell_.togglePopover(at);
  } else {
    debugLog("popover: none yet");
  }
}

void AppDelegate::showPreferences() {
  if (shell_.showPreferences) {
    shell_.showPreferences();
  } else {
    debugLog("preferences: none yet");
  }
}

void AppDelegate::handleMenuEntry(const std::string& id) {
  if (id == StatusMenuID::update) {
    updates_->downloadAndOpenUpdate([](bool) {});
  } else if (id == StatusMenuID::dashboard) {
    togglePopover();
  } else if (id == StatusMenuID::preferences) {
    showPreferences();
  } else if (id == StatusMenuID::copySummary) {
    exports_->copyMarkdownSummary();
  } else if (id == StatusMenuID::exportCSV) {
    exports_->exportCSV();
  } else if (id == StatusMenuID::resetToday) {
    store_->resetForDebug();
  } else if (id == StatusMenuID::feedback) {
    opener_->open(updateSite(*defaults_) + "/feedback");
  } else if (id == StatusMenuID::quit) {
    scheduler_->quit();
  } else {
    debugLog("status menu: unknown entry " + id);
  }
}

void AppDelegate::observeWake() {
  const auto handler = [this] { handleWake(); };
  if (shell_.observeWake) wakeWatch_ = shell_.observeWake(handler);
  if (shell_.observeClockChange) clockWatch_ = shell_.observeClockChange(handler);
}

void AppDelegate::handleWake() {
  // Timers run on a clock that stops in suspend: wall-clock deadlines are
  // measured again.
  store_->handleWake();
  notificationCenter_->rearm();
}

void AppDelegate::registerLoginItem() {
  LoginItem* item = shell_.loginItem.get();
  // Only a first start registers: an entry the user switched off (from the
  // preferences or the desktop's own start-up settings) stays off.
  if (item == nullptr || item->hasEntry() || item->status() != LoginItemStatus::notRegistered) {
    return;
  }
  if (const std::string error = item->registerItem(); !error.empty()) {
    debugLog("login item: " + error);
  }
}

Scheduler& AppDelegate::scheduler() { return *scheduler_; }
const Calendar& AppDelegate::calendar() const { return *calendar_; }
SqliteDefaultsStore& AppDelegate::defaults() { return *defaults_; }
DayStore& AppDelegate::store() { return *store_; }
NotificationManager& AppDelegate::notifications() { return *notifications_; }
UpdateChecker& AppDelegate::updateChecker() { return *updates_; }
ExportManager& AppDelegate::exportManager() { return *exports_; }

}  // namespace noeda
