#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace noeda {

// What /proc tells about one process, for telling which application it is.
// Files of another user's processes cannot be read; each accessor then
// gives none or empty.
class ProcessFiles {
 public:
  ProcessFiles(std::string_view procRoot, int pid);

  // The start time from "stat" (in clock ticks since boot), which tells a
  // process from a later one that got the same ID.
  std::optional<std::string> startTime() const;
  // A variable of the environment the process started with.
  std::optional<std::string> environmentVariable(std::string_view name) const;
  // The Flatpak application ID: from the sandbox's .flatpak-info, else from
  // an "app-flatpak-<id>-<n>.scope" control group.
  std::optional<std::string> flatpakApplication() const;
  // "<snap>_<app>" from a "snap.<snap>.<app>" control group.
  std::optional<std::string> snapApplication() const;
  // The base name of the executable ("exe" link).
  std::string executableName() const;
  // The kernel's command name ("comm"), at most 15 characters.
  std::string commandName() const;

  static constexpr std::size_t commandNameLength = 15;

 private:
  std::optional<std::string> read(const std::string& name) const;

  std::string folder_;
};

}  // namespace noeda
