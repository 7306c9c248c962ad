#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/browser/native_frame.h"

namespace noeda::test {

// A frame's header announcing `length` bytes, with none of them.
inline std::string frameHeader(std::uint32_t length) {
  std::string header(frameHeaderSize, '\0');
  std::memcpy(header.data(), &length, frameHeaderSize);
  return header;
}

}  // namespace noeda::test
