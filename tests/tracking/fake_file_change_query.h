#pragma once

#include <string>
#include <vector>

#include "tracking/file_change_query.h"

namespace noeda::test {

// Answers every query with the paths the test set, and keeps the windows
// asked for.
class FakeFileChangeQuery final : public FileChangeQuery {
 public:
  const std::string& root() const override { return root_; }
  std::vector<std::string> changedFiles(Seconds within) override {
    windows.push_back(within.count());
    return changed;
  }

  std::vector<std::string> changed;
  std::vector<double> windows;

 private:
  std::string root_ = "/home/ada";
};

}  // namespace noeda::test
