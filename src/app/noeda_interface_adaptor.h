#pragma once

#include <QDBusAbstractAdaptor>
#include <QString>

namespace noeda {

class NoedaService;

// The com.noeda.Noeda1 interface of the running program: the day's figures
// as read-only properties and three actions; it only translates. Its
// properties' changes go out as PropertiesChanged from the service.
class NoedaInterfaceAdaptor final : public QDBusAbstractAdaptor {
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
  explicit NoedaInterfaceAdaptor(NoedaService* service);

  qlonglong totalWeighted() const;
  QString text() const;
  QString toolTip() const;
  QString level() const;
  double saturation() const;
  double temperature() const;
  QString currentActivity() const;
  QString activityType() const;
  QString workMode() const;
  QString activeProject() const;

 public slots:
  void ToggleDashboard();
  void ShowPreferences();
  void Quit();

 private:
  NoedaService* service_;
};

}  // namespace noeda
