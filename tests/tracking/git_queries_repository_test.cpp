#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/find_executable.h"
#include "platform/posix/posix_process_runner.h"
#include "support/scoped_environment.h"
#include "support/temporary_folder.h"
#include "test_repositories.h"
#include "tracking/git_queries.h"

// The repository monitor's git questions on real repositories, through the
// real process runner: what a repository's own configuration can make git
// run, and roots whose names are not plain text.

namespace noeda {
namespace {

namespace fs = std::filesystem;

// One argument of an ext:: command line, where a space separates arguments
// unless escaped.
std::string extArgument(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '%' || c == ' ') escaped += '%';
    escaped += c;
  }
  return escaped;
}

// PATH with one more folder in front, for as long as it lives.
class PathPrefix {
 public:
  explicit PathPrefix(const std::string& folder) {
    const char* path = std::getenv("PATH");
    environment_.set("PATH", (folder + ":" + (path != nullptr ? path : "/usr/bin:/bin")).c_str());
  }

 private:
  test::ScopedEnvironment environment_;
};

class GitQueriesRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gitPath = findExecutable("/usr/bin/git", "git");
    if (!gitPath) GTEST_SKIP() << "git is not installed";
  }

  void git(const fs::path& in, const std::vector<std::string>& arguments) {
    ASSERT_EQ(test::fixtureGit(runner, *gitPath, in, arguments).exitStatus, 0)
        << "git " << arguments.front() << " in " << in;
  }
  std::string head(const fs::path& repository) {
    const ProcessResult result =
        test::fixtureGit(runner, *gitPath, repository, {"rev-parse", "HEAD"});
    EXPECT_EQ(result.exitStatus, 0) << "no head in " << repository;
    return result.standardOutput.substr(0, result.standardOutput.find('\n'));
  }

  const test::TemporaryFolder repositories;
  const std::string folder = repositories.string();
  std::optional<std::string> gitPath;
  PosixProcessRunner runner;
};

TEST_F(GitQueriesRepositoryTest, APartialCloneFetchesNothingThroughACommandItsRemoteNames) {
  // Two commits in a repository that serves partial clones.
  const fs::path origin = fs::path(folder) / "origin";
  fs::create_directories(origin);
  git(origin, {"init", "-q"});
  std::ofstream(origin / "notes.txt") << "one\n";
  git(origin, {"add", "-A"});
  git(origin, {"commit", "-q", "-m", "one"});
  const std::string from = head(origin);
  std::ofstream(origin / "notes.txt", std::ios::app) << "two\n";
  git(origin, {"commit", "-q", "-a", "-m", "two"});
  const std::string to = head(origin);
  git(origin, {"config", "uploadpack.allowFilter", "true"});

  // Anything that runs touches the marker. A remote helper is any
  // git-remote-<name> on PATH; the repository only has to name it.
  const fs::path marker = fs::path(folder) / "ran";
  const std::string touch = "touch '" + marker.string() + "'";
  const fs::path tools = fs::path(folder) / "tools";
  fs::create_directories(tools);
  std::ofstream(tools / "git-remote-noedatouch") << "#!/bin/sh\n" << touch << "\n";
  fs::permissions(tools / "git-remote-noedatouch", fs::perms::owner_all);
  const PathPrefix path(tools.string());

  // Each one also allows its transport in the repository's own
  // configuration, which beats a protocol.allow=never given alone.
  const struct {
    const char* way;
    std::vector<std::pair<std::string, std::string>> settings;
  } ways[] = {
      {"the ext:: transport",
       {{"remote.origin.url", "ext::sh -c " + extArgument(touch)},
        {"protocol.ext.allow", "always"}}},
      {"core.sshCommand",
       {{"remote.origin.url", "ssh://example.invalid/origin"},
        {"core.sshCommand", touch + "; false"},
        {"protocol.ssh.allow", "always"}}},
      {"remote.origin.uploadpack",
       {{"remote.origin.uploadpack", touch + "; git-upload-pack"},
        {"protocol.file.allow", "always"}}},
      {"a remote helper",
       {{"remote.origin.url", "noedatouch::origin"}, {"protocol.noedatouch.allow", "always"}}},
  };
  for (std::size_t i = 0; i < std::size(ways); ++i) {
    SCOPED_TRACE(ways[i].way);
    // Without its blobs: the diff has to fetch them from the remote.
    const fs::path clone = fs::path(folder) / ("clone" + std::to_string(i));
    git(folder, {"clone", "-q", "--filter=blob:none", "--no-checkout", "file://" + origin.string(),
                 clone.string()});
    for (const auto& [key, value] : ways[i].settings) git(clone, {"config", key, value});

    GitQueries queries(runner, gitPath);
    EXPECT_EQ(queries.changedLines(clone.string(), from, to), 0);
    EXPECT_FALSE(fs::exists(marker)) << "the repository made the monitor's git run its command";

    // The same diff by plain git runs it: the clone really is one that would.
    test::fixtureGit(runner, *gitPath, clone, {"diff", "--shortstat", from, to});
    EXPECT_TRUE(fs::exists(marker)) << "the fixture's plain git ran nothing";
    fs::remove(marker);
  }
}

TEST_F(GitQueriesRepositoryTest, ReadsRootsAsTheBytesOfTheirNames) {
  GitQueries queries(runner, gitPath);
  const fs::path base = fs::canonical(folder);
  const char* names[] = {
      "fatalism",  // git's failures say "fatal", but its answers may too
      "trailing space ", " leading space", "tab\tand\nline feed", "ends in a line feed\n",
      "caf\xE9",  // Latin-1, not UTF-8
  };
  for (const std::string name : names) {
    const fs::path root = base / name;
    fs::create_directories(root / "src");
    git(root, {"init", "-q"});
    EXPECT_EQ(queries.gitRoot((root / "src").string()), root.string()) << name;
  }
  // git fails on a folder that does not exist, whatever it prints.
  EXPECT_EQ(queries.gitRoot((base / "missing").string()), std::nullopt);
}

}  // namespace
}  // namespace noeda
