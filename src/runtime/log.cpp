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

namespace {

void writeLine(std::string_view prefix, std::string_view line) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::fprintf(stderr, "%.*s%.*s\n", static_cast<int>(prefix.size()), prefix.data(),
               static_cast<int>(line.size()), line.data());
}

}  // namespace

void debugLog(std::string_view message) {
  if (debugLogEnabled()) writeLine("noeda: ", message);
}

void systemLog(std::string_view line) { writeLine({}, line); }

}  // namespace noeda
