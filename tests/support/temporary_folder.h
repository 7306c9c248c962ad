#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace noeda::test {

// A fresh folder under $TMPDIR (or /tmp), named after the running test and
// this process, so parallel tests never share one and a leftover tells whose
// it was. Emptied before use; removed with everything in it when destroyed,
// even the parts a test made read-only or gave to another user.
class TemporaryFolder {
 public:
  // `part` tells apart several folders of one test.
  explicit TemporaryFolder(std::string_view part = {});
  // Named after what it is for instead of the test: for fixtures that need a
  // folder before any test runs (a display, a bus) or a short path.
  static TemporaryFolder forPurpose(std::string_view purpose);

  TemporaryFolder(TemporaryFolder&& other) noexcept;
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(TemporaryFolder&&) = delete;
  ~TemporaryFolder();

  const std::filesystem::path& path() const { return path_; }
  std::string string() const { return path_.string(); }

  // Writes a file below the folder, creating the folders on the way.
  std::filesystem::path write(std::string_view relative, std::string_view content) const;

 private:
  struct Name {
    std::string label;
  };
  explicit TemporaryFolder(Name name);

  std::filesystem::path path_;
};

// The whole file, byte for byte; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);
// Replaces the file's contents with exactly these bytes.
void writeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace noeda::test
