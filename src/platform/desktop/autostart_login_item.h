#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/login_item.h"

namespace noeda {

// The folders an installed program runs from: /usr/bin (the Debian
// package), /usr/local/bin (a `cmake --install` with the default prefix),
// and the bin folder of the prefix this build was configured with.
std::vector<std::string> installedProgramFolders();

// Launch at login as an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/com.noeda.Noeda.desktop. Only a program that
// runs from one of `installedFolders` is registered: a copy in a build tree
// (or a test) reports notFound and never writes the user's autostart
// folder, since an entry naming it would break as soon as the tree goes.
class AutostartLoginItem final : public LoginItem {
 public:
  // `programPath`: the running program's absolute path.
  explicit AutostartLoginItem(
      const std::string& programPath,
      const std::vector<std::string>& installedFolders = installedProgramFolders());

  LoginItemStatus status() const override;
  bool hasEntry() const override;
  std::string registerItem() override;
  std::string unregisterItem() override;

 private:
  std::string writeEntry(bool switchedOff) const;

  // Empty when the program is not installed.
  std::string program_;
};

// The entry's path for the current environment; none without a home folder.
std::optional<std::string> autostartEntryPath();

}  // namespace noeda
