#pragma once

#include <cstdint>

namespace noeda::test {

// Bytes taken with operator new while counting was on and not yet given
// back. The simulation counts only while the program's own code runs, so
// what the test keeps for its checks never shows up; a block counts by how
// it was taken, whoever frees it. Replaces the global operator new and
// delete of the binary that links it.
class HeapMeter {
 public:
  static std::int64_t bytesInUse();
  static bool isCounting();

  // Counting on (the program runs) or off (the test looks) for as long as
  // the object lives; they nest.
  class Scope {
   public:
    explicit Scope(bool counting);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    bool previous_;
  };
};

}  // namespace noeda::test
