#include "platform/dbus/dbus_menu_properties.h"

#include <QList>
#include <QVariant>
#include <map>

namespace noeda {
namespace {

QString modifierName(const QString& token) {
  static const std::map<QString, QString> names = {{"ctrl", "Control"}, {"control", "Control"},
                                                   {"alt", "Alt"},      {"shift", "Shift"},
                                                   {"meta", "Super"},   {"super", "Super"}};
  const auto found = names.find(token.toLower());
  return found == names.end() ? QString() : found->second;
}

// Key names as the X keysym names that hosts parse.
QString keyName(const QString& key) {
  static const std::map<QString, QString> names = {
      {",", "comma"}, {".", "period"},    {"/", "slash"}, {"+", "plus"},
      {"-", "minus"}, {";", "semicolon"}, {"=", "equal"}, {" ", "space"}};
  if (const auto found = names.find(key); found != names.end()) return found->second;
  return key.size() == 1 ? key.toLower() : key;
}

}  // namespace

QStringList dbusMenuShortcut(const std::string& shortcut) {
  QString text = QString::fromStdString(shortcut);
  if (text.isEmpty()) return {};
  QString key;
  // The key itself may be "+", as in "Ctrl++".
  if (text.size() > 1 && text.endsWith(QLatin1String("++"))) {
    key = QStringLiteral("+");
    text.chop(2);
  } else {
    const auto last = text.lastIndexOf('+');
    key = last < 0 ? text : text.mid(last + 1);
    text = last < 0 ? QString() : text.left(last);
  }
  QStringList chord;
  for (const auto& token : text.split('+', Qt::SkipEmptyParts)) {
    const QString modifier = modifierName(token.trimmed());
    if (!modifier.isEmpty()) chord << modifier;
  }
  chord << keyName(key);
  return chord;
}

QVariantMap dbusMenuProperties(const StatusMenuEntry& entry) {
  if (entry.separator) return {{QStringLiteral("type"), QStringLiteral("separator")}};
  QVariantMap properties;
  properties.insert(QStringLiteral("label"),
                    QString::fromStdString(entry.label).replace('_', QLatin1String("__")));
  properties.insert(QStringLiteral("enabled"), entry.enabled);
  if (const QStringList chord = dbusMenuShortcut(entry.shortcut); !chord.isEmpty()) {
    properties.insert(QStringLiteral("shortcut"), QVariant::fromValue(QList<QStringList>{chord}));
  }
  return properties;
}

QVariantMap selectProperties(const QVariantMap& properties, const QStringList& names) {
  if (names.isEmpty()) return properties;
  QVariantMap out;
  for (const auto& name : names) {
    if (const auto found = properties.constFind(name); found != properties.constEnd()) {
      out.insert(name, *found);
    }
  }
  return out;
}

}  // namespace noeda
