#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tracking/process_runner.h"

namespace noeda::test {

// Answers every run with the scripted result and keeps the requests.
class FakeProcessRunner final : public ProcessRunner {
 public:
  ProcessResult run(const ProcessRequest& request) override {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    return result_;
  }

  void exitWith(std::optional<int> status) {
    std::lock_guard lock(mutex_);
    result_ = ProcessResult{
        .launched = true, .timedOut = false, .exitStatus = status, .standardOutput = {}};
  }
  void printAndExit(std::string standardOutput, int status = 0) {
    std::lock_guard lock(mutex_);
    result_ = ProcessResult{.launched = true,
                            .timedOut = false,
                            .exitStatus = status,
                            .standardOutput = std::move(standardOutput)};
  }
  void failToLaunch() {
    std::lock_guard lock(mutex_);
    result_ = ProcessResult{};
  }
  std::vector<ProcessRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  mutable std::mutex mutex_;
  ProcessResult result_{.launched = true, .timedOut = false, .exitStatus = 1, .standardOutput = {}};
  std::vector<ProcessRequest> requests_;
};

}  // namespace noeda::test
