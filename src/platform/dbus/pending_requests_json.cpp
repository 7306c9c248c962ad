#include "platform/dbus/pending_requests_json.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <climits>

namespace noeda {
namespace {

constexpr int kFormatVersion = 1;

QString text(const std::string& value) { return QString::fromStdString(value); }

std::optional<int> wholeNumber(const QJsonObject& object, const char* key) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (!(number >= INT_MIN && number <= INT_MAX)) return std::nullopt;
  if (number != static_cast<double>(static_cast<int>(number))) return std::nullopt;
  return static_cast<int>(number);
}

std::optional<NotificationRequest> decodeRequest(const QJsonObject& object) {
  const QJsonValue identifier = object.value(QLatin1String("identifier"));
  const QJsonValue title = object.value(QLatin1String("title"));
  const QJsonValue body = object.value(QLatin1String("body"));
  const QJsonValue sound = object.value(QLatin1String("defaultSound"));
  const QJsonObject trigger = object.value(QLatin1String("trigger")).toObject();
  if (!identifier.isString() || !title.isString() || !body.isString() || !sound.isBool()) {
    return std::nullopt;
  }
  const auto year = wholeNumber(trigger, "year");
  const auto month = wholeNumber(trigger, "month");
  const auto day = wholeNumber(trigger, "day");
  const auto hour = wholeNumber(trigger, "hour");
  const auto minute = wholeNumber(trigger, "minute");
  if (!year || !month || !day || !hour || !minute) return std::nullopt;
  return NotificationRequest{.identifier = identifier.toString().toStdString(),
                             .title = title.toString().toStdString(),
                             .body = body.toString().toStdString(),
                             .defaultSound = sound.toBool(),
                             .trigger = CalendarTrigger{*year, *month, *day, *hour, *minute}};
}

}  // namespace

std::string encodePendingRequests(const std::vector<NotificationRequest>& requests) {
  QJsonArray list;
  for (const auto& request : requests) {
    if (!request.trigger) continue;
    const CalendarTrigger& t = *request.trigger;
    list.append(QJsonObject{
        {"identifier", text(request.identifier)},
        {"title", text(request.title)},
        {"body", text(request.body)},
        {"defaultSound", request.defaultSound},
        {"trigger", QJsonObject{{"year", t.year},
                                {"month", t.month},
                                {"day", t.day},
                                {"hour", t.hour},
                                {"minute", t.minute}}},
    });
  }
  const QJsonObject root{{"version", kFormatVersion}, {"requests", list}};
  return QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
}

std::optional<std::vector<NotificationRequest>> decodePendingRequests(std::string_view json) {
  QJsonParseError error{};
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject root = document.object();
  if (wholeNumber(root, "version") != kFormatVersion) return std::nullopt;
  const QJsonValue list = root.value(QLatin1String("requests"));
  if (!list.isArray()) return std::nullopt;
  std::vector<NotificationRequest> requests;
  for (const QJsonValue& item : list.toArray()) {
    if (auto request = decodeRequest(item.toObject())) requests.push_back(std::move(*request));
  }
  return requests;
}

}  // namespace noeda
