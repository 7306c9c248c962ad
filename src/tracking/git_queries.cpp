#include "tracking/git_queries.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

#include "model/text.h"
#include "runtime/log.h"

namespace noeda {

namespace {

// Settings that keep a repository's configuration from running programs.
// A setting on the command line beats the repository's own, so each
// transport is refused by name: a repository's protocol.<name>.allow would
// beat protocol.allow alone, and a partial clone fetches a missing object
// through whatever command its remote names (ext::, core.sshCommand,
// remote.<name>.uploadpack). A bare repository is opened only when named
// explicitly, so one committed inside a work tree, with a configuration of
// its own, is never found by walking up from a folder.
constexpr std::string_view safeSettings[] = {
    "core.fsmonitor=false",     "safe.bareRepository=explicit", "protocol.allow=never",
    "protocol.ext.allow=never", "protocol.file.allow=never",    "protocol.ssh.allow=never",
    "protocol.git.allow=never", "protocol.http.allow=never",    "protocol.https.allow=never",
};

const std::vector<std::string>& safeGlobalOptions() {
  static const std::vector<std::string> options = [] {
    std::vector<std::string> result{"--no-pager"};
    for (std::string_view setting : safeSettings) {
      result.emplace_back("-c");
      result.emplace_back(setting);
    }
    return result;
  }();
  return options;
}

// Environment that keeps ours from pointing git elsewhere, and the
// variables that close what the command line cannot name.
std::vector<std::pair<std::string, std::optional<std::string>>> gitEnvironment() {
  return {
      {"GIT_TERMINAL_PROMPT", "0"},
      // Never take the index lock a user's own git command may be waiting on.
      {"GIT_OPTIONAL_LOCKS", "0"},
      // Set, it overrides every protocol.<name>.allow, those of remote
      // helpers too (any git-remote-<name> on PATH, which no list of names
      // can foresee); empty, it names no protocol, so every transport is
      // refused.
      {"GIT_ALLOW_PROTOCOL", ""},
      // Gits from 2.45 on then never fetch a missing object at all.
      {"GIT_NO_LAZY_FETCH", "1"},
      // The shortstat wording is translated; the line count reads English.
      {"LC_ALL", "C"},
      {"LANGUAGE", std::nullopt},
      {"GIT_DIR", std::nullopt},
      {"GIT_WORK_TREE", std::nullopt},
      {"GIT_INDEX_FILE", std::nullopt},
      {"GIT_OBJECT_DIRECTORY", std::nullopt},
      {"GIT_ALTERNATE_OBJECT_DIRECTORIES", std::nullopt},
      {"GIT_COMMON_DIR", std::nullopt},
      {"GIT_NAMESPACE", std::nullopt},
      {"GIT_CONFIG_PARAMETERS", std::nullopt},
      {"GIT_CONFIG_COUNT", std::nullopt},
      {"GIT_EXTERNAL_DIFF", std::nullopt},
  };
}

bool isObjectID(std::string_view text) {
  if (text.size() != 40 && text.size() != 64) return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

GitQueries::GitQueries(ProcessRunner& processes, std::optional<std::string> executable)
    : processes_(processes), executable_(std::move(executable)) {}

std::string GitQueries::git(const std::string& folder, const std::vector<std::string>& arguments) {
  return run(folder, arguments, false).standardOutput;
}

ProcessResult GitQueries::run(const std::string& folder, const std::vector<std::string>& arguments,
                              bool outputAsWritten) {
  // git reads an empty or relative -C against our own working folder.
  if (!executable_ || folder.empty() || folder.front() != '/') return {};
  ProcessRequest request{.executable = *executable_,
                         .arguments = {"-C", folder},
                         .environment = gitEnvironment(),
                         .workingDirectory = std::nullopt,
                         .deadline = watchdog,
                         .outputAsWritten = outputAsWritten};
  request.arguments.insert(request.arguments.end(), safeGlobalOptions().begin(),
                           safeGlobalOptions().end());
  request.arguments.insert(request.arguments.end(), arguments.begin(), arguments.end());
  ProcessResult result = processes_.run(request);
  if (!result.launched) debugLog("git could not be started");
  if (result.timedOut) debugLog("git stopped by its watchdog");
  return result;
}

std::optional<std::string> GitQueries::gitRoot(const std::string& folder) {
  // The root is a file name: its bytes as git wrote them, white space and
  // all, with only git's own line feed removed. Standard error is
  // discarded, so success is the exit status, not the wording.
  ProcessResult result = run(folder, {"rev-parse", "--show-toplevel"}, true);
  std::string& root = result.standardOutput;
  if (result.exitStatus != 0 || !root.ends_with('\n')) return std::nullopt;
  root.pop_back();
  if (root.empty() || root.front() != '/') return std::nullopt;
  return std::move(root);
}

std::string GitQueries::currentHead(const std::string& root) {
  const std::string output = git(root, {"rev-parse", "HEAD"});
  // Without commits git prints the word HEAD; only an object id is a head,
  // and only an object id may reach diff's argument list.
  const std::string_view head = trimmed(output, asciiWhitespace);
  return isObjectID(head) ? std::string(head) : std::string();
}

std::int64_t GitQueries::changedLines(const std::string& root, const std::string& from,
                                      const std::string& to) {
  return diffStatLineCount(
      git(root, {"diff", "--shortstat", "--no-ext-diff", "--no-textconv", from, to}));
}

// Matches what the pattern "(\d+) (?:insertion|deletion)" finds: every
// whole run of digits followed by one of the two words. A few lines by hand
// instead of std::regex, whose compiler is slow and recursive.
std::int64_t diffStatLineCount(std::string_view shortstat) {
  constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::int64_t total = 0;
  std::size_t i = 0;
  while (i < shortstat.size()) {
    if (!isDigit(shortstat[i])) {
      ++i;
      continue;
    }
    const std::size_t first = i;
    while (i < shortstat.size() && isDigit(shortstat[i])) ++i;
    const std::string_view rest = shortstat.substr(i);
    if (!rest.starts_with(" insertion") && !rest.starts_with(" deletion")) continue;
    std::int64_t count = 0;
    // Counts beyond int64 saturate rather than wrap.
    if (std::from_chars(shortstat.data() + first, shortstat.data() + i, count).ec != std::errc()) {
      count = most;
    }
    total = count > most - total ? most : total + count;
  }
  return total;
}

}  // namespace noeda
