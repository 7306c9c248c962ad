#pragma once

#include "platform/browser/host_session.h"

namespace noeda {

// The browser that started this host: browsers start their native hosts
// themselves, so it is our parent. Its executable is empty when /proc does
// not show it (the browser is gone, or hides it from us).
BrowserIdentity parentBrowser();

}  // namespace noeda
