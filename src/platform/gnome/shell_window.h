#pragma once

#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/application_identities.h"

namespace noeda {

// One window as the shell extension describes it.
struct ShellWindow {
  // The shell's ID for the window's application: its desktop file's ID.
  std::string appID;
  WindowOwner owner;
  std::string title;
  // An empty dictionary: no window, as when none has the focus.
  bool none() const {
    return appID.empty() && !owner.processID && owner.wmClassInstance.empty() &&
           owner.wmClassName.empty() && title.empty();
  }
};

// A window from its dictionary (a{sv}); fields of another type are left out.
ShellWindow shellWindowFrom(const QVariantMap& fields);
// The dictionary as a signal or a reply carries it, whether QtDBus handed
// it over read or still marshalled; none when it is neither.
std::optional<ShellWindow> shellWindowFrom(const QVariant& argument);
// A list of windows (aa{sv}); none when it is not one.
std::optional<std::vector<ShellWindow>> shellWindowsFrom(const QVariant& argument);

}  // namespace noeda
