#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/published_view.h"
#include "runtime/subscription.h"

namespace noeda::ui {

// The version row: the running version and, while the update checker knows
// a newer release, the button that downloads it, with the state of the last
// download started here. Main thread.
class UpdatePresenter : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the program")
  Q_PROPERTY(QString versionText READ versionText CONSTANT)
  Q_PROPERTY(QString dateText READ dateText CONSTANT)
  Q_PROPERTY(bool buttonShown READ buttonShown NOTIFY changed)
  Q_PROPERTY(bool downloading READ downloading NOTIFY changed)
  Q_PROPERTY(bool failed READ failed NOTIFY changed)
  Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)
  // None while downloading: the spinner stands in for it.
  Q_PROPERTY(QString buttonSymbol READ buttonSymbol NOTIFY changed)
  // The name of the appearance's colour of the button's whole label.
  Q_PROPERTY(QString buttonColor READ buttonColor NOTIFY changed)

 public:
  using Completion = std::function<void(bool succeeded)>;
  // Starts the download; calls the completion once, on the main thread.
  using Download = std::function<void(Completion)>;

  // The checker's values outlive the presenter.
  UpdatePresenter(const PublishedView<bool>& updateAvailable,
                  const PublishedView<std::optional<std::string>>& latestVersion, Download download,
                  QObject* parent = nullptr);

  // "v1.4.5"
  QString versionText() const;
  // "2026-05-30"
  QString dateText() const;
  bool buttonShown() const;
  bool downloading() const { return downloading_; }
  bool failed() const { return failed_; }
  QString buttonText() const;
  QString buttonSymbol() const;
  QString buttonColor() const;

  // The button was pressed; does nothing while a download runs or while no
  // update is offered.
  Q_INVOKABLE void download();

 signals:
  void changed();

 private:
  void finish(bool succeeded);

  const PublishedView<bool>& updateAvailable_;
  const PublishedView<std::optional<std::string>>& latestVersion_;
  Download download_;
  bool downloading_ = false;
  bool failed_ = false;
  std::vector<Subscription> subscriptions_;
  // A completion after the dashboard closed finds this gone and does nothing.
  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace noeda::ui
