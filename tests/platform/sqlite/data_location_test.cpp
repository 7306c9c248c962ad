#include "platform/sqlite/data_location.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace noeda
