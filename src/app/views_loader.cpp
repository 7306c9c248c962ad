#include "app/views_loader.h"

#include <QLibrary>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "runtime/log.h"

namespace noeda {

namespace {

void sayOnce(const std::string& line) {
  std::fputs(("noeda: " + line + "\n").c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

ViewsLoader::ViewsLoader(AppDelegate& delegate, LoginItem& loginItem,
                         std::vector<std::string> candidates)
    : delegate_(delegate), loginItem_(loginItem), candidates_(std::move(candidates)) {}

// The module stays mapped: Qt keeps it loaded, and its types stay
// registered with Qt until the process ends.
ViewsLoader::~ViewsLoader() = default;

void* resolveInViewsModule(const std::vector<std::string>& candidates, const char* symbol,
                           std::string& error) {
  std::string errors;
  for (const std::string& candidate : candidates) {
    if (!std::filesystem::exists(candidate)) continue;
    QLibrary module(QString::fromStdString(candidate));
    // Every symbol now, so a module that does not fit this program fails
    // here and not in the middle of drawing.
    module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (void* found = reinterpret_cast<void*>(module.resolve(symbol))) {
      debugLog("shell: views loaded from " + candidate);
      return found;
    }
    errors += "; " + module.errorString().toStdString();
  }
  error = errors.empty() ? std::string(ViewsLoader::moduleFile) + " is not installed"
                         : errors.substr(2);
  return nullptr;
}

ShellViews* ViewsLoader::views() {
  if (tried_) return views_.get();
  tried_ = true;
  std::string error;
  const auto make = reinterpret_cast<MakeShellViews>(
      resolveInViewsModule(candidates_, makeShellViewsSymbol, error));
  if (make == nullptr) {
    sayOnce("cannot show the dashboard or the preferences: " + error);
    return nullptr;
  }
  views_.reset(make(delegate_, loginItem_));
  return views_.get();
}

}  // namespace noeda
