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
  Q_PROPERTY(bool earning READ earning NOTIFY activityChanged)
  Q_PROPERTY(QString pillSymbol READ pillSymbol NOTIFY activityChanged)
  Q_PROPERTY(QString pillText READ pillText NOTIFY activityChanged)
  Q_PROPERTY(QString mode READ mode NOTIFY modeChanged)
  Q_PROPERTY(QString modeSymbol READ modeSymbol NOTIFY modeChanged)
  Q_PROPERTY(QString modeColor READ modeColor NOTIFY modeChanged)
  Q_PROPERTY(double modeMultiplier READ modeMultiplier NOTIFY modeChanged)
  Q_PROPERTY(qint64 switchesLastHour READ switchesLastHour NOTIFY modeChanged)
  Q_PROPERTY(bool showsMultiplier READ showsMultiplier NOTIFY modeChanged)
  Q_PROPERTY(QString multiplierText READ multiplierText NOTIFY modeChanged)
  Q_PROPERTY(QString multiplierSymbol READ multiplierSymbol NOTIFY modeChanged)
  Q_PROPERTY(QString multiplierColor READ multiplierColor NOTIFY modeChanged)
  Q_PROPERTY(QString switchesText READ switchesText NOTIFY modeChanged)
  Q_PROPERTY(bool showsProject READ showsProject NOTIFY activeProjectChanged)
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
  // Whether the application in front earns tokens; the pill then shows its
  // type, else a note and "no tokens".
  bool earning() const { return currentRate() != 0; }
  QString pillSymbol() const;
  QString pillText() const;
  // The label users see ("Deep Work").
  QString mode() const;
  QString modeSymbol() const;
  QString modeColor() const;
  double modeMultiplier() const;
  qint64 switchesLastHour() const { return values_.switchesLastHour.get(); }
  // A neutral mode leaves the multiplier unsaid.
  bool showsMultiplier() const { return modeMultiplier() != 1.0; }
  QString multiplierText() const;
  QString multiplierSymbol() const;
  QString multiplierColor() const;
  QString switchesText() const;
  // The em dash is the monitor's "no project yet"; any other text, an empty
  // one too, is a project name.
  bool showsProject() const;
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
