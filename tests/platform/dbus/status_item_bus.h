#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariant>
#include <chrono>
#include <functional>

namespace noeda::test {

// Makes the test program's QApplication on the offscreen platform, once:
// the item pops QMenus and draws its icon with a font.
void ensureTestApplication();

// Runs the event loop until `done` holds or `timeout` passes; the result of
// `done` at the end.
bool spinUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// A method call from another connection, answered while the event loop runs
// (the item answers on this thread).
QDBusMessage callAndWait(const QDBusConnection& client, const QDBusMessage& call);

// A property through org.freedesktop.DBus.Properties.Get; invalid on error.
QVariant readProperty(const QDBusConnection& client, const QString& service, const QString& path,
                      const QString& interface, const QString& name);

}  // namespace noeda::test
