#include "platform/dbus/dbus_menu_properties.h"

#include <gtest/gtest.h>

#include <string>

namespace noeda {
namespace {

TEST(DBusMenuShortcutTest, DisplayedShortcutsBecomeKeyChords) {
  const struct {
    std::string shown;
    QStringList chord;
  } cases[] = {
      {"Ctrl+,", {"Control", "comma"}},
      {"Ctrl+Q", {"Control", "q"}},
      {"Ctrl+Shift+E", {"Control", "Shift", "e"}},
      {"Alt+Meta+.", {"Alt", "Super", "period"}},
      {"Ctrl++", {"Control", "plus"}},
      {"F1", {"F1"}},
      {"", {}},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(dbusMenuShortcut(item.shown), item.chord) << item.shown;
  }
}

}  // namespace
}  // namespace noeda
