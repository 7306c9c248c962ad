#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <vector>

#include "model/activity_session.h"
#include "model/defaults_store.h"
#include "runtime/published_view.h"
#include "runtime/scheduler.h"
#include "runtime/subscription.h"
#include "store/load_metrics.h"
#include "ui/defaults_change_relay.h"

namespace noeda {
class DayStore;
}

namespace noeda::ui {

// The day store's published values a presenter reads.
struct DayFigures {
  const PublishedView<std::int64_t>& totalWeighted;
  const PublishedView<TokensByType>& tokensByType;
  const PublishedView<std::vector<ActivitySession>>& sessions;
  const PublishedView<std::int64_t>& velocity;

  static DayFigures of(const DayStore& store);
};

// Today's figures for the views. Main thread.
class DayStorePresenter : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the program")
  Q_PROPERTY(qint64 totalWeighted READ totalWeighted NOTIFY totalsChanged)
  Q_PROPERTY(QString totalText READ totalText NOTIFY totalsChanged)
  Q_PROPERTY(double saturation READ saturation NOTIFY totalsChanged)
  Q_PROPERTY(double temperature READ temperature NOTIFY totalsChanged)
  Q_PROPERTY(QString temperatureText READ temperatureText NOTIFY totalsChanged)
  Q_PROPERTY(QString temperatureColor READ temperatureColor NOTIFY totalsChanged)
  Q_PROPERTY(QString temperatureLevel READ temperatureLevel NOTIFY totalsChanged)
  Q_PROPERTY(QString saturationText READ saturationText NOTIFY totalsChanged)
  Q_PROPERTY(QString saturationColor READ saturationColor NOTIFY totalsChanged)
  Q_PROPERTY(QString saturationLevel READ saturationLevel NOTIFY totalsChanged)
  Q_PROPERTY(QVariantList breakdown READ breakdown NOTIFY totalsChanged)
  Q_PROPERTY(int sessionCount READ sessionCount NOTIFY sessionsChanged)
  Q_PROPERTY(qint64 velocity READ velocity NOTIFY velocityChanged)
  Q_PROPERTY(QString velocityText READ velocityText NOTIFY velocityChanged)

 public:
  // The figures and the defaults store (for the daily baseline behind the
  // saturation) outlive the presenter.
  DayStorePresenter(DayFigures figures, DefaultsStore& defaults, Scheduler& scheduler,
                    QObject* parent = nullptr);

  qint64 totalWeighted() const { return figures_.totalWeighted.get(); }
  QString totalText() const;
  // Share of the daily baseline, 0 to 1.
  double saturation() const;
  // Evenness of today's mix of token types, 0 to 1.
  double temperature() const;
  QString temperatureText() const;
  // The level's colour name ("blue"), for Appearance.named(), and its name.
  QString temperatureColor() const;
  QString temperatureLevel() const;
  QString saturationText() const;
  QString saturationColor() const;
  QString saturationLevel() const;
  // One row per token type, always all four, in the users' order: maps of
  // type, label, symbol, color (a colour name), count, countText and share
  // (0 to 1, the bar's part of its track).
  QVariantList breakdown() const;
  int sessionCount() const { return static_cast<int>(figures_.sessions.get().size()); }
  qint64 velocity() const { return figures_.velocity.get(); }
  QString velocityText() const;

 signals:
  void totalsChanged();
  void sessionsChanged();
  void velocityChanged();

 private:
  DayFigures figures_;
  DefaultsStore& defaults_;
  std::vector<Subscription> subscriptions_;
  DefaultsChangeRelay baselineChanges_;
};

}  // namespace noeda::ui
