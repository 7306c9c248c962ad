// Opens a store the way the program does and says what it found, for the
// tests that must open it as another user, without descriptors, or from two
// processes at once. Usage:
//   noeda_sqlite_open_probe FILE [--exhaust-descriptors] [--write KEY=VALUE]...
// where a FILE of "-" is the user's store, found from the environment.
// Prints one line: the persistence, then the value of every key it was
// asked to write as read back after its writes, then "noeda.history" as it
// was found before them ("-" when absent).

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/sqlite/sqlite_defaults_store.h"

namespace {

const char* persistenceName(noeda::DefaultsPersistence persistence) {
  switch (persistence) {
    case noeda::DefaultsPersistence::persistent:
      return "persistent";
    case noeda::DefaultsPersistence::pending:
      return "pending";
    case noeda::DefaultsPersistence::readOnly:
      return "readOnly";
    case noeda::DefaultsPersistence::inMemory:
      return "inMemory";
  }
  return "?";
}

// Leaves no descriptor free, with a low limit so that takes only a few.
std::vector<int> exhaustDescriptors() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = 32;
  setrlimit(RLIMIT_NOFILE, &limit);
  std::vector<int> taken;
  for (int fd; (fd = dup(STDERR_FILENO)) >= 0;) taken.push_back(fd);
  return taken;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [--exhaust-descriptors] [--write KEY=VALUE]...\n",
                 argv[0]);
    return 2;
  }
  std::vector<std::pair<std::string, std::string>> writes;
  bool exhaust = false;
  for (int i = 2; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--exhaust-descriptors") {
      exhaust = true;
    } else if (argument == "--write" && i + 1 < argc) {
      const std::string pair = argv[++i];
      const auto equals = pair.find('=');
      writes.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
    }
  }
  std::vector<int> taken;
  if (exhaust) {
    // The undefined-behaviour checker tests an object's memory through a
    // pipe the first time it meets its type; with no descriptor left that
    // reads as a bad object. A store made first, in memory, shows it the
    // store's types while it can still look.
    { noeda::SqliteDefaultsStore warmUp{std::filesystem::path("/dev/null/defaults.sqlite3")}; }
    taken = exhaustDescriptors();
  }
  noeda::SqliteDefaultsStore store =
      std::string_view(argv[1]) == "-" ? noeda::SqliteDefaultsStore()
                                       : noeda::SqliteDefaultsStore(std::filesystem::path(argv[1]));
  // Given back once the store is open: what it does next needs none.
  for (int fd : taken) close(fd);

  const auto history = store.stringForKey("noeda.history");
  for (const auto& [key, value] : writes) store.setString(value, key);
  std::string line = persistenceName(store.storage().persistence);
  for (const auto& [key, value] : writes) line += " " + store.stringForKey(key).value_or("-");
  line += " " + history.value_or("-");
  std::printf("%s\n", line.c_str());
  return 0;
}
