#include "platform/browser/native_frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/browser_host/frame_header.h"

namespace noeda {
namespace {

using Status = FrameReader::Status;

std::vector<std::string> framesIn(FrameReader& reader) {
  std::vector<std::string> frames;
  for (auto next = reader.next(); next.status == Status::frame; next = reader.next()) {
    frames.push_back(next.payload);
  }
  return frames;
}

TEST(FrameReader, AFrameDeliveredByteByByteComesOutWholeOnce) {
  const std::string bytes = encodeFrame(R"({"url":"https://a.example/"})");
  FrameReader reader(maxFrameFromBrowser);
  std::vector<std::string> frames;
  for (const char byte : bytes) {
    reader.append(std::string_view(&byte, 1));
    for (auto& frame : framesIn(reader)) frames.push_back(frame);
  }
  EXPECT_EQ(frames, std::vector<std::string>{R"({"url":"https://a.example/"})"});
  EXPECT_EQ(reader.buffered(), 0u);
}

TEST(FrameReader, TwoFramesAndAPartInOneReadGiveTheTwoAndKeepThePart) {
  const std::string third = encodeFrame("third");
  FrameReader reader(maxFrameFromBrowser);
  reader.append(encodeFrame("first") + encodeFrame("second") + third.substr(0, 6));
  EXPECT_EQ(framesIn(reader), (std::vector<std::string>{"first", "second"}));
  reader.append(third.substr(6));
  EXPECT_EQ(framesIn(reader), std::vector<std::string>{"third"});
}

TEST(FrameReader, TheLimitItselfIsAllowed) {
  FrameReader reader(8);
  reader.append(encodeFrame("12345678"));
  EXPECT_EQ(framesIn(reader), std::vector<std::string>{"12345678"});
}

// Both poison the stream for good: what follows cannot be trusted to align.
TEST(FrameReader, AZeroLengthOrOverLimitHeaderPoisonsTheStreamAtOnce) {
  struct Case {
    std::uint32_t length;
    Status status;
  };
  for (const Case& c : {Case{0, Status::empty}, Case{maxFrameFromBrowser + 1, Status::tooLong},
                        Case{UINT32_MAX, Status::tooLong}}) {
    SCOPED_TRACE(c.length);
    FrameReader reader(maxFrameFromBrowser);
    reader.append(encodeFrame("before") + test::frameHeader(c.length));
    EXPECT_EQ(framesIn(reader), std::vector<std::string>{"before"});
    // Refused from the header alone, without waiting for a megabyte.
    EXPECT_EQ(reader.next().status, c.status);
    reader.append(encodeFrame("after"));
    EXPECT_EQ(reader.next().status, c.status);
    EXPECT_TRUE(reader.poisoned());
    EXPECT_EQ(reader.buffered(), 0u);
  }
}

}  // namespace
}  // namespace noeda
