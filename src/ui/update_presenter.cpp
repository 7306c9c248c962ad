#include "ui/update_presenter.h"

#include <utility>

#include "model/app_version.h"

namespace noeda::ui {

UpdatePresenter::UpdatePresenter(const PublishedView<bool>& updateAvailable,
                                 const PublishedView<std::optional<std::string>>& latestVersion,
                                 Download download, QObject* parent)
    : QObject(parent),
      updateAvailable_(updateAvailable),
      latestVersion_(latestVersion),
      download_(std::move(download)) {
  subscriptions_.push_back(updateAvailable_.subscribe([this](auto&) { emit changed(); }));
  subscriptions_.push_back(latestVersion_.subscribe([this](auto&) { emit changed(); }));
}

QString UpdatePresenter::versionText() const {
  return u'v' + QString::fromUtf8(AppVersion::number.data(), AppVersion::number.size());
}

QString UpdatePresenter::dateText() const {
  return QString::fromUtf8(AppVersion::date.data(), AppVersion::date.size());
}

bool UpdatePresenter::buttonShown() const {
  return updateAvailable_.get() && latestVersion_.get().has_value();
}

QString UpdatePresenter::buttonText() const {
  if (downloading_) return QStringLiteral("Downloading\u2026");
  if (failed_) return QStringLiteral("Failed \u2014 retry");
  const auto& latest = latestVersion_.get();
  return u'v' + QString::fromStdString(latest.value_or(std::string())) +
         QStringLiteral(" available");
}

QString UpdatePresenter::buttonSymbol() const {
  if (downloading_) return {};
  return failed_ ? QStringLiteral("exclamationmark.circle.fill")
                 : QStringLiteral("arrow.down.circle.fill");
}

QString UpdatePresenter::buttonColor() const {
  return failed_ ? QStringLiteral("red") : QStringLiteral("orange");
}

void UpdatePresenter::download() {
  if (downloading_ || !buttonShown()) return;
  downloading_ = true;
  failed_ = false;
  emit changed();
  download_([this, alive = std::weak_ptr<const int>(alive_)](bool succeeded) {
    if (!alive.expired()) finish(succeeded);
  });
}

void UpdatePresenter::finish(bool succeeded) {
  downloading_ = false;
  failed_ = !succeeded;
  emit changed();
}

}  // namespace noeda::ui
