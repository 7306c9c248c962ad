#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace noeda {

// The browsers' native-messaging framing, used on the bridge's socket too:
// a 32-bit length in the machine's byte order, then that many bytes of
// UTF-8 JSON.
inline constexpr std::size_t frameHeaderSize = sizeof(std::uint32_t);
// The most a browser may send in one message.
inline constexpr std::size_t maxFrameFromBrowser = 1024 * 1024;

std::string encodeFrame(std::string_view payload);

// Cuts a byte stream into frames, however the reads split it. A frame of
// length zero or over the limit poisons the stream: the reader says so and
// gives nothing more, since nothing after it can be trusted to align.
class FrameReader {
 public:
  enum class Status { frame, needMore, empty, tooLong };
  struct Result {
    Status status = Status::needMore;
    std::string payload;  // for Status::frame
  };

  explicit FrameReader(std::size_t maxLength) : maxLength_(maxLength) {}

  void append(std::string_view bytes);
  // The next whole frame, if the bytes so far hold one.
  Result next();
  bool poisoned() const { return poisoned_; }
  // Bytes held but not yet given out.
  std::size_t buffered() const { return buffer_.size() - offset_; }

 private:
  std::size_t maxLength_;
  std::string buffer_;
  std::size_t offset_ = 0;
  bool poisoned_ = false;
  Status poison_ = Status::needMore;
};

}  // namespace noeda
