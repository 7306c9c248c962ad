#include "runtime/log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace noeda {

bool debugLogEnabled() {
  static const bool enabled = [] {
    const char* value = std::getenv("NOEDA_DEBUG");
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
  }();
  return enabled;
}

void debugLog(std::string_view message) {
  if (!debugLogEnabled()) return;
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::fprintf(stderr, "noeda: %.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace noeda
