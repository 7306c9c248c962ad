#pragma once

#include <string>
#include <vector>

#include "platform/browser/known_browsers.h"

namespace noeda {

// A browser installed for this user, and whether it can start our host.
struct FoundBrowser {
  std::string name;
  BrowserFamily family = BrowserFamily::chromium;
  // Its application identities, as the bridge knows a connected browser.
  std::vector<std::string> identities;
  std::string extensionsPage;
  bool keepsUnsignedAddOns = false;
  std::string manifestPath;
  // Why its host manifest is not in place; empty when it is.
  std::string failure;
};

}  // namespace noeda
