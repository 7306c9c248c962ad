#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/sqlite/sqlite_defaults_store.h"
#include "runtime/uuid.h"

namespace noeda {
namespace {

namespace fs = std::filesystem;

constexpr const char* sessionsKey = "noeda.sessions.2026-12-18";

// A day of 1,000 sessions as the day store writes it, about 190 KB.
std::string dayOfSessions() {
  struct App {
    const char* bundleID;
    const char* name;
    const char* type;
    int rate;
  };
  const App apps[] = {
      {"com.microsoft.VSCode", "Visual Studio Code", "reasoning", 8},
      {"com.apple.Terminal", "Terminal", "reasoning", 8},
      {"com.google.Chrome", "Google Chrome", "input", 3},
      {"com.tinyspeck.slackmacgap", "Slack", "output", 5},
  };
  std::string json = "[";
  double start = 787654321.123456;
  for (int i = 0; i < 1000; ++i) {
    const App& app = apps[i % 4];
    char times[96];
    std::snprintf(times, sizeof times, "\"startTime\":%.6f,\"endTime\":%.6f,", start, start + 60);
    if (i > 0) json += ",";
    json += "{\"id\":\"" + Uuid::random().string() + "\",\"appBundleID\":\"" + app.bundleID +
            "\",\"appName\":\"" + app.name + "\",\"tokenType\":\"" + app.type + "\"," + times +
            "\"rawTokens\":" + std::to_string(app.rate) + "}";
    start += 61;
  }
  return json + "]";
}

// A store in a folder of its own on the same disk as the build.
class StoreFolder {
 public:
  explicit StoreFolder(const std::string& name)
      : path_(fs::current_path() / ("noeda-bench-" + std::to_string(getpid()) + "-" + name)) {
    fs::remove_all(path_);
  }
  ~StoreFolder() { fs::remove_all(path_); }
  fs::path file() const { return path_ / "noeda" / "defaults.sqlite3"; }

 private:
  fs::path path_;
};

void BM_SetData190KB(benchmark::State& state) {
  StoreFolder folder("setData");
  SqliteDefaultsStore store(folder.file());
  // Two different days: SQLite skips rewriting pages whose bytes are equal,
  // so writing the same text again would measure nothing.
  const std::string days[2] = {dayOfSessions(), dayOfSessions()};
  std::size_t next = 0;
  for (auto _ : state) {
    store.setData(days[next], sessionsKey);
    next ^= 1;
  }
  state.counters["bytes"] = static_cast<double>(days[0].size());
}
BENCHMARK(BM_SetData190KB)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly();

void BM_SetInteger(benchmark::State& state) {
  StoreFolder folder("setInteger");
  SqliteDefaultsStore store(folder.file());
  std::int64_t value = 0;
  for (auto _ : state) store.setInteger(++value, "noeda.dailyTokenBaseline");
}
BENCHMARK(BM_SetInteger)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly();

void BM_IntegerForKey(benchmark::State& state) {
  StoreFolder folder("integerForKey");
  SqliteDefaultsStore store(folder.file());
  store.setInteger(25000, "noeda.dailyTokenBaseline");
  for (auto _ : state) benchmark::DoNotOptimize(store.integerForKey("noeda.dailyTokenBaseline"));
}
BENCHMARK(BM_IntegerForKey)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly();

void BM_DataForKey190KB(benchmark::State& state) {
  StoreFolder folder("dataForKey");
  SqliteDefaultsStore store(folder.file());
  store.setData(dayOfSessions(), sessionsKey);
  for (auto _ : state) benchmark::DoNotOptimize(store.dataForKey(sessionsKey));
}
BENCHMARK(BM_DataForKey190KB)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly();

// About 20 MB: a hundred days of sessions.
void fillTwentyMegabytes(const fs::path& file) {
  SqliteDefaultsStore store(file);
  const std::string json = dayOfSessions();
  for (int day = 0; day < 105; ++day) store.setData(json, "noeda.sessions." + std::to_string(day));
}

void BM_QuickCheck20MB(benchmark::State& state) {
  StoreFolder folder("quickCheck");
  fillTwentyMegabytes(folder.file());
  sqlite3* db = nullptr;
  sqlite3_open_v2(folder.file().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  for (auto _ : state) {
    sqlite3_exec(db, "PRAGMA quick_check", nullptr, nullptr, nullptr);
  }
  state.counters["MB"] = static_cast<double>(fs::file_size(folder.file())) / 1e6;
  sqlite3_close(db);
}
BENCHMARK(BM_QuickCheck20MB)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// The whole start-up cost of the store on that file, check included.
void BM_Open20MB(benchmark::State& state) {
  StoreFolder folder("open");
  fillTwentyMegabytes(folder.file());
  for (auto _ : state) {
    SqliteDefaultsStore store(folder.file());
    benchmark::DoNotOptimize(store.isPersistent());
  }
}
BENCHMARK(BM_Open20MB)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace
}  // namespace noeda
