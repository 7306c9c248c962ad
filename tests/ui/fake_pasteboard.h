#pragma once

#include <string>
#include <vector>

#include "store/pasteboard.h"

namespace noeda::test {

// Keeps every text put on it.
class FakePasteboard final : public Pasteboard {
 public:
  std::vector<std::string> texts;
  void setString(const std::string& text) override { texts.push_back(text); }
};

}  // namespace noeda::test
