#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "model/login_item.h"
#include "model/status_item.h"
#include "runtime/subscription.h"

namespace noeda {

class AppDelegate;

// What the desktop shell adds to the program: the panel item, the popover,
// the preferences window, launch at login and the wake watchers. Every part
// is optional; a missing one is skipped (the program still counts).
struct ShellParts {
  std::unique_ptr<StatusItem> statusItem;
  // Whether the host draws the item's label, asked at every refresh; none
  // means it does. Call AppDelegate::refreshStatusItem when it changes.
  std::function<bool()> statusItemShowsLabel;

  // Opens the popover under the item (at the point, when the host gave one)
  // or closes it when it is open.
  std::function<void(std::optional<ScreenPoint>)> togglePopover;
  std::function<void()> showPreferences;

  // Started without a StatusNotifierWatcher (a login where the panel comes
  // up after the program), the shell watches for one and hands over the
  // item made on it, with its label rule, to replace the tray icon or
  // nothing. None: the item stays what it is.
  using StatusItemArrival =
      std::function<void(std::unique_ptr<StatusItem> item, std::function<bool()> showsLabel)>;
  std::function<Subscription(StatusItemArrival)> observeStatusItemHost;

  std::unique_ptr<LoginItem> loginItem;

  // Each starts watching and calls the handler on the main thread for every
  // event until the subscription goes: the machine woke from sleep, the
  // wall clock jumped.
  using Watch = std::function<Subscription(std::function<void()> handler)>;
  Watch observeWake;
  Watch observeClockChange;

  // Qt objects the shell keeps for the life of the program (the popover's
  // window, the preferences window); destroyed before the services they show.
  std::vector<std::unique_ptr<QObject>> objects;
};

// Builds the shell once the services and trackers exist, so its views can
// be given them.
using ShellFactory = std::function<ShellParts(AppDelegate& delegate)>;

}  // namespace noeda
