#pragma once

#include <QDBusConnection>
#include <QVariantMap>
#include <optional>

namespace noeda {

// Whether the program's name on the bus is owned by a process of this
// user: on a bus shared between users another user's process is no copy
// of ours, and what it says is not our count.
bool noedaIsRunning(const QDBusConnection& connection);

// The message asking the running program for every property of its status
// interface, without starting anything to answer it.
QDBusMessage statusPropertiesRequest();

// Its answer, none when it gave none (no such program or interface).
std::optional<QVariantMap> readStatusProperties(const QDBusConnection& connection);
std::optional<QVariantMap> statusPropertiesFromReply(const QDBusMessage& reply);

}  // namespace noeda
