// One HTTPS get of a small feed from a local server: in this process with
// libcurl, and through a noeda-fetch helper started for the exchange. The
// difference is what keeping libcurl out of the running program costs per
// exchange.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/curl/curl_http_client.h"
#include "platform/curl/thread_per_task_scheduler.h"
#include "platform/curl/tls_test_server.h"
#include "platform/fetch/process_http_client.h"

namespace noeda {
namespace {

template <typename Client, typename... Arguments>
void getFeed(benchmark::State& state, Arguments... arguments) {
  std::string whyNot;
  const auto server = test::TlsTestServer::start(&whyNot);
  if (!server) {
    state.SkipWithError(whyNot.c_str());
    return;
  }
  server->setRoute("/feed.json",
                   {.body = R"({"version":"1.5.0","url":"https://example.org/noeda.deb"})"});
  test::ThreadPerTaskScheduler scheduler;
  Client client(scheduler, arguments..., server->caBundlePath());
  HttpRequest request;
  request.url = server->url("/feed.json");
  request.timeout = Seconds(20);
  for (auto _ : state) {
    std::optional<HttpResponse> response;
    client.get(request, [&](std::optional<HttpResponse> answer) { response = std::move(answer); });
    scheduler.joinWorkers();
    if (!response || response->status != 200) {
      state.SkipWithError("no answer");
      break;
    }
  }
}

void BM_GetInProcess(benchmark::State& state) { getFeed<CurlHttpClient>(state); }
void BM_GetThroughHelper(benchmark::State& state) {
  getFeed<ProcessHttpClient>(state, std::string(NOEDA_FETCH_HELPER));
  // The largest resident size of a helper: memory the program no longer
  // holds all day, paid for a moment per exchange instead.
  rusage children{};
  ::getrusage(RUSAGE_CHILDREN, &children);
  state.counters["helper_peak_rss_kB"] = static_cast<double>(children.ru_maxrss);
}

BENCHMARK(BM_GetInProcess)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetThroughHelper)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace noeda
