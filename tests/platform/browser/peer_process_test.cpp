#include "platform/browser/peer_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>

#include "support/temporary_folder.h"

namespace noeda {
namespace {

TEST(PeerProcessTest, ReadsTheParentAfterTheCommandNameWhateverItHolds) {
  struct Case {
    const char* line;
    std::optional<pid_t> parent;
  };
  const Case cases[] = {
      {"4242 (noeda-host) S 4100 4242 4100 0 -1 4194304", 4100},
      {"4242 (a b) S 7 1", 7},
      {"4242 (x) R) S 99 1 1", 99},  // ')' inside the name
      {"4242 ((sd-pam)) S 1 1", 1},
      {"4242 (x) S 12\n", 12},
      {"4242 (x) S 12x 1", std::nullopt},
      {"4242 (x) S", std::nullopt},
      {"4242 (x) S -", std::nullopt},
      {"4242 x S 12 1", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parentProcessIDInStat(c.line), c.parent) << c.line;
  }
}

TEST(PeerProcessTest, FindsThisProcesssParentAndNothingForAProcessThatIsGone) {
  EXPECT_EQ(parentProcessID("/proc", ::getpid()), ::getppid());
  const test::TemporaryFolder proc;
  EXPECT_EQ(parentProcessID(proc.string(), 12), std::nullopt);
  EXPECT_EQ(parentProcessID("/proc", 0), std::nullopt);
}

}  // namespace
}  // namespace noeda
