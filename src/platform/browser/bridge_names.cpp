#include "platform/browser/bridge_names.h"

#include <cstdlib>

namespace noeda {

std::optional<std::string> browserBridgeSocketPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || runtime[0] != '/') return std::nullopt;
  return std::string(runtime) + "/noeda/browser-bridge.sock";
}

}  // namespace noeda
