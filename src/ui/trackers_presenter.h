#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "model/token_type.h"
#include "runtime/published_view.h"
#include "runtime/subscription.h"
#include "tracking/work_mode.h"

namespace noeda {
class ActivityMonitor;
class SessionContextEngine;
class RepositoryActivityMonitor;
}  // namespace noeda

namespace noeda::ui {

// The trackers' published values a presenter reads.
struct TrackerValues {
  const PublishedView<std::string>& currentApp;
  const PublishedView<TokenType>& currentType;
  const PublishedView<std::int64_t>& currentRate;
  const PublishedView<WorkMode>& mode;
  const PublishedView<std::int64_t>& switchesLastHour;
  const PublishedView<std::string>& activeProject;

  static TrackerValues of(const ActivityMonitor& activity, const SessionContextEngine& context,
                          const RepositoryActivityMonitor& repositories);
};

// What the user is doing now, for the views: the application in front with
// its token type and rate, the work mode, and the project last worked on.
// Colours are the core's names ("purple"), for Appearance.named(). Main thread.
class TrackersPresenter : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the program")
  Q_PROPERTY(QString currentApp READ currentApp NOTIFY activityChanged)
  Q_PROPERTY(QString currentType READ currentType NOTIFY activityChanged)
  Q_PROPERTY(QString currentTypeLabel READ currentTypeLabel NOTIFY activityChanged)
  Q_PROPERTY(QString currentTypeSymbol READ currentTypeSymbol NOTIFY activityChanged)
  Q_PROPERTY(QString currentTypeColor READ currentTypeColor NOTIFY activityChanged)
  Q_PROPERTY(qint64 currentRate READ currentRate NOTIFY activityChanged)
  Q_PROPERTY(QString mode READ mode NOTIFY modeChanged)
  Q_PROPERTY(QString modeSymbol READ modeSymbol NOTIFY modeChanged)
  Q_PROPERTY(QString modeColor READ modeColor NOTIFY modeChanged)
  Q_PROPERTY(double modeMultiplier READ modeMultiplier NOTIFY modeChanged)
  Q_PROPERTY(qint64 switchesLastHour READ switchesLastHour NOTIFY modeChanged)
  Q_PROPERTY(QString activeProject READ activeProject NOTIFY activeProjectChanged)

 public:
  // The values outlive the presenter.
  explicit TrackersPresenter(TrackerValues values, QObject* parent = nullptr);

  QString currentApp() const;
  // The raw value ("reasoning").
  QString currentType() const;
  QString currentTypeLabel() const;
  QString currentTypeSymbol() const;
  QString currentTypeColor() const;
  qint64 currentRate() const { return values_.currentRate.get(); }
  // The label users see ("Deep Work").
  QString mode() const;
  QString modeSymbol() const;
  QString modeColor() const;
  double modeMultiplier() const;
  qint64 switchesLastHour() const { return values_.switchesLastHour.get(); }
  QString activeProject() const;

 signals:
  void activityChanged();
  void modeChanged();
  void activeProjectChanged();

 private:
  TrackerValues values_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace noeda::ui
