#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/browser/bridge_messages.h"
#include "platform/browser/host_session.h"
#include "platform/browser/native_frame.h"

namespace noeda::test {

// A program at the other end of the link that keeps each report it gets,
// and can go away.
class RecordingProgramLink final : public ProgramLink {
 public:
  bool up = true;
  // The next send fails, as a write to a program that just went away does.
  bool failNextSend = false;
  std::vector<std::string> frames;

  bool connected() const override { return up; }
  bool send(std::string_view frame) override {
    if (!up) return false;
    if (failNextSend) {
      failNextSend = false;
      up = false;
      return false;
    }
    frames.emplace_back(frame);
    return true;
  }

  // The reports received, read back from their frames.
  std::vector<HostReport> reports() const {
    FrameReader reader(maxFrameFromBrowser);
    for (const auto& frame : frames) reader.append(frame);
    std::vector<HostReport> read;
    for (auto next = reader.next(); next.status == FrameReader::Status::frame;
         next = reader.next()) {
      read.push_back(parseHostReport(next.payload).value_or(HostReport{}));
    }
    return read;
  }
};

}  // namespace noeda::test
