#include "platform/browser/native_frame.h"

#include <cstring>

namespace noeda {

std::string encodeFrame(std::string_view payload) {
  const auto length = static_cast<std::uint32_t>(payload.size());
  std::string frame(frameHeaderSize, '\0');
  std::memcpy(frame.data(), &length, frameHeaderSize);
  frame.append(payload);
  return frame;
}

void FrameReader::append(std::string_view bytes) {
  if (poisoned_) return;
  // Drop what was given out before growing, so a long session holds only
  // the frame in progress.
  if (offset_ > 0 && offset_ == buffer_.size()) {
    buffer_.clear();
    offset_ = 0;
  } else if (offset_ > 65536) {
    buffer_.erase(0, offset_);
    offset_ = 0;
  }
  buffer_.append(bytes);
}

FrameReader::Result FrameReader::next() {
  if (poisoned_) return {poison_, {}};
  if (buffered() < frameHeaderSize) return {};
  std::uint32_t length = 0;
  std::memcpy(&length, buffer_.data() + offset_, frameHeaderSize);
  if (length == 0 || length > maxLength_) {
    poisoned_ = true;
    poison_ = length == 0 ? Status::empty : Status::tooLong;
    buffer_.clear();
    offset_ = 0;
    return {poison_, {}};
  }
  if (buffered() < frameHeaderSize + length) return {};
  Result result{Status::frame, buffer_.substr(offset_ + frameHeaderSize, length)};
  offset_ += frameHeaderSize + length;
  return result;
}

}  // namespace noeda
