#include "alerts/update_site.h"

#include <algorithm>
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

bool isPackageFileName(std::string_view name) {
  constexpr std::string_view suffix = ".deb";
  if (name.size() <= suffix.size() || name.size() > 255 || !name.ends_with(suffix)) return false;
  if (name.front() == '.' || name.front() == '-') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '+' || c == '~' || c == '-';
  });
}

std::string packageAddress(const UpdateAddresses& addresses,
                           const std::optional<std::string>& fileName) {
  if (!fileName || !isPackageFileName(*fileName)) return addresses.package;
  const std::size_t folderEnd = addresses.package.rfind('/');
  return addresses.package.substr(0, folderEnd + 1) + *fileName;
}

}  // namespace noeda
