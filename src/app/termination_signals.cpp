#include "app/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "runtime/log.h"

namespace noeda {
namespace {

constexpr std::array<int, 2> kSignals{SIGTERM, SIGINT};

// Written by the handler, so a plain global: nothing else is safe there.
volatile sig_atomic_t writeFd = -1;
std::array<struct sigaction, kSignals.size()> previous{};

extern "C" void onSignal(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  // A full pipe already holds a wake-up; losing this byte loses nothing.
  [[maybe_unused]] const auto written = ::write(writeFd, &byte, 1);
  errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int signal)> received)
    : received_(std::move(received)) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    debugLog("termination signals: no pipe");
    return;
  }
  readFd_ = fds[0];
  writeFd = fds[1];
  notifier_ = std::make_unique<QSocketNotifier>(readFd_, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { drain(); });

  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &action, &previous[i]);
}

TerminationSignals::~TerminationSignals() {
  if (readFd_ < 0) return;
  for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &previous[i], nullptr);
  notifier_.reset();
  const int fd = writeFd;
  writeFd = -1;
  ::close(fd);
  ::close(readFd_);
}

void TerminationSignals::drain() {
  unsigned char byte = 0;
  int last = 0;
  while (::read(readFd_, &byte, 1) == 1) last = byte;
  if (last != 0 && received_) received_(last);
}

}  // namespace noeda
