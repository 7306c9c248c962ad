#pragma once

#include <string>
#include <string_view>

#include "platform/browser/known_browsers.h"

namespace noeda {

// The host manifest a browser of `family` reads: our host's name, a
// description, the host program's path, "stdio", and only our extension
// allowed to start it (by origin in the Chromium family, by ID in Firefox).
std::string hostManifestText(BrowserFamily family, std::string_view hostPath);

// Why `hostPath` cannot go into a manifest, empty when it can: the
// browsers start only an absolute path, and one that names no program
// would fail every time the extension connects.
std::string hostPathProblem(const std::string& hostPath);

struct ManifestOutcome {
  enum class Result { written, unchanged, failed };
  Result result = Result::failed;
  std::string failure;  // for failed
};

// Puts `text` into `folder`/com.noeda.browser.json: written atomically, and
// only when the file is missing or holds something else. Missing folders
// are made private (0700). A manifest that is a symbolic link is replaced
// by a file, never written through; a hosts folder that is a symbolic link
// is left alone, so nothing is written somewhere else.
ManifestOutcome placeHostManifest(const std::string& folder, std::string_view text);

}  // namespace noeda
