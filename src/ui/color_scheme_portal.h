#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <optional>

class QDBusPendingCallWatcher;

namespace noeda::ui {

// The desktop's colour scheme as the settings portal tells it
// (org.freedesktop.appearance color-scheme), read once and followed.
class ColorSchemePortal : public QObject {
  Q_OBJECT

 public:
  enum class Scheme { noPreference, dark, light };

  explicit ColorSchemePortal(QDBusConnection bus, QObject* parent = nullptr);

  // Asks for the current value and follows changes. Without a portal
  // nothing is ever reported.
  void start();

  // The portal's value, however deeply wrapped in variants (the older Read
  // method wraps it twice); no value for anything but 0, 1 or 2.
  static std::optional<Scheme> schemeFromValue(const QVariant& value);

 signals:
  void schemeChanged(noeda::ui::ColorSchemePortal::Scheme scheme);

 private slots:
  void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

 private:
  void read(const QString& method);
  void onReadFinished(QDBusPendingCallWatcher* call, const QString& method);
  void report(const QVariant& value);

  QDBusConnection bus_;
};

}  // namespace noeda::ui
