#include "platform/browser/host_diagnostics.h"

#include <unistd.h>

#include <string>

namespace noeda {

void hostDiagnostic(std::string_view message) {
  std::string line = "noeda-browser-host: ";
  line += message;
  line += '\n';
  // One write, so lines of two hosts of one browser do not interleave.
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace noeda
