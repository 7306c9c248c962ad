#pragma once

#include <chrono>

#include "runtime/time.h"

namespace noeda::test {

// A UTC instant written the way tests think of it.
inline TimePoint utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0,
                     int second = 0) {
  using namespace std::chrono;
  return sys_days{std::chrono::year{year} / month / day} + hours{hour} + minutes{minute} +
         seconds{second};
}

}  // namespace noeda::test
