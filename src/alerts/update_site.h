#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/defaults_store.h"

namespace noeda {

// The product web site, as the build names it, e.g. "https://noeda.app".
std::string_view builtInUpdateSite();

// A settings key that points the update checker at another site; only an
// https address without a trailing slash, query or fragment is taken.
inline constexpr std::string_view updateSiteKey = "noeda.updateSiteURL";

// The site to use: the setting when it holds an acceptable address, else
// the built-in one.
std::string updateSite(const DefaultsStore& defaults);

// The feed and the package on a site.
struct UpdateAddresses {
  std::string feed;     // site + "/version.json"
  std::string package;  // site + "/Noeda.deb"
};
UpdateAddresses updateAddresses(std::string_view site);

// Whether a feed's package name can be fetched from beside the default
// package: a plain file name ending in ".deb" (letters, digits and . _ + ~ -,
// not starting with a dot or a dash), never a path or another site.
bool isPackageFileName(std::string_view name);

// The package the feed names on the same site, or the default one.
std::string packageAddress(const UpdateAddresses& addresses,
                           const std::optional<std::string>& fileName);

}  // namespace noeda
