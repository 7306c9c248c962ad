// SHA-256 of a 100 MB file as the update checker verifies a package,
// against sha256sum(1) on the same file in the same run.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "alerts/sha256.h"
#include "platform/posix/find_executable.h"
#include "platform/posix/posix_process_runner.h"

namespace noeda {
namespace {

constexpr std::size_t kFileSize = 100 * 1024 * 1024;

// Made once per process and removed at exit.
const std::string& packageFile() {
  static const struct File {
    File()
        : path((std::filesystem::temp_directory_path() /
                ("noeda-bench-package-" + std::to_string(getpid())))
                   .string()) {
      std::mt19937_64 random(42);
      std::vector<std::uint64_t> block(1 << 17);  // 1 MiB
      std::ofstream out(path, std::ios::binary);
      for (std::size_t written = 0; written < kFileSize; written += block.size() * 8) {
        for (auto& word : block) word = random();
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(block.size() * 8));
      }
    }
    ~File() { std::filesystem::remove(path); }
    std::string path;
  } file;
  return file.path;
}

void BM_Sha256OfFile(benchmark::State& state) {
  const std::string& path = packageFile();
  std::string digest;
  for (auto _ : state) {
    digest = sha256HexOfFile(path).value_or("");
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
  state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}
BENCHMARK(BM_Sha256OfFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_Sha256sum(benchmark::State& state) {
  const std::string& path = packageFile();
  const std::optional<std::string> tool = findExecutable("/usr/bin/sha256sum", "sha256sum");
  if (!tool) {
    state.SkipWithError("sha256sum is not installed");
    return;
  }
  PosixProcessRunner runner;
  ProcessRequest request;
  request.executable = *tool;
  request.arguments = {path};
  const std::string ours = sha256HexOfFile(path).value_or("");
  for (auto _ : state) {
    const ProcessResult result = runner.run(request);
    if (result.standardOutput.substr(0, 64) != ours) {
      state.SkipWithError("sha256sum disagrees");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_Sha256sum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
}  // namespace noeda
