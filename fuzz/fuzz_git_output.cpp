// git runs in any folder under home, and a repository can make it print
// nearly anything (its own hooks and configuration, file names of any
// bytes). The queries must take any output without fault and give only
// what they promise: a root that is an absolute path, a head that is an
// object id and nothing else, a line count that is what the pattern
// "(\d+) (?:insertion|deletion)" finds, summed without overflow.
//
// Input: one byte for how git ended (exit status 0, 1, killed, timed out,
// not started), then its standard output.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "model/utf8.h"
#include "tracking/git_queries.h"

namespace {

using namespace noeda;

void check(bool condition) {
  if (!condition) std::abort();
}

// Prints the output whatever it is asked, as the real runner delivers it.
class ScriptedGit final : public ProcessRunner {
 public:
  ScriptedGit(ProcessResult result) : result_(std::move(result)) {}

  ProcessResult run(const ProcessRequest& request) override {
    ProcessResult result = result_;
    if (!request.outputAsWritten && !isValidUtf8(result.standardOutput)) {
      result.standardOutput.clear();
    }
    return result;
  }

 private:
  ProcessResult result_;
};

ProcessResult ended(std::uint8_t how, std::string output) {
  switch (how % 5) {
    case 0:
      return {.launched = true, .timedOut = false, .exitStatus = 0, .standardOutput = output};
    case 1:
      return {.launched = true, .timedOut = false, .exitStatus = 1, .standardOutput = output};
    case 2:
      return {.launched = true, .timedOut = false, .exitStatus = {}, .standardOutput = output};
    case 3:
      return {.launched = true, .timedOut = true, .exitStatus = {}, .standardOutput = output};
    default:
      return {};
  }
}

bool isObjectID(std::string_view text) {
  if (text.size() != 40 && text.size() != 64) return false;
  return text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The pattern's matches found the other way round, as the reference: every
// " insertion" or " deletion", and the whole run of digits right before it
// (the pattern cannot match a part of a run: a digit precedes any shorter
// one). Each count saturates, and so does the sum.
std::int64_t patternLineCount(std::string_view output) {
  constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
  std::int64_t total = 0;
  for (const std::string_view word : {" insertion", " deletion"}) {
    for (std::size_t at = output.find(word); at != std::string_view::npos;
         at = output.find(word, at + 1)) {
      std::size_t first = at;
      while (first > 0 && output[first - 1] >= '0' && output[first - 1] <= '9') --first;
      std::int64_t count = 0;
      for (const char digit : output.substr(first, at - first)) {
        count = count > (most - (digit - '0')) / 10 ? most : count * 10 + (digit - '0');
      }
      total = count > most - total ? most : total + count;
    }
  }
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string output(reinterpret_cast<const char*>(data) + 1, size - 1);
  const ProcessResult result = ended(data[0], output);
  ScriptedGit processes(result);
  GitQueries git(processes, "/usr/bin/git");

  if (const auto root = git.gitRoot("/home/ada/project/src")) {
    check(result.exitStatus == 0 && root->starts_with('/') &&
          *root + "\n" == result.standardOutput);
  }

  const std::string head = git.currentHead("/home/ada/project");
  check(head.empty() || (isObjectID(head) && output.find(head) != std::string::npos));

  const std::int64_t lines = diffStatLineCount(output);
  check(lines >= 0);
  check(lines == patternLineCount(output));
  const std::int64_t changed =
      git.changedLines("/home/ada/project", std::string(40, 'a'), std::string(40, 'b'));
  const std::string& printed = result.standardOutput;
  check(changed == (isValidUtf8(printed) ? diffStatLineCount(printed) : 0));
  return 0;
}
