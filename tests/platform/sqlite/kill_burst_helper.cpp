// Writes to a store as fast as it can until it is killed, printing the index
// of each write on standard output once the write has returned and been
// announced. Usage: noeda_sqlite_kill_helper FILE RUN mixed|big

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kill_burst.h"
#include "platform/sqlite/sqlite_defaults_store.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s FILE RUN mixed|big\n", argv[0]);
    return 2;
  }
  const int run = std::atoi(argv[2]);
  const auto mode = std::string_view(argv[3]) == "big" ? noeda::test::BurstMode::big
                                                       : noeda::test::BurstMode::mixed;
  noeda::SqliteDefaultsStore store{std::filesystem::path(argv[1])};
  if (!store.isPersistent()) return 3;
  std::string announced;
  auto subscription = store.observeChanges([&](std::string_view key) { announced = key; });
  for (int index = 0; index < 1'000'000; ++index) {
    const auto write = noeda::test::burstWrite(mode, run, index);
    announced.clear();
    noeda::test::applyBurstWrite(store, write);
    if (announced != write.key) return 4;  // a write that did not happen
    // Unbuffered: the line is in the pipe before the next write starts.
    const std::string line = std::to_string(index) + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      return 5;
    }
  }
  return 0;
}
