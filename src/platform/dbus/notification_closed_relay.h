#pragma once

#include <QObject>
#include <functional>
#include <utility>

namespace noeda {

// QtDBus delivers signals only to Qt slots; this hands the server's
// NotificationClosed on to a plain function. It is also the context object
// of the adapter's pending calls, so they end with it.
class NotificationClosedRelay final : public QObject {
  Q_OBJECT

 public:
  explicit NotificationClosedRelay(std::function<void(uint id)> onClosed)
      : onClosed_(std::move(onClosed)) {}

 public Q_SLOTS:
  void notificationClosed(uint id, uint reason) {
    Q_UNUSED(reason);
    onClosed_(id);
  }

 private:
  std::function<void(uint id)> onClosed_;
};

}  // namespace noeda
