// The frame reader must cut a stream the same way however the reads split
// it, give only frames within its limit, and stay poisoned once poisoned.
//
// Input: one byte choosing the limit, one seeding the split, then the stream.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/browser/native_frame.h"

namespace {

using noeda::FrameReader;

struct Cut {
  std::vector<std::string> frames;
  FrameReader::Status last = FrameReader::Status::needMore;
};

void check(bool condition) {
  if (!condition) std::abort();
}

void takeFrames(FrameReader& reader, std::size_t limit, Cut& cut) {
  while (true) {
    FrameReader::Result next = reader.next();
    if (next.status != FrameReader::Status::frame) {
      cut.last = next.status;
      if (reader.poisoned()) {
        // Poisoned for good, holding nothing.
        reader.append("more");
        check(reader.next().status == next.status && reader.buffered() == 0);
      }
      return;
    }
    check(!next.payload.empty() && next.payload.size() <= limit);
    cut.frames.push_back(std::move(next.payload));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // Small limits make short frames that reach over them; the browser's
  // limit is the real one.
  const std::size_t limit = data[0] == 0 ? noeda::maxFrameFromBrowser : data[0];
  std::minstd_rand splits(data[1] + 1u);
  const std::string_view stream(reinterpret_cast<const char*>(data) + 2, size - 2);

  FrameReader whole(limit);
  Cut wholeCut;
  whole.append(stream);
  takeFrames(whole, limit, wholeCut);

  FrameReader pieces(limit);
  Cut piecesCut;
  for (std::size_t at = 0; at < stream.size() && !pieces.poisoned();) {
    const std::size_t length = std::min<std::size_t>(splits() % 9, stream.size() - at);
    pieces.append(stream.substr(at, length));
    at += length;
    takeFrames(pieces, limit, piecesCut);
  }
  takeFrames(pieces, limit, piecesCut);

  check(piecesCut.frames == wholeCut.frames);
  check(piecesCut.last == wholeCut.last);
  check(pieces.buffered() == whole.buffered());
  std::size_t consumed = 0;
  for (const auto& frame : wholeCut.frames) consumed += noeda::frameHeaderSize + frame.size();
  check(consumed + whole.buffered() <= stream.size());
  return 0;
}
