#pragma once

#include <string>

#include "model/login_item.h"

namespace noeda::test {

// A login item whose status and failures the test sets.
class FakeLoginItem final : public LoginItem {
 public:
  LoginItemStatus current = LoginItemStatus::notRegistered;
  LoginItemStatus afterRegister = LoginItemStatus::enabled;
  // Returned by every change while not empty; the status then stays.
  std::string failure;
  int calls = 0;

  LoginItemStatus status() const override { return current; }
  bool hasEntry() const override { return current != LoginItemStatus::notRegistered; }
  std::string registerItem() override { return change(afterRegister); }
  std::string unregisterItem() override { return change(LoginItemStatus::notRegistered); }

 private:
  std::string change(LoginItemStatus next) {
    ++calls;
    if (failure.empty()) current = next;
    return failure;
  }
};

}  // namespace noeda::test
