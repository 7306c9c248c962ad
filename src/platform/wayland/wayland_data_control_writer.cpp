#include "platform/wayland/wayland_data_control_writer.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "runtime/log.h"

namespace noeda {

namespace {

// A reader that closed its end raises SIGPIPE in the writing thread; with
// the signal blocked there the write fails with EPIPE instead, and the
// pending signal is taken back so it never reaches the program.
void takeBackBrokenPipe() {
  sigset_t pipeOnly;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  const timespec noWait{0, 0};
  while (sigtimedwait(&pipeOnly, nullptr, &noWait) == SIGPIPE) {
  }
}

enum class Progress { more, done, failed };

Progress writeSome(int fd, const std::string& text, std::size_t& written) {
  while (written < text.size()) {
    const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
    if (count > 0) {
      written += static_cast<std::size_t>(count);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Progress::more;
    if (count < 0 && errno == EPIPE) takeBackBrokenPipe();
    return Progress::failed;
  }
  return Progress::done;
}

}  // namespace

WaylandDataControlWriter::WaylandDataControlWriter() {
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) {
    debugLog(std::string("clipboard: eventfd failed: ") + std::strerror(errno));
    return;
  }
  thread_ = std::thread([this] { run(); });
}

WaylandDataControlWriter::~WaylandDataControlWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake();
  if (thread_.joinable()) thread_.join();
  for (const Job& job : incoming_) ::close(job.fd);
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void WaylandDataControlWriter::write(int fd, std::shared_ptr<const std::string> text) {
  if (!thread_.joinable()) {
    ::close(fd);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    incoming_.push_back({fd, std::move(text), 0, Clock::now()});
  }
  wake();
}

void WaylandDataControlWriter::wake() {
  const uint64_t one = 1;
  if (wakeFd_ >= 0 && ::write(wakeFd_, &one, sizeof one) < 0) {
    debugLog(std::string("clipboard: cannot wake the writer: ") + std::strerror(errno));
  }
}

void WaylandDataControlWriter::run() {
  sigset_t pipeOnly;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeOnly, nullptr);

  std::vector<Job> jobs;
  std::vector<pollfd> fds;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      for (Job& job : incoming_) {
        const int flags = fcntl(job.fd, F_GETFL);
        if (flags < 0 || fcntl(job.fd, F_SETFL, flags | O_NONBLOCK) < 0) {
          ::close(job.fd);
          continue;
        }
        jobs.push_back(std::move(job));
      }
      incoming_.clear();
    }

    fds.assign(1, pollfd{wakeFd_, POLLIN, 0});
    auto nextStall = Clock::time_point::max();
    for (const Job& job : jobs) {
      fds.push_back({job.fd, POLLOUT, 0});
      nextStall = std::min(nextStall, job.lastProgress + stallLimit);
    }
    int timeout = -1;
    if (!jobs.empty()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(nextStall - Clock::now());
      timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
      debugLog(std::string("clipboard: poll failed: ") + std::strerror(errno));
      break;
    }
    if ((fds[0].revents & POLLIN) != 0) {
      uint64_t count = 0;
      if (::read(wakeFd_, &count, sizeof count) < 0 && errno != EAGAIN) break;
    }

    const auto now = Clock::now();
    std::vector<Job> still;
    for (std::size_t index = 0; index < jobs.size(); ++index) {
      Job& job = jobs[index];
      Progress progress = Progress::more;
      const short events = fds[index + 1].revents;
      if ((events & POLLOUT) != 0) {
        const std::size_t before = job.written;
        progress = writeSome(job.fd, *job.text, job.written);
        if (job.written != before) job.lastProgress = now;
      } else if ((events & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
        progress = Progress::failed;  // the reader went away
      }
      if (progress == Progress::more && now - job.lastProgress >= stallLimit) {
        debugLog("clipboard: a reader took nothing for " + std::to_string(stallLimit.count()) +
                 " s; its copy is given up");
        progress = Progress::failed;
      }
      if (progress == Progress::more) {
        still.push_back(std::move(job));
      } else {
        ::close(job.fd);
      }
    }
    jobs.swap(still);
  }
  for (const Job& job : jobs) ::close(job.fd);
}

}  // namespace noeda
