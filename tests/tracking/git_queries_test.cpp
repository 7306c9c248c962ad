#include "tracking/git_queries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_process_runner.h"

namespace noeda {
namespace {

using ::testing::IsSupersetOf;

TEST(DiffStatLineCountTest, SumsInsertionsAndDeletionsButNotFiles) {
  const struct {
    const char* output;
    std::int64_t lines;
  } cases[] = {
      {" 3 files changed, 10 insertions(+), 2 deletions(-)\n", 12},
      {" 1 file changed, 1 insertion(+)\n", 1},
      {" 1 file changed, 4 deletions(-)\n", 4},
      {" 2 files changed\n", 0},
      {"12insertions 7 insert 3  deletions", 0},  // the words must follow one space
      {"x12 insertions, 007 deletions", 19},
      {"", 0},
      {" 1 file changed, 99999999999999999999 insertions(+), 5 deletions(-)\n", INT64_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(diffStatLineCount(c.output), c.lines) << c.output;
}

TEST(GitQueriesTest, RunsGitWithoutPagerHooksTransportsOrBareRepositoriesAndWithAWatchdog) {
  test::FakeProcessRunner processes;
  processes.printAndExit("/home/ada/my app\n");
  GitQueries git(processes, "/opt/git/bin/git");

  EXPECT_EQ(git.gitRoot("/home/ada/my app/src"), "/home/ada/my app");

  const ProcessRequest request = processes.requests().at(0);
  EXPECT_EQ(request.executable, "/opt/git/bin/git");
  std::vector<std::string> expected{"-C", "/home/ada/my app/src", "--no-pager"};
  for (const char* setting :
       {"core.fsmonitor=false", "safe.bareRepository=explicit", "protocol.allow=never",
        "protocol.ext.allow=never", "protocol.file.allow=never", "protocol.ssh.allow=never",
        "protocol.git.allow=never", "protocol.http.allow=never", "protocol.https.allow=never"}) {
    expected.insert(expected.end(), {"-c", setting});
  }
  expected.insert(expected.end(), {"rev-parse", "--show-toplevel"});
  EXPECT_EQ(request.arguments, expected);
  EXPECT_EQ(request.deadline, GitQueries::watchdog);
  using Variable = std::pair<std::string, std::optional<std::string>>;
  EXPECT_THAT(request.environment,
              IsSupersetOf(std::vector<Variable>{{"GIT_TERMINAL_PROMPT", "0"},
                                                 {"GIT_ALLOW_PROTOCOL", ""},
                                                 {"GIT_NO_LAZY_FETCH", "1"},
                                                 {"LC_ALL", "C"},
                                                 {"GIT_DIR", std::nullopt},
                                                 {"GIT_WORK_TREE", std::nullopt}}));
}

TEST(GitQueriesTest, DiffsWithoutExternalDiffOrTextConversion) {
  test::FakeProcessRunner processes;
  processes.printAndExit(" 1 file changed, 7 insertions(+)\n");
  GitQueries git(processes, "/usr/bin/git");
  const std::string a(40, 'a');
  const std::string b(40, 'b');

  EXPECT_EQ(git.changedLines("/repo", a, b), 7);
  EXPECT_THAT(processes.requests().at(0).arguments,
              IsSupersetOf(std::vector<std::string>{"diff", "--shortstat", "--no-ext-diff",
                                                    "--no-textconv", a, b}));
}

TEST(GitQueriesTest, AnswersNothingFromFailuresAndNonsense) {
  test::FakeProcessRunner processes;
  GitQueries git(processes, "/usr/bin/git");

  // A root is an absolute path, with git's line feed, from a git that
  // exited with 0.
  processes.printAndExit("/home/ada/app\n", 128);
  EXPECT_EQ(git.gitRoot("/tmp"), std::nullopt);
  for (const char* output : {"  \n", "\n", "", "home/ada/app\n", "/home/ada/ap"}) {
    processes.printAndExit(output);
    EXPECT_EQ(git.gitRoot("/tmp"), std::nullopt) << output;
  }

  // A repository without commits prints the word HEAD.
  processes.printAndExit("HEAD\n");
  EXPECT_EQ(git.currentHead("/repo"), "");
  processes.printAndExit("--output=/tmp/x\n");
  EXPECT_EQ(git.currentHead("/repo"), "");
  processes.printAndExit(std::string(40, 'c') + "\n");
  EXPECT_EQ(git.currentHead("/repo"), std::string(40, 'c'));

  processes.failToLaunch();
  EXPECT_EQ(git.currentHead("/repo"), "");
  EXPECT_EQ(git.changedLines("/repo", std::string(40, 'a'), std::string(40, 'b')), 0);

  GitQueries missing(processes, std::nullopt);
  const std::size_t before = processes.requests().size();
  EXPECT_EQ(missing.gitRoot("/repo"), std::nullopt);
  // Nothing runs in our own working folder by accident.
  processes.printAndExit("/wherever\n");
  EXPECT_EQ(git.gitRoot(""), std::nullopt);
  EXPECT_EQ(git.gitRoot("relative/folder"), std::nullopt);
  EXPECT_EQ(processes.requests().size(), before);
}

}  // namespace
}  // namespace noeda
