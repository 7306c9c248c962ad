#pragma once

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

}  // namespace noeda
