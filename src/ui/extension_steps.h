#pragma once

#include <QString>
#include <QStringList>

#include "platform/browser/found_browser.h"

namespace noeda::ui {

// Where the extension is installed: the folder the Chromium family loads
// unpacked, and the unsigned package Firefox installs from a file.
struct ExtensionFiles {
  QString unpackedFolder;
  QString firefoxPackage;
};

// What the user does in one browser to add the extension: numbered steps,
// the last of which asks for `path`.
struct ExtensionSteps {
  QStringList steps;
  QString path;
};

// The Chromium family loads the unpacked folder from its extensions page in
// developer mode. Firefox ESR installs the unsigned package for good once
// signatures are no longer required; release Firefox ignores that setting,
// so there it can only be loaded until Firefox quits.
ExtensionSteps extensionSteps(const FoundBrowser& browser, const ExtensionFiles& files);

}  // namespace noeda::ui
