#include "alerts/update_site.h"

#include <optional>

#ifndef NOEDA_UPDATE_SITE
#error "NOEDA_UPDATE_SITE names the product web site; CMake sets it"
#endif

namespace noeda {

namespace {

// The network layer speaks only https; refusing other schemes here keeps a
// stray setting from silently disabling updates in a confusing way.
bool isAcceptableSite(std::string_view site) {
  constexpr std::string_view scheme = "https://";
  if (!site.starts_with(scheme) || site.size() == scheme.size()) return false;
  if (site.back() == '/') return false;
  for (char c : site) {
    if (c == '?' || c == '#' || c == ' ' || static_cast<unsigned char>(c) < 0x21) return false;
  }
  return true;
}

}  // namespace

std::string_view builtInUpdateSite() { return NOEDA_UPDATE_SITE; }

std::string updateSite(const DefaultsStore& defaults) {
  const std::optional<std::string> configured = defaults.stringForKey(updateSiteKey);
  if (configured && isAcceptableSite(*configured)) return *configured;
  return std::string(builtInUpdateSite());
}

UpdateAddresses updateAddresses(std::string_view site) {
  return {std::string(site) + "/version.json", std::string(site) + "/Noeda.deb"};
}

}  // namespace noeda
