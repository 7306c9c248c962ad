#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace noeda {

// One run of a helper program that reads its input on standard input and
// answers on standard output: posix_spawn of `path` with no shell, no
// argument but its own path, standard error shared with this process and no
// other descriptor of this process. The input is written while the output is
// read, so neither side can block the other, and the child is always reaped.
// A child still running past `deadline`, or writing more than `outputLimit`,
// gets SIGTERM and, after a short grace, SIGKILL. The noeda-fetch helper
// asks for SIGTERM when the thread that started it ends
// (PR_SET_PDEATHSIG); this call returns only once it is reaped, so that never
// comes early.
struct HelperRun {
  bool launched = false;
  // What it wrote, up to the limit.
  std::string output;
  // It closed its output within the limit and in time and exited with 0.
  bool completed = false;
};

HelperRun runHelper(const std::string& path, std::string_view input, std::size_t outputLimit,
                    std::optional<std::chrono::steady_clock::duration> deadline);

}  // namespace noeda
