#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "model/token_model.h"

namespace noeda {
namespace {

void lookup(benchmark::State& state, const std::string& identifier) {
  category(identifier);  // builds the tables outside the timing
  for (auto _ : state) {
    AppCategory c = category(identifier);
    benchmark::DoNotOptimize(c);
  }
}

BENCHMARK_CAPTURE(lookup, short_hit, std::string("com.linear"));
BENCHMARK_CAPTURE(lookup, medium_hit, std::string("com.apple.Safari"));
BENCHMARK_CAPTURE(lookup, long_hit, std::string("com.todesktop.230313mzl4w4u92.helper"));
BENCHMARK_CAPTURE(lookup, late_registry_hit, std::string("com.movist.MovistPrime"));
BENCHMARK_CAPTURE(lookup, linux_id, std::string("org.gnome.Terminal"));
BENCHMARK_CAPTURE(lookup, linux_short_id, std::string("vlc"));
BENCHMARK_CAPTURE(lookup, miss, std::string("org.example.SomethingUnknown"));
BENCHMARK_CAPTURE(lookup, non_ascii_hit, std::string("com.apple.Safari.\xC3\x89"));

// A realistic day: times taken from the clock with nanosecond fractions.
std::vector<ActivitySession> realisticDay(std::size_t count) {
  const char* const apps[][2] = {
      {"com.microsoft.VSCode", "Code"},
      {"org.gnome.Terminal", "Terminal"},
      {"org.mozilla.firefox", "Firefox"},
      {"com.slack.Slack", "Slack"},
      {"browser.ai.chat.openai.com", "chat.openai.com"},
      {"spotlight.source", "Source files"},
      {"git.autodetect", "Git commits"},
      {"org.gnome.Evolution", "Évolution — Courrier"},
  };
  std::vector<ActivitySession> sessions;
  TimePoint start = fromReferenceSeconds(759123456.0) + std::chrono::nanoseconds(123'456'789);
  for (std::size_t i = 0; i < count; ++i) {
    const auto& app = apps[i % std::size(apps)];
    const TimePoint end = start + std::chrono::nanoseconds(60'000'000'000 + i * 1'234'567);
    sessions.push_back(ActivitySession{Uuid::random(), app[0], app[1], allTokenTypes[i % 4], start,
                                       end, static_cast<std::int64_t>(8 + i % 50)});
    start = end + std::chrono::milliseconds(250);
  }
  return sessions;
}

void encodeDay(benchmark::State& state) {
  const auto sessions = realisticDay(static_cast<std::size_t>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string json = encodeSessions(sessions);
    bytes = json.size();
    benchmark::DoNotOptimize(json);
  }
  state.counters["json_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(encodeDay)->Arg(1000)->Unit(benchmark::kMicrosecond);

void decodeDay(benchmark::State& state) {
  const std::string json = encodeSessions(realisticDay(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    auto sessions = decodeSessions(json);
    if (!sessions) state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(sessions);
  }
}
BENCHMARK(decodeDay)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace noeda
