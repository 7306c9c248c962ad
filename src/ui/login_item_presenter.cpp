#include "ui/login_item_presenter.h"

#include <string>

#include "runtime/log.h"

namespace noeda::ui {

LoginItemPresenter::LoginItemPresenter(LoginItem& item, QObject* parent)
    : QObject(parent), item_(item) {}

QString LoginItemPresenter::tooltip() const {
  switch (status_) {
    case LoginItemStatus::notRegistered:
      return QStringLiteral("Enable to start Noeda automatically at login.");
    case LoginItemStatus::enabled:
      return QStringLiteral("Noeda starts automatically at login.");
    case LoginItemStatus::requiresApproval:
      return QStringLiteral("Pending approval in your desktop's startup applications settings.");
    case LoginItemStatus::notFound:
      return QStringLiteral(
          "Launch-at-login is unavailable while Noeda is not run from an installed path.");
  }
  return {};
}

void LoginItemPresenter::takeStatus() {
  status_ = item_.status();
  toggleOn_ = status_ == LoginItemStatus::enabled || status_ == LoginItemStatus::requiresApproval;
}

void LoginItemPresenter::syncFromSystem() {
  takeStatus();
  emit changed();
}

void LoginItemPresenter::applyChange(bool on) {
  const std::string failure = on ? item_.registerItem() : item_.unregisterItem();
  if (failure.empty()) {
    takeStatus();
  } else {
    systemLog("LaunchAtLogin error: " + failure);
    toggleOn_ = !on;
  }
  emit changed();
}

}  // namespace noeda::ui
