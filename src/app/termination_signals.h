#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace noeda {

// SIGTERM and SIGINT as calls on the event loop: the handler only writes a
// byte to a pipe, and the main thread reads it there, so the program ends
// through its ordinary termination with nothing done inside the handler.
// One at a time per process; the previous dispositions come back when it
// goes.
class TerminationSignals final : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(std::function<void(int signal)> received);
  ~TerminationSignals() override;

 private:
  void drain();

  std::function<void(int)> received_;
  int readFd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace noeda
