#include "platform/gnome/shell_window.h"

#include <QDBusArgument>
#include <QMetaType>
#include <QString>
#include <climits>

namespace noeda {
namespace {

std::string text(const QVariantMap& fields, const char* name) {
  const QVariant value = fields.value(QString::fromLatin1(name));
  if (value.typeId() != QMetaType::QString) return {};
  return value.toString().toStdString();
}

std::optional<QVariantMap> dictionaryFrom(const QDBusArgument& argument) {
  if (argument.currentType() != QDBusArgument::MapType ||
      argument.currentSignature() != QLatin1String("a{sv}")) {
    return std::nullopt;
  }
  QVariantMap fields;
  argument >> fields;
  return fields;
}

}  // namespace

ShellWindow shellWindowFrom(const QVariantMap& fields) {
  ShellWindow window;
  window.appID = text(fields, "app-id");
  window.owner.wmClassName = text(fields, "wm-class");
  window.owner.wmClassInstance = text(fields, "wm-class-instance");
  window.title = text(fields, "title");
  const QVariant pid = fields.value(QStringLiteral("pid"));
  // A process ID the shell could not tell is left out, never 0.
  if (pid.typeId() == QMetaType::UInt && pid.toUInt() > 0 && pid.toUInt() <= INT_MAX) {
    window.owner.processID = static_cast<int>(pid.toUInt());
  }
  return window;
}

std::optional<ShellWindow> shellWindowFrom(const QVariant& argument) {
  if (argument.typeId() == QMetaType::QVariantMap) return shellWindowFrom(argument.toMap());
  if (!argument.canConvert<QDBusArgument>()) return std::nullopt;
  const auto fields = dictionaryFrom(argument.value<QDBusArgument>());
  if (!fields) return std::nullopt;
  return shellWindowFrom(*fields);
}

std::optional<std::vector<ShellWindow>> shellWindowsFrom(const QVariant& argument) {
  if (!argument.canConvert<QDBusArgument>()) return std::nullopt;
  const QDBusArgument list = argument.value<QDBusArgument>();
  if (list.currentSignature() != QLatin1String("aa{sv}")) return std::nullopt;
  std::vector<ShellWindow> windows;
  list.beginArray();
  while (!list.atEnd()) {
    QVariantMap fields;
    list >> fields;
    windows.push_back(shellWindowFrom(fields));
  }
  list.endArray();
  return windows;
}

}  // namespace noeda
