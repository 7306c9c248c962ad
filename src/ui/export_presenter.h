#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "runtime/scheduler.h"

namespace noeda::ui {

// The export card's two actions and the confirmation after a copy. Main
// thread.
class ExportPresenter : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the program")
  Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
  Q_PROPERTY(QString copyTitle READ copyTitle NOTIFY copiedChanged)
  Q_PROPERTY(QString copySymbol READ copySymbol NOTIFY copiedChanged)
  // Names of the appearance's colours for the copy row's symbol and title.
  Q_PROPERTY(QString copySymbolColor READ copySymbolColor NOTIFY copiedChanged)
  Q_PROPERTY(QString copyTitleColor READ copyTitleColor NOTIFY copiedChanged)

 public:
  using Action = std::function<void()>;

  static constexpr Seconds copiedDuration{2.0};

  // The actions put the summary on the clipboard and save the history; they
  // report nothing.
  ExportPresenter(Scheduler& scheduler, Action copySummary, Action exportCSV,
                  QObject* parent = nullptr);

  bool copied() const { return copied_; }
  QString copyTitle() const;
  QString copySymbol() const;
  QString copySymbolColor() const;
  QString copyTitleColor() const;

  // Copies, then confirms for two seconds. Every press schedules a reset of
  // its own, so the confirmation ends two seconds after the first press of a
  // quick series.
  Q_INVOKABLE void copySummary();
  Q_INVOKABLE void exportCSV();

 signals:
  void copiedChanged();

 private:
  void setCopied(bool copied);

  Scheduler& scheduler_;
  Action copySummary_;
  Action exportCSV_;
  bool copied_ = false;
  // Cancelled with the presenter, so no reset outlives the dashboard.
  std::vector<TaskHandle> resets_;
};

}  // namespace noeda::ui
