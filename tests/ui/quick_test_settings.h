#pragma once

#include <QObject>
#include <QString>

#include "model/in_memory_defaults_store.h"
#include "platform/qt/qt_scheduler.h"
#include "runtime/published.h"
#include "ui/goal_presenter.h"
#include "ui/preferences_presenter.h"

namespace noeda::test {

// The settings the QML tests bind, as `testSettings`: a presenter over an
// in-memory store whose change signals come through the event loop, as in
// the program, and a way to write the store as another part of the program
// would, with a goal presenter over the same store and a day's total the
// test sets.
class QuickTestSettings : public QObject {
  Q_OBJECT
  Q_PROPERTY(noeda::ui::PreferencesPresenter* preferences READ preferences CONSTANT)
  Q_PROPERTY(noeda::ui::GoalPresenter* goal READ goal CONSTANT)

 public:
  ui::PreferencesPresenter* preferences() { return &presenter_; }
  ui::GoalPresenter* goal() { return &goal_; }

  Q_INVOKABLE void remove(const QString& key) { defaults_.removeObjectForKey(key.toStdString()); }
  Q_INVOKABLE void writeBool(const QString& key, bool value) {
    defaults_.setBool(value, key.toStdString());
  }
  Q_INVOKABLE void writeInteger(const QString& key, qint64 value) {
    defaults_.setInteger(value, key.toStdString());
  }
  Q_INVOKABLE void setTotal(qint64 total) { total_ = total; }
  Q_INVOKABLE bool hasKey(const QString& key) const { return defaults_.hasKey(key.toStdString()); }
  Q_INVOKABLE bool readBool(const QString& key) const {
    return defaults_.boolForKey(key.toStdString());
  }

 private:
  QtScheduler scheduler_;
  InMemoryDefaultsStore defaults_;
  ui::PreferencesPresenter presenter_{defaults_, scheduler_};
  Published<std::int64_t> total_{0};
  ui::GoalPresenter goal_{total_, defaults_, scheduler_};
};

}  // namespace noeda::test
