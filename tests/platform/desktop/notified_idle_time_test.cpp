#include "platform/desktop/notified_idle_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

namespace noeda {
namespace {

using namespace std::chrono_literals;
using Clock = NotifiedIdleTime::Clock;

TEST(NotifiedIdleTimeTest, TurnsNoticesIntoSecondsSinceTheLastInput) {
  const Clock::time_point start{100s};
  struct Case {
    const char* what;
    std::function<void(NotifiedIdleTime&)> notices;
    Clock::time_point readAt;
    double seconds;
  };
  const std::vector<Case> cases = {
      {"no notice yet: input may have come just now", [](NotifiedIdleTime&) {}, start + 30s, 0.0},
      {"an idle notice: the last input was the resolution before it",
       [&](NotifiedIdleTime& idle) { idle.idled(start); }, start, 5.0},
      {"and counts on while no input comes", [&](NotifiedIdleTime& idle) { idle.idled(start); },
       start + 95s, 100.0},
      {"a reader's clock from before the notice reads no negative time",
       [&](NotifiedIdleTime& idle) { idle.idled(start); }, start - 10s, 0.0},
      {"resumed: input now",
       [&](NotifiedIdleTime& idle) {
         idle.idled(start);
         idle.resumed();
       },
       start + 60s, 0.0},
      {"the next idle notice counts from itself",
       [&](NotifiedIdleTime& idle) {
         idle.idled(start);
         idle.resumed();
         idle.idled(start + 600s);
       },
       start + 601s, 6.0},
  };
  for (const auto& c : cases) {
    NotifiedIdleTime idle(5s);
    c.notices(idle);
    EXPECT_DOUBLE_EQ(idle.secondsSinceLastInput(c.readAt), c.seconds) << c.what;
  }
}

}  // namespace
}  // namespace noeda
