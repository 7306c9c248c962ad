#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "simulation/heap_meter.h"
#include "simulation/month_checker.h"
#include "simulation/simulated_program.h"
#include "simulation/simulated_user.h"
#include "support/temporary_folder.h"

namespace noeda::test {
namespace {

struct Month {
  const char* zone;
  int year;
  unsigned month;
  unsigned day;  // the first day; the month runs 31 days from its morning
  std::uint64_t seed;
};

void PrintTo(const Month& month, std::ostream* out) {
  *out << month.zone << " from " << month.year << "-" << month.month << "-" << month.day
       << ", seed " << month.seed;
}

class MonthSimulationTest : public ::testing::TestWithParam<Month> {};

TEST_P(MonthSimulationTest, EveryStepKeepsTheLedgerStorageAndHistoryInStep) {
  const Month& month = GetParam();
  SCOPED_TRACE(::testing::PrintToString(month));
  const TemporaryFolder folder;
  const std::filesystem::path file = folder.path() / "noeda" / "defaults.sqlite3";

  const Calendar calendar(month.zone, "en_US");
  using namespace std::chrono;
  const TimePoint noon = sys_days{year{month.year} / month.month / month.day} + hours{12};
  const TimePoint start = *calendar.settingTime(8, 0, 0, noon);
  const TimePoint end = *calendar.addingDays(31, calendar.startOfDay(start));

  std::unique_ptr<SimulatedProgram> program;
  {
    const HeapMeter::Scope counting(true);
    program = std::make_unique<SimulatedProgram>(month.zone, start, file);
  }
  program->workspace.front = app("code", "Visual Studio Code");
  program->workspace.running = {*program->workspace.front, app("firefox", "Firefox")};
  program->launch();
  program->advance(seconds{5});  // steps then end halfway between ticks
  MonthChecker checker(*program, file);
  ASSERT_TRUE(checker.check());

  SimulatedUser user(*program, checker, month.seed);
  ASSERT_TRUE(user.liveUntil(end));

  // The month did what it is for.
  const MonthChecker::Tally checked = checker.tally();
  const SimulatedUser::Tally lived = user.tally();
  EXPECT_GE(lived.sleepsAcrossMidnight, 1);
  EXPECT_GE(lived.nightsIdle, 1);
  EXPECT_GE(lived.nightsWorkedAcrossMidnight, 1);
  EXPECT_EQ(lived.clockChangesWorkedThrough, 1);
  EXPECT_GE(lived.clockSetBack, 2);
  EXPECT_GE(lived.clockSetForward, 1);
  EXPECT_GT(checked.historyCompared, checked.checks * 9 / 10);

  // The heap the program holds as each day begins. The JSON parser each
  // thread keeps grows to the largest day it has read, and stays so; from the
  // day after the largest on, what is left to grow is a slot of the stored
  // day cache, a pair of day names and a history entry per day, each capped
  // (256, 400 and 90 days), about half a kilobyte a day. Anything kept per
  // session, per tick, per switch or per computation (a day has about 150,
  // 4,000, 30 and 150 of them) would grow it by more than a kilobyte a day.
  const auto& samples = checker.heapSamples();
  const auto afterLargest = std::find_if(samples.begin(), samples.end(), [&](const auto& sample) {
    return sample.day > checked.largestDay;
  });
  ASSERT_GE(samples.end() - afterLargest, 14)
      << "the largest day, " << checked.largestDay << ", leaves too few days to compare";
  const auto days = static_cast<double>(samples.end() - afterLargest - 1);
  const double perDay = static_cast<double>(samples.back().bytes - afterLargest->bytes) / days;
  EXPECT_LT(perDay, 1024.0) << "from " << afterLargest->bytes << " bytes on " << afterLargest->day
                            << " to " << samples.back().bytes << " on " << samples.back().day;

  std::cout << "[ month    ] " << checked.checks << " checks (history " << checked.historyCompared
            << ", restart " << checked.restartsCompared << "), " << checked.sessions
            << " sessions on " << checked.days << " days, " << lived.switches << " switches, "
            << lived.breaks << " breaks, " << lived.suspends << " suspends ("
            << lived.sleepsAcrossMidnight << " across midnight), " << lived.nightsIdle
            << " nights left on, " << lived.nightsWorkedAcrossMidnight
            << " worked past midnight; heap " << afterLargest->bytes << " bytes on "
            << afterLargest->day << ", " << samples.back().bytes << " on " << samples.back().day
            << " (" << static_cast<long>(perDay) << " a day)\n";
}

// Both zones across the change to summer time (March: New York on the 8th,
// Berlin on the 29th) and back (Berlin on October 25, New York on
// November 1). The sanitizers make a month about seven times slower; there
// one month runs in each zone, one across each change. More seeds run with
// NOEDA_SIMULATION_SEEDS="5 6 7", each through the four months.
std::vector<Month> months() {
  std::vector<Month> months{{"America/New_York", 2026, 3, 1, 1},
                            {"Europe/Berlin", 2026, 10, 15, 4}};
#if !defined(__SANITIZE_ADDRESS__)
  months.push_back({"Europe/Berlin", 2026, 3, 1, 2});
  months.push_back({"America/New_York", 2026, 10, 15, 3});
#endif
  const char* seeds = std::getenv("NOEDA_SIMULATION_SEEDS");
  std::istringstream given(seeds ? seeds : "");
  for (std::uint64_t seed = 0; given >> seed;) {
    for (const char* zone : {"America/New_York", "Europe/Berlin"}) {
      for (const Month more : {Month{zone, 2026, 3, 1, seed}, Month{zone, 2026, 10, 15, seed}}) {
        const bool known = std::any_of(months.begin(), months.end(), [&](const Month& month) {
          return std::string_view(month.zone) == more.zone && month.month == more.month &&
                 month.seed == more.seed;
        });
        if (!known) months.push_back(more);
      }
    }
  }
  return months;
}

// NewYorkFromMarch1Seed1 and so on.
std::string monthName(const ::testing::TestParamInfo<Month>& info) {
  const Month& month = info.param;
  std::string name = std::string(month.zone).ends_with("York") ? "NewYork" : "Berlin";
  name += month.month == 3 ? "FromMarch" : "FromOctober";
  name += std::to_string(month.day) + "Seed" + std::to_string(month.seed);
  return name;
}

INSTANTIATE_TEST_SUITE_P(Months, MonthSimulationTest, ::testing::ValuesIn(months()), monthName);

}  // namespace
}  // namespace noeda::test
