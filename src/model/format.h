#pragma once

#include <cstdint>
#include <string>

namespace noeda {

// A token count as short text: thousands with one decimal and a "k" from
// 1000 up (12345 is "12.3k"), the plain integer below.
std::string formatK(std::int64_t n);

}  // namespace noeda
