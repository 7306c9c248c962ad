// The calendar calls the history computation makes for every stored session
// (about 54,000 of them against a budget of 60 ms for the whole run), the
// day-key formatting it does per day, and the manual scheduler's queue.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "runtime/calendar.h"
#include "runtime/date_formatter.h"
#include "runtime/manual_scheduler.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;

constexpr int kSessions = 54'000;

const Calendar& calendar() {
  static const Calendar newYork("America/New_York", "en_US");
  return newYork;
}

// Session starts spread over ninety days that include a daylight-saving change.
const std::vector<TimePoint>& sessionStarts() {
  static const std::vector<TimePoint> starts = [] {
    std::vector<TimePoint> out;
    const TimePoint first = std::chrono::sys_days{std::chrono::year{2026} / 1 / 15};
    const auto step = std::chrono::duration_cast<Clock::duration>(90 * 24h) / kSessions;
    for (int i = 0; i < kSessions; ++i) out.push_back(first + step * i);
    return out;
  }();
  return starts;
}

void BM_CalendarHour(benchmark::State& state) {
  const auto& starts = sessionStarts();
  for (auto _ : state) {
    int sum = 0;
    for (TimePoint t : starts) sum += calendar().hour(t);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kSessions);
}
BENCHMARK(BM_CalendarHour)->Unit(benchmark::kMillisecond)->Threads(1)->Threads(4);

void BM_CalendarWeekday(benchmark::State& state) {
  const auto& starts = sessionStarts();
  for (auto _ : state) {
    int sum = 0;
    for (TimePoint t : starts) sum += calendar().weekday(t);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kSessions);
}
BENCHMARK(BM_CalendarWeekday)->Unit(benchmark::kMillisecond);

void BM_CalendarStartOfDay(benchmark::State& state) {
  const auto& starts = sessionStarts();
  for (auto _ : state) {
    for (TimePoint t : starts) benchmark::DoNotOptimize(calendar().startOfDay(t));
  }
  state.SetItemsProcessed(state.iterations() * kSessions);
}
BENCHMARK(BM_CalendarStartOfDay)->Unit(benchmark::kMillisecond)->Threads(1)->Threads(4);

void BM_CalendarAddingDays(benchmark::State& state) {
  const TimePoint now = sessionStarts().back();
  for (auto _ : state) {
    for (int offset = 0; offset < 90; ++offset) {
      benchmark::DoNotOptimize(calendar().addingDays(-offset, now));
    }
  }
  state.SetItemsProcessed(state.iterations() * 90);
}
BENCHMARK(BM_CalendarAddingDays)->Unit(benchmark::kMicrosecond);

void BM_DayKeyString(benchmark::State& state) {
  const DateFormatter key = DateFormatter::dayKey(calendar());
  const TimePoint now = sessionStarts().back();
  for (auto _ : state) {
    for (int offset = 0; offset < 90; ++offset) {
      benchmark::DoNotOptimize(key.string(now - 24h * offset));
    }
  }
  state.SetItemsProcessed(state.iterations() * 90);
}
BENCHMARK(BM_DayKeyString)->Unit(benchmark::kMicrosecond);

// Once per program, and once per copy handed to a worker.
void BM_CalendarConstruction(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Calendar("America/New_York", "en_US"));
}
BENCHMARK(BM_CalendarConstruction)->Unit(benchmark::kMicrosecond);

void BM_ManualSchedulerPostAndRun(benchmark::State& state) {
  ManualScheduler scheduler(sessionStarts().front());
  const auto tasks = state.range(0);
  int ran = 0;
  for (auto _ : state) {
    for (int i = 0; i < tasks; ++i) scheduler.post([&ran] { ++ran; });
    scheduler.runUntilIdle();
  }
  benchmark::DoNotOptimize(ran);
  state.SetItemsProcessed(state.iterations() * tasks);
}
BENCHMARK(BM_ManualSchedulerPostAndRun)->Arg(1000);

}  // namespace
}  // namespace noeda
