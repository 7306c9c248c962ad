#include "runtime/log.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "runtime/environment.h"

namespace noeda {

bool debugLogEnabled() {
  static const bool enabled = [] {
    const auto value = environmentVariable("NOEDA_DEBUG");
    return value && !value->empty() && *value != "0";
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
