#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tracking/process_runner.h"

namespace noeda::test {

// The fixture's own git in `folder`: plain git with a private, empty
// configuration and none of the monitor's protections, so it builds
// repositories and shows what git does unguarded.
inline ProcessResult fixtureGit(ProcessRunner& runner, const std::string& gitPath,
                                const std::filesystem::path& folder,
                                const std::vector<std::string>& arguments) {
  ProcessRequest request{
      .executable = gitPath,
      .arguments = {"-C", folder.string(), "-c", "user.name=Test", "-c",
                    "user.email=test@example.com", "-c", "commit.gpgsign=false", "-c",
                    "init.defaultBranch=main"},
      .environment = {{"GIT_CONFIG_GLOBAL", "/dev/null"}, {"GIT_CONFIG_NOSYSTEM", "1"}},
      .workingDirectory = std::nullopt,
      .deadline = Seconds(30)};
  request.arguments.insert(request.arguments.end(), arguments.begin(), arguments.end());
  return runner.run(request);
}

}  // namespace noeda::test
