#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace noeda {

// A new file ".noeda-download-XXXXXX" in a folder, open for writing, mode
// 0600. The file is removed when this object goes, unless it was moved away
// by then, so no outcome of a download leaves one behind.
class TemporaryDownloadFile {
 public:
  // None when the folder is missing or not writable.
  static std::optional<TemporaryDownloadFile> create(const std::string& folder);

  TemporaryDownloadFile(TemporaryDownloadFile&& other) noexcept;
  TemporaryDownloadFile& operator=(TemporaryDownloadFile&&) = delete;
  TemporaryDownloadFile(const TemporaryDownloadFile&) = delete;
  TemporaryDownloadFile& operator=(const TemporaryDownloadFile&) = delete;
  ~TemporaryDownloadFile();

  const std::string& path() const { return path_; }
  // All of `bytes`, or false.
  bool write(std::string_view bytes);
  // Closes the file; false when the last writes did not reach it.
  bool finish();

 private:
  TemporaryDownloadFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}

  std::string path_;
  int fd_ = -1;
};

}  // namespace noeda
