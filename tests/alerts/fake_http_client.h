#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "alerts/http_client.h"
#include "runtime/scheduler.h"

namespace noeda::test {

// Answers from what the test scripted, on a worker of the scheduler like a
// real client, and keeps the requests.
class FakeHttpClient final : public HttpClient {
 public:
  explicit FakeHttpClient(Scheduler& scheduler) : scheduler_(scheduler) {}

  void get(HttpRequest request, ResponseHandler handler) override {
    std::lock_guard lock(mutex_);
    requests.push_back(request);
    scheduler_.dispatch(QueuePriority::background,
                        [handler = std::move(handler), answer = answer] { handler(answer); });
  }

  void download(HttpRequest request, std::string folder, DownloadHandler handler) override {
    std::lock_guard lock(mutex_);
    requests.push_back(request);
    scheduler_.dispatch(QueuePriority::background,
                        [handler = std::move(handler), folder, package = package] {
                          if (!package) return handler(std::nullopt);
                          std::string path = folder + "/.download-XXXXXX";
                          const int fd = ::mkstemp(path.data());
                          if (fd < 0) return handler(std::nullopt);
                          const bool written = ::write(fd, package->data(), package->size()) ==
                                               static_cast<ssize_t>(package->size());
                          ::close(fd);
                          if (!written) return handler(std::nullopt);
                          handler(path);
                          std::error_code ignored;
                          std::filesystem::remove(path, ignored);
                        });
  }

  // What get() answers and download() delivers; none: no answer.
  std::optional<HttpResponse> answer;
  std::optional<std::string> package;
  std::vector<HttpRequest> requests;

 private:
  std::mutex mutex_;
  Scheduler& scheduler_;
};

}  // namespace noeda::test
