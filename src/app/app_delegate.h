#pragma once

#include <QObject>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell_parts.h"
#include "model/status_item.h"
#include "platform/browser/found_browser.h"
#include "runtime/scheduler.h"
#include "runtime/subscription.h"

namespace noeda {

class ActivityMonitor;
class ApplicationIdentities;
class BrowserAITracker;
class BrowserBridge;
class Calendar;
class DayStore;
class ExportManager;
class FreedesktopNotificationCenter;
class InotifyChangeJournal;
class InstalledProgramWatch;
class NotificationManager;
class Pasteboard;
class PosixFileIdentityReader;
class PosixProcessRunner;
class ProcessHttpClient;
class QtSaveDialog;
class QtScheduler;
class RepositoryActivityMonitor;
class SessionContextEngine;
class ShellExtensionNotice;
class SocketBrowserBridge;
class SqliteDefaultsStore;
class StorageWatch;
class UpdateChecker;
class Workspace;
class XdgOpener;
class XdgPackageInstaller;

// The program's composition root: makes one of each long-lived service,
// hands each to its users, starts them in order and stops them in order.
// Main thread; needs a QApplication for as long as it lives.
class AppDelegate final : public QObject {
  Q_OBJECT

 public:
  // Makes the services: the scheduler, the defaults store, the day store,
  // notifications, the workspace, updates and exports. Starts nothing.
  explicit AppDelegate(ShellFactory makeShell = {});
  ~AppDelegate() override;
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  // Creates the trackers and the shell, binds the status item, starts the
  // trackers and the update checks, and on a first launch opens the popover.
  void applicationDidFinishLaunching();
  // Stops the trackers, the activity monitor first handing over its counted
  // time, and lets the hand-over reach the store. Runs once; later calls do
  // nothing.
  void applicationWillTerminate();
  // The desktop session is ending and may not wait for the program: the
  // activity monitor hands over what it counted and goes on counting.
  void commitCountedTime();
  // The installed program to start in this one's place once it has ended,
  // when an update replaced it on disk; main() starts it after the
  // single-instance lock is free.
  const std::optional<std::string>& programToRestartInto() const { return restartInto_; }

  void togglePopover(std::optional<ScreenPoint> at = std::nullopt);
  void showPreferences();
  // An entry of the status item's menu, by its id (StatusMenuID).
  void handleMenuEntry(const std::string& id);
  // Renders the status item again; for the shell when its host changed.
  void refreshStatusItem();

  Scheduler& scheduler();
  const Calendar& calendar() const;
  SqliteDefaultsStore& defaults();
  DayStore& store();
  NotificationManager& notifications();
  UpdateChecker& updateChecker();
  ExportManager& exportManager();
  // None before applicationDidFinishLaunching.
  ActivityMonitor* activityMonitor() { return monitor_.get(); }
  SessionContextEngine* contextEngine() { return context_.get(); }
  RepositoryActivityMonitor* repositoryMonitor() { return repositoryMonitor_.get(); }
  BrowserAITracker* browserTracker() { return browserTracker_.get(); }
  BrowserBridge& browserBridge();
  // The browsers found at start, each with its host manifest written.
  const std::vector<FoundBrowser>& browsers() const { return browsers_; }
  Pasteboard& pasteboard();

 Q_SIGNALS:
  // Once the services exist, then after every change to the defaults
  // store, whoever wrote it; always on the main thread.
  void settingsChanged();
  // The onboarding view is finished; the popover's root emits it.
  void noedaOnboardingComplete();

 private:
  void createTrackers();
  void bindStatusItem();
  void observeStatusItemHost();
  void renderTitleAndIcon();
  void renderMenu();
  void startTrackers();
  void observeWake();
  void registerLoginItem();
  void handleWake();
  void restartIntoInstalledProgram();
  bool statusItemShowsLabel() const;

  // Destroyed by hand, in the destructor's order.
  std::unique_ptr<Calendar> calendar_;
  std::unique_ptr<SqliteDefaultsStore> defaults_;
  std::unique_ptr<PosixProcessRunner> processes_;
  std::unique_ptr<QtScheduler> scheduler_;
  std::unique_ptr<FreedesktopNotificationCenter> notificationCenter_;
  std::unique_ptr<NotificationManager> notifications_;
  std::unique_ptr<ProcessHttpClient> http_;
  std::unique_ptr<XdgOpener> opener_;
  std::unique_ptr<XdgPackageInstaller> packageInstaller_;
  std::unique_ptr<PosixFileIdentityReader> fileIdentities_;
  std::unique_ptr<DayStore> store_;
  std::unique_ptr<ApplicationIdentities> identities_;
  std::unique_ptr<ShellExtensionNotice> shellExtensionNotice_;
  std::unique_ptr<Workspace> workspace_;
  std::unique_ptr<InotifyChangeJournal> journal_;
  std::unique_ptr<UpdateChecker> updates_;
  std::unique_ptr<InstalledProgramWatch> programWatch_;
  std::unique_ptr<QtSaveDialog> saveDialog_;
  std::unique_ptr<Pasteboard> pasteboard_;
  std::unique_ptr<ExportManager> exports_;
  std::unique_ptr<StorageWatch> storageWatch_;

  std::unique_ptr<SessionContextEngine> context_;
  std::unique_ptr<ActivityMonitor> monitor_;
  std::unique_ptr<RepositoryActivityMonitor> repositoryMonitor_;
  std::unique_ptr<SocketBrowserBridge> browserBridge_;
  std::unique_ptr<BrowserAITracker> browserTracker_;
  std::vector<FoundBrowser> browsers_;

  ShellFactory makeShell_;
  ShellParts shell_;

  Subscription settingsObserver_;
  std::vector<Subscription> statusBindings_;
  Subscription statusHostWatch_;
  Subscription wakeWatch_;
  Subscription clockWatch_;
  TaskHandle firstLaunchPopover_;
  bool launched_ = false;
  bool terminated_ = false;
  std::optional<std::string> programPath_;  // this executable, as it was at start
  std::optional<std::string> restartInto_;
};

}  // namespace noeda
