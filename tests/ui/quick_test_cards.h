#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/manual_scheduler.h"
#include "runtime/published.h"
#include "ui/export_presenter.h"
#include "ui/update_presenter.h"

namespace noeda::test {

// The export and update presenters the QML tests drive, as `testCards`: the
// export card's two seconds on virtual time the test moves, and an update
// checker the test scripts, whose downloads finish when the test says.
class QuickTestCards : public QObject {
  Q_OBJECT
  Q_PROPERTY(noeda::ui::ExportPresenter* exports READ exports CONSTANT)
  Q_PROPERTY(noeda::ui::UpdatePresenter* updates READ updates CONSTANT)
  Q_PROPERTY(int copies MEMBER copies_)
  Q_PROPERTY(int csvExports MEMBER csvExports_)
  Q_PROPERTY(int downloadsStarted MEMBER downloadsStarted_)

 public:
  ui::ExportPresenter* exports() { return &exports_; }
  ui::UpdatePresenter* updates() { return &updates_; }

  Q_INVOKABLE void advance(double seconds) { scheduler_.advance(Seconds(seconds)); }
  Q_INVOKABLE void offerUpdate(const QString& version) {
    latest_ = version.toStdString();
    available_ = true;
  }
  Q_INVOKABLE void clearUpdate() {
    available_ = false;
    latest_ = std::nullopt;
  }
  Q_INVOKABLE void finishDownload(bool succeeded) {
    if (pending_.empty()) return;
    auto completion = std::move(pending_.front());
    pending_.erase(pending_.begin());
    completion(succeeded);
  }
  // Back to the state of a new dashboard's presenters.
  Q_INVOKABLE void reset() {
    while (!pending_.empty()) finishDownload(true);
    clearUpdate();
    scheduler_.advance(Seconds(60));
    copies_ = csvExports_ = downloadsStarted_ = 0;
  }

 private:
  ManualScheduler scheduler_{TimePoint{}};
  int copies_ = 0;
  int csvExports_ = 0;
  int downloadsStarted_ = 0;
  ui::ExportPresenter exports_{scheduler_, [this] { ++copies_; }, [this] { ++csvExports_; }};
  Published<bool> available_{false};
  Published<std::optional<std::string>> latest_;
  std::vector<ui::UpdatePresenter::Completion> pending_;
  ui::UpdatePresenter updates_{available_, latest_, [this](ui::UpdatePresenter::Completion done) {
                                 ++downloadsStarted_;
                                 pending_.push_back(std::move(done));
                               }};
};

}  // namespace noeda::test
