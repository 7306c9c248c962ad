// The browser bridge's native host on a tab switch: one frame in from the
// browser, one report out on the program's socket (and the reply back to
// the browser); in the real host program, and in this process for the
// host's own share without the context switches. Then the host program's
// resident memory while it runs connected.

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>

#include "platform/browser/bridge_names.h"
#include "platform/browser/host_program_socket.h"
#include "platform/browser/host_session.h"
#include "platform/browser/native_frame.h"
#include "platform/browser_host/bridge_test_server.h"
#include "platform/browser_host/host_child.h"
#include "support/temporary_folder.h"

namespace noeda {
namespace {

using namespace std::chrono_literals;

// Two addresses of a usual length, taken in turn so each message is a
// change.
const std::string tabs[2] = {
    encodeFrame(R"({"url":"https://chat.example/c/6a1f0c2e-93b4-4d1e-8f0a-2c5b7e9d4a13"})"),
    encodeFrame(R"({"url":"https://docs.example/document/d/1Xk3QpL9/edit#heading=h.4f2"})"),
};

test::HostChild startHost(const test::TemporaryFolder& runtime) {
  return test::HostChild(
      {NOEDA_BROWSER_HOST, std::string("chrome-extension://") + chromiumExtensionID + "/"},
      runtime.string());
}

void BM_TabSwitchThroughHostProgram(benchmark::State& state) {
  const auto runtime = test::TemporaryFolder::forPurpose("bench-host");
  test::BridgeTestServer program(runtime.string());
  if (!program.start()) return state.SkipWithError("no socket");
  auto host = startHost(runtime);
  if (!program.accept(10s)) return state.SkipWithError("the host did not connect");
  std::size_t turn = 0;
  for (auto _ : state) {
    host.send(tabs[turn++ % 2]);
    if (!program.readReport(10s) || !host.readFrame(10s)) {
      return state.SkipWithError("no report or no reply");
    }
  }
}

// What the program side's reading costs is in both figures; it is small.
void BM_TabSwitchInProcess(benchmark::State& state) {
  const auto runtime = test::TemporaryFolder::forPurpose("bench-session");
  test::BridgeTestServer program(runtime.string());
  if (!program.start()) return state.SkipWithError("no socket");
  ProgramSocket socket(program.path());
  if (socket.connect() != ProgramSocket::Attempt::connected || !program.accept(10s)) {
    return state.SkipWithError("no connection");
  }
  HostSession session({static_cast<int>(::getpid()), "/usr/lib/chromium/chromium"}, socket);
  session.programConnected();
  std::size_t turn = 0;
  for (auto _ : state) {
    session.receive(tabs[turn++ % 2]);
    benchmark::DoNotOptimize(session.takeReplies());
    if (!program.readReport(10s)) return state.SkipWithError("no report");
  }
}

double statusMegabytes(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  }
  return 0;
}

// After a thousand tab switches, and after one message of the browser's
// largest size, which the host must hold whole to check it.
void BM_HostProgramResidentMemory(benchmark::State& state) {
  const auto runtime = test::TemporaryFolder::forPurpose("bench-memory");
  test::BridgeTestServer program(runtime.string());
  if (!program.start()) return state.SkipWithError("no socket");
  auto host = startHost(runtime);
  if (!program.accept(10s)) return state.SkipWithError("the host did not connect");
  for (auto _ : state) {
    for (int turn = 0; turn < 1000; ++turn) {
      host.send(tabs[turn % 2]);
      if (!program.readReport(10s) || !host.readFrame(10s)) {
        return state.SkipWithError("no report or no reply");
      }
    }
  }
  state.counters["rss_MB"] = statusMegabytes(host.pid(), "VmRSS");
  const std::string url = "https://a.example/" + std::string(maxFrameFromBrowser - 32, 'x');
  host.send(encodeFrame(R"({"url":")" + url + R"("})"));
  if (!program.readReport(10s) || !host.readFrame(10s)) return state.SkipWithError("no report");
  state.counters["rss_after_largest_MB"] = statusMegabytes(host.pid(), "VmRSS");
  state.counters["peak_rss_MB"] = statusMegabytes(host.pid(), "VmHWM");
}

BENCHMARK(BM_TabSwitchThroughHostProgram)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TabSwitchInProcess)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostProgramResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace noeda
