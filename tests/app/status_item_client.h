// The real program's panel item read and driven over a private session bus
// the way a panel does it, with gdbus: found through the StatusNotifierWatcher,
// its properties and its exported menu read, its entries clicked.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "app/noeda_program_fixture.h"

namespace noeda::test {

inline constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
inline constexpr const char* kItemPath = "/StatusNotifierItem";

// The single-quoted strings of a value in GVariant text, in order. None of
// the strings read here holds a quote, which gdbus would print otherwise.
inline std::vector<std::string> quotedStrings(const std::string& text) {
  std::vector<std::string> strings;
  for (std::size_t open = text.find('\''); open != std::string::npos;) {
    const std::size_t close = text.find('\'', open + 1);
    if (close == std::string::npos) break;
    strings.push_back(text.substr(open + 1, close - open - 1));
    open = text.find('\'', close + 1);
  }
  return strings;
}

// One entry of an exported menu: its id and its properties, each value in
// GVariant text ("<'Quit'>" is read as "'Quit'").
struct MenuEntry {
  int id = 0;
  std::map<std::string, std::string> properties;
  friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

inline void PrintTo(const MenuEntry& entry, std::ostream* out) {
  *out << entry.id << " " << testing::PrintToString(entry.properties);
}

// The top level of a GetLayout reply as gdbus prints it:
// (uint32 2, (0, {...}, [<(1, {'label': <'Dashboard'>, ...}, @av [])>, ...]))
inline std::vector<MenuEntry> menuEntries(const std::string& reply) {
  static const std::regex entry(R"(<\((\d+), \{([^}]*)\}, @av \[\]\)>)");
  static const std::regex property(R"('([^']+)': <([^>]*)>)");
  std::vector<MenuEntry> entries;
  for (auto found = std::sregex_iterator(reply.begin(), reply.end(), entry);
       found != std::sregex_iterator(); ++found) {
    MenuEntry read{std::stoi((*found)[1]), {}};
    const std::string properties = (*found)[2];
    for (auto pair = std::sregex_iterator(properties.begin(), properties.end(), property);
         pair != std::sregex_iterator(); ++pair) {
      read.properties[(*pair)[1]] = (*pair)[2];
    }
    entries.push_back(std::move(read));
  }
  return entries;
}

class StatusItemClient {
 public:
  explicit StatusItemClient(std::string busAddress) : busAddress_(std::move(busAddress)) {}

  // A method call on the private bus; gdbus's error in the output when it
  // fails.
  CommandResult call(const std::string& destination, const std::string& path,
                     const std::string& method, const std::vector<std::string>& arguments) const {
    using namespace std::chrono_literals;
    std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", "gdbus", "call"};
    argv.insert(argv.end(), {"--address", busAddress_, "--timeout", "10", "--dest", destination,
                             "--object-path", path, "--method", method, "--"});
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runCommand(argv, {}, 20s);
  }

  // A method of the item itself.
  CommandResult callItem(const std::string& method, const std::vector<std::string>& arguments) {
    return call(item_, kItemPath, std::string(kItemInterface) + "." + method, arguments);
  }

  // A property's value in GVariant text ("'Noeda Tracker'", "false",
  // "objectpath '/MenuBar'"); none when the call fails.
  std::optional<std::string> property(const std::string& service, const std::string& path,
                                      const std::string& interface, const std::string& name) const {
    const auto reply =
        call(service, path, "org.freedesktop.DBus.Properties.Get", {interface, name});
    const std::string& text = reply.output;
    // The reply is a tuple of one variant: (<value>,)
    if (reply.exitStatus != 0 || text.rfind("(<", 0) != 0) return std::nullopt;
    const auto end = text.rfind(">,)");
    if (end == std::string::npos) return std::nullopt;
    return text.substr(2, end - 2);
  }

  std::optional<std::string> itemProperty(const std::string& name) const {
    return property(item_, kItemPath, kItemInterface, name);
  }

  std::vector<std::string> registeredItems() const {
    const auto items = property("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                                "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems");
    return items ? quotedStrings(*items) : std::vector<std::string>{};
  }

  // The program registers its item under its own bus name, made from its
  // process id and a count within the process.
  bool waitForRegisteredItem(pid_t pid,
                             std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    const std::regex name("org\\.kde\\.StatusNotifierItem-" + std::to_string(pid) + "-[0-9]+");
    return waitUntil(
        [&] {
          for (const auto& item : registeredItems()) {
            if (std::regex_match(item, name)) {
              item_ = item;
              return true;
            }
          }
          return false;
        },
        timeout);
  }

  // The item's bus name, once found.
  const std::string& item() const { return item_; }

  // The menu's path, read from the item as a host reads it.
  std::string menuPath() const {
    const auto path = itemProperty("Menu");
    const auto strings = path ? quotedStrings(*path) : std::vector<std::string>{};
    return strings.empty() ? std::string() : strings.front();
  }

  std::vector<MenuEntry> menu() const {
    const auto reply =
        call(item_, menuPath(), "com.canonical.dbusmenu.GetLayout", {"0", "-1", "[]"});
    return reply.exitStatus == 0 ? menuEntries(reply.output) : std::vector<MenuEntry>{};
  }

  CommandResult click(int entry) const {
    return call(item_, menuPath(), "com.canonical.dbusmenu.Event",
                {std::to_string(entry), "clicked", "<0>", "0"});
  }

  // The tooltip's title and body: the last two strings of (sa(iiay)ss).
  std::pair<std::string, std::string> toolTip() const {
    const auto value = itemProperty("ToolTip");
    const auto strings = value ? quotedStrings(*value) : std::vector<std::string>{};
    if (strings.size() < 2) return {};
    return {strings[strings.size() - 2], strings.back()};
  }

 private:
  const std::string busAddress_;
  std::string item_;
};

}  // namespace noeda::test
