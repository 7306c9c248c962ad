#include "ui/color_scheme_portal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

namespace noeda::ui {
namespace {

Q_LOGGING_CATEGORY(portalLog, "noeda.ui.portal", QtWarningMsg)

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString group = QStringLiteral("org.freedesktop.appearance");
const QString key = QStringLiteral("color-scheme");

}  // namespace

ColorSchemePortal::ColorSchemePortal(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {}

void ColorSchemePortal::start() {
  if (!bus_.isConnected()) return;
  bus_.connect(service, path, interface, QStringLiteral("SettingChanged"), this,
               SLOT(onSettingChanged(QString, QString, QDBusVariant)));
  read(QStringLiteral("ReadOne"));
}

std::optional<ColorSchemePortal::Scheme> ColorSchemePortal::schemeFromValue(const QVariant& value) {
  QVariant inner = value;
  while (inner.metaType() == QMetaType::fromType<QDBusVariant>()) {
    inner = inner.value<QDBusVariant>().variant();
  }
  if (inner.metaType() == QMetaType::fromType<QDBusArgument>()) {
    const auto argument = inner.value<QDBusArgument>();
    QDBusVariant unwrapped;
    argument >> unwrapped;
    return schemeFromValue(unwrapped.variant());
  }
  bool ok = false;
  const uint number = inner.toUInt(&ok);
  if (!ok) return std::nullopt;
  switch (number) {
    case 0:
      return Scheme::noPreference;
    case 1:
      return Scheme::dark;
    case 2:
      return Scheme::light;
    default:
      return std::nullopt;
  }
}

void ColorSchemePortal::onSettingChanged(const QString& changedGroup, const QString& changedKey,
                                         const QDBusVariant& value) {
  if (changedGroup == group && changedKey == key) report(value.variant());
}

void ColorSchemePortal::read(const QString& method) {
  auto message = QDBusMessage::createMethodCall(service, path, interface, method);
  message << group << key;
  auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
  connect(call, &QDBusPendingCallWatcher::finished, this,
          [this, method](QDBusPendingCallWatcher* finished) { onReadFinished(finished, method); });
}

void ColorSchemePortal::onReadFinished(QDBusPendingCallWatcher* call, const QString& method) {
  call->deleteLater();
  const QDBusPendingReply<QDBusVariant> reply = *call;
  if (reply.isError()) {
    qCDebug(portalLog) << method << "failed:" << reply.error().message();
    // Portals before ReadOne have only Read.
    if (method == QStringLiteral("ReadOne")) read(QStringLiteral("Read"));
    return;
  }
  report(reply.value().variant());
}

void ColorSchemePortal::report(const QVariant& value) {
  const auto scheme = schemeFromValue(value);
  if (!scheme) {
    qCDebug(portalLog) << "unknown color-scheme value" << value;
    return;
  }
  emit schemeChanged(*scheme);
}

}  // namespace noeda::ui
