#include "platform/sqlite/data_location.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

#include "support/scoped_environment.h"

namespace noeda {
namespace {

TEST(DataLocation, FollowsTheXdgDataHomeRules) {
  struct Case {
    std::optional<std::string_view> xdgDataHome;
    std::optional<std::string_view> home;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"/data/u", "/home/u", "/data/u/noeda/defaults.sqlite3"},
      {std::nullopt, "/home/u", "/home/u/.local/share/noeda/defaults.sqlite3"},
      {"", "/home/u", "/home/u/.local/share/noeda/defaults.sqlite3"},
      // Relative values are invalid and ignored.
      {"data", "/home/u", "/home/u/.local/share/noeda/defaults.sqlite3"},
      {"/data/u", std::nullopt, "/data/u/noeda/defaults.sqlite3"},
      {std::nullopt, "home/u", std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto path = defaultsDatabasePath(c.xdgDataHome, c.home);
    EXPECT_EQ(path ? std::optional(path->string()) : std::nullopt, c.expected)
        << c.xdgDataHome.value_or("(unset)") << " " << c.home.value_or("(unset)");
  }
}

TEST(DataLocation, AnUnsetOrRelativeHomeFallsBackToThePasswordDatabase) {
  const passwd* entry = getpwuid(getuid());
  if (entry == nullptr) GTEST_SKIP() << "this user has no entry in the password database";
  const std::string fromPasswd =
      std::string(entry->pw_dir) + "/.local/share/noeda/defaults.sqlite3";
  struct Case {
    const char* xdgDataHome;  // nullptr: unset
    const char* home;
    std::string expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, fromPasswd},
      {"data", "home/u", fromPasswd},
      {"", "", fromPasswd},
      {"data", "/home/u", "/home/u/.local/share/noeda/defaults.sqlite3"},
      {"/data/u", nullptr, "/data/u/noeda/defaults.sqlite3"},
  };
  for (const auto& c : cases) {
    test::ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", c.xdgDataHome);
    environment.set("HOME", c.home);
    const auto path = defaultsDatabasePath();
    EXPECT_EQ(path ? path->string() : "(none)", c.expected)
        << (c.xdgDataHome ? c.xdgDataHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

}  // namespace
}  // namespace noeda
