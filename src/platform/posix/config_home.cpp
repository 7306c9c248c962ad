#include "platform/posix/config_home.h"

#include "platform/posix/home_folder.h"
#include "runtime/environment.h"

namespace noeda {

std::optional<std::string> configHome() {
  const std::optional<std::string_view> configured = environmentVariable("XDG_CONFIG_HOME");
  if (configured && configured->starts_with('/')) return std::string(*configured);
  const std::optional<std::string> home = homeFolder();
  if (!home) return std::nullopt;
  return *home + "/.config";
}

}  // namespace noeda
