#pragma once

#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "app/shell_views.h"

namespace noeda {

// Loads the views' module on the first call of views() and keeps it for
// the life of the program. When the module cannot be loaded (a broken
// installation) it says why once on standard error; the program goes on
// counting without its windows.
class ViewsLoader final : public QObject {
 public:
  // The places to look, in order.
  ViewsLoader(AppDelegate& delegate, LoginItem& loginItem, std::vector<std::string> candidates);

  // The module's file name, for programFileCandidates.
  static constexpr const char* moduleFile = "noeda-views.so";
  ~ViewsLoader() override;

  // None when the module is missing or broken.
  ShellViews* views();

 private:
  AppDelegate& delegate_;
  LoginItem& loginItem_;
  std::vector<std::string> candidates_;
  bool tried_ = false;
  std::unique_ptr<ShellViews> views_;
};

// The symbol in the first of the candidates that loads and has it; none,
// with the reason in `error`, when none does. The module stays loaded.
void* resolveInViewsModule(const std::vector<std::string>& candidates, const char* symbol,
                           std::string& error);

}  // namespace noeda
