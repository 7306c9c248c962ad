#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

#include "model/defaults_store.h"
#include "runtime/published_view.h"
#include "runtime/scheduler.h"
#include "runtime/subscription.h"
#include "ui/defaults_change_relay.h"

namespace noeda::ui {

// Today's total against the user's daily goal, for the goal card. The goal
// is the stored setting as stored (0 or less included), 20000 when absent,
// and follows every write to it. Main thread.
class GoalPresenter : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the program")
  Q_PROPERTY(qint64 goal READ goal NOTIFY changed)
  Q_PROPERTY(double progress READ progress NOTIFY changed)
  Q_PROPERTY(int percent READ percent NOTIFY changed)
  Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
  Q_PROPERTY(QString goalText READ goalText NOTIFY changed)
  Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
  Q_PROPERTY(QString levelColor READ levelColor NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)

 public:
  // The total and the store outlive the presenter.
  GoalPresenter(const PublishedView<std::int64_t>& totalWeighted, DefaultsStore& defaults,
                Scheduler& scheduler, QObject* parent = nullptr);

  qint64 goal() const;
  // Share of the goal reached, capped at 1.
  double progress() const;
  // The share in whole percent, truncated.
  int percent() const;
  QString totalText() const;
  // "/ 20.0k"
  QString goalText() const;
  // "62%"
  QString percentText() const;
  // The name of the named colour of the level: "green", "orange" or "red".
  QString levelColor() const;
  QString message() const;

 signals:
  void changed();

 private:
  const PublishedView<std::int64_t>& totalWeighted_;
  DefaultsStore& defaults_;
  Subscription totalWatch_;
  DefaultsChangeRelay goalChanges_;
};

}  // namespace noeda::ui
