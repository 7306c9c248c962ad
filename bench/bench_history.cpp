#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/session_json.h"
#include "platform/sqlite/sqlite_defaults_store.h"
#include "runtime/date_formatter.h"
#include "store/history_analytics.h"

namespace noeda {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kStoredDays = 90;
constexpr int kSessionsPerDay = 600;

// A working day as the producers leave it: minute sessions of a handful of
// applications from 8:00 to past 19:00, with gaps.
std::vector<ActivitySession> dayOfSessions(const Calendar& calendar, TimePoint day,
                                           std::mt19937& random) {
  struct App {
    const char* bundleID;
    const char* name;
    TokenType type;
    int rate;
  };
  const App apps[] = {
      {"org.gnome.TextEditor", "Text Editor", TokenType::reasoning, 8},
      {"org.gnome.Terminal", "Terminal", TokenType::ai, 6},
      {"org.mozilla.firefox", "Firefox", TokenType::input, 3},
      {"com.slack.Slack", "Slack", TokenType::output, 5},
      {"spotlight.source", "Source files", TokenType::output, 4},
  };
  std::uniform_int_distribution<int> pickApp(0, 4);
  std::uniform_int_distribution<int> gap(0, 30);
  std::vector<ActivitySession> sessions;
  TimePoint start = calendar.startOfDay(day) + 8h;
  for (int i = 0; i < kSessionsPerDay; ++i) {
    const App& app = apps[pickApp(random)];
    const auto length = std::chrono::seconds{10 + gap(random)};
    sessions.push_back({Uuid::random(), app.bundleID, app.name, app.type, start, start + length,
                        app.rate * (1 + gap(random) % 3)});
    start += length + std::chrono::seconds{40 + gap(random)};
  }
  return sessions;
}

// Ninety past days and today in a store of its own on the same disk as the build.
class HistoryBench {
 public:
  HistoryBench()
      : path_(fs::current_path() / ("noeda-bench-history-" + std::to_string(getpid()))),
        calendar_("America/New_York", "en_US") {
    fs::remove_all(path_);
    store_ = std::make_unique<SqliteDefaultsStore>(path_ / "noeda" / "defaults.sqlite3");
    const DateFormatter dayKey = DateFormatter::dayKey(calendar_);
    std::mt19937 random(20261218);
    for (int offset = kStoredDays; offset >= 0; --offset) {
      const TimePoint day = *calendar_.addingDays(-offset, now_);
      auto sessions = dayOfSessions(calendar_, day, random);
      const std::string json = encodeSessions(sessions);
      store_->setData(json, "noeda.sessions." + dayKey.string(day));
      if (offset == 0) {
        today_ = std::move(sessions);
        todayJson_ = json;
        todayKey_ = "noeda.sessions." + dayKey.string(day);
      }
    }
    for (const ActivitySession& session : today_) total_ += session.weightedTokens();
  }
  ~HistoryBench() {
    store_.reset();
    fs::remove_all(path_);
  }

  SqliteDefaultsStore& store() { return *store_; }
  const Calendar& calendar() const { return calendar_; }
  HistoryFigures compute(const HistoryAnalytics& analytics) const {
    return analytics.compute(now_, total_, today_);
  }
  void rewriteToday() { store_->setData(todayJson_, todayKey_); }

 private:
  fs::path path_;
  Calendar calendar_;
  // 15:00 in New York.
  TimePoint now_ = std::chrono::sys_days{std::chrono::year{2026} / 12 / 18} + 20h;
  std::unique_ptr<SqliteDefaultsStore> store_;
  std::vector<ActivitySession> today_;
  std::string todayJson_;
  std::string todayKey_;
  std::int64_t total_ = 0;
};

HistoryBench& bench() {
  static HistoryBench instance;
  return instance;
}

// Every past day kept; nothing written since the last run.
void BM_HistoryWarm(benchmark::State& state) {
  HistoryAnalytics analytics(bench().store(), bench().calendar());
  bench().compute(analytics);
  for (auto _ : state) benchmark::DoNotOptimize(bench().compute(analytics));
}
BENCHMARK(BM_HistoryWarm)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();

// As after an addition: today's key was just rewritten, so today is read again.
// The write itself is not timed.
void BM_HistoryWarmTodayRewritten(benchmark::State& state) {
  HistoryAnalytics analytics(bench().store(), bench().calendar());
  bench().compute(analytics);
  for (auto _ : state) {
    state.PauseTiming();
    bench().rewriteToday();
    state.ResumeTiming();
    benchmark::DoNotOptimize(bench().compute(analytics));
  }
}
BENCHMARK(BM_HistoryWarmTodayRewritten)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly();

// The first run after start-up: every day read and decoded.
void BM_HistoryCold(benchmark::State& state) {
  for (auto _ : state) {
    HistoryAnalytics analytics(bench().store(), bench().calendar());
    benchmark::DoNotOptimize(bench().compute(analytics));
  }
}
BENCHMARK(BM_HistoryCold)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly();

}  // namespace
}  // namespace noeda
