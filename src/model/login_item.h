#pragma once

#include <string>

namespace noeda {

// Whether the program starts with the user's desktop session.
enum class LoginItemStatus {
  notRegistered,     // no entry, or one the user switched off
  enabled,           // starts at login
  requiresApproval,  // kept for the settings row; the desktops here never ask
  notFound,          // not run from an installed path: nothing to register
};

// Launch at login. Calls block briefly (a small file is written) and happen
// on the main thread.
class LoginItem {
 public:
  virtual ~LoginItem() = default;
  virtual LoginItemStatus status() const = 0;
  // False only when there is no entry at all, on or off: lets a start tell a
  // first run from a user who switched launching at login off.
  virtual bool hasEntry() const = 0;
  // Empty on success, else the reason, in words for the system log.
  virtual std::string registerItem() = 0;
  virtual std::string unregisterItem() = 0;
};

}  // namespace noeda
