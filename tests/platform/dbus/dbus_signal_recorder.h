#pragma once

#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>

namespace noeda::test {

// Keeps every D-Bus signal it is connected to.
class DBusSignalRecorder final : public QObject {
  Q_OBJECT

 public:
  QList<QDBusMessage> named(const QString& member) const {
    QList<QDBusMessage> out;
    for (const auto& message : received_) {
      if (message.member() == member) out.push_back(message);
    }
    return out;
  }
  void clear() { received_.clear(); }

 public slots:
  void record(const QDBusMessage& message) { received_.push_back(message); }

 private:
  QList<QDBusMessage> received_;
};

}  // namespace noeda::test
