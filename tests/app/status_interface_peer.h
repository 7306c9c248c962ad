#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace noeda::test {

// Stands in for the running program on a private bus: owns its name and
// serves its status interface, com.noeda.Noeda1, with Get and GetAll
// answered by QtDBus from the properties below and PropertiesChanged sent
// on each change().
class StatusInterfacePeer final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "com.noeda.Noeda1")
  Q_PROPERTY(qlonglong TotalWeighted READ totalWeighted)
  Q_PROPERTY(QString Text READ text)
  Q_PROPERTY(QString ToolTip READ toolTip)
  Q_PROPERTY(QString Level READ level)
  Q_PROPERTY(double Saturation READ saturation)
  Q_PROPERTY(double Temperature READ temperature)
  Q_PROPERTY(QString CurrentActivity READ currentActivity)
  Q_PROPERTY(QString ActivityType READ activityType)
  Q_PROPERTY(QString WorkMode READ workMode)
  Q_PROPERTY(QString ActiveProject READ activeProject)

 public:
  static constexpr const char* kName = "com.noeda.Noeda";
  static constexpr const char* kPath = "/com/noeda/Noeda";

  explicit StatusInterfacePeer(QDBusConnection connection) : connection_(std::move(connection)) {
    values_ = {{"TotalWeighted", qlonglong(0)},
               {"Text", " 0 "},
               {"ToolTip", "0 tokens today \u00b7 0% of the daily baseline"},
               {"Level", "normal"},
               {"Saturation", 0.0},
               {"Temperature", 0.0},
               {"CurrentActivity", ""},
               {"ActivityType", ""},
               {"WorkMode", "Deep Work"},
               {"ActiveProject", ""}};
  }

  // With `withInterface` false it owns the name only, as a program that
  // does not have the interface.
  bool publish(bool withInterface = true) {
    if (withInterface &&
        !connection_.registerObject(kPath, this, QDBusConnection::ExportAllProperties)) {
      return false;
    }
    return connection_.registerService(kName);
  }
  void leave() {
    connection_.unregisterService(kName);
    connection_.unregisterObject(kPath);
  }

  void change(const QVariantMap& changed) {
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) values_[it.key()] = it.value();
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
    signal << QString("com.noeda.Noeda1") << changed << QStringList();
    connection_.send(signal);
  }

  qlonglong totalWeighted() const { return values_.value("TotalWeighted").toLongLong(); }
  QString text() const { return values_.value("Text").toString(); }
  QString toolTip() const { return values_.value("ToolTip").toString(); }
  QString level() const { return values_.value("Level").toString(); }
  double saturation() const { return values_.value("Saturation").toDouble(); }
  double temperature() const { return values_.value("Temperature").toDouble(); }
  QString currentActivity() const { return values_.value("CurrentActivity").toString(); }
  QString activityType() const { return values_.value("ActivityType").toString(); }
  QString workMode() const { return values_.value("WorkMode").toString(); }
  QString activeProject() const { return values_.value("ActiveProject").toString(); }

 private:
  QDBusConnection connection_;
  QVariantMap values_;
};

}  // namespace noeda::test
