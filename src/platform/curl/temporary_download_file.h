#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace noeda {

// A new file ".noeda-download-XXXXXX" in a folder, open for writing, mode
// 0600. The file is removed when this object goes, unless it was moved away
// by then, so no outcome of a download leaves one behind. It never grows
// into the last `keepFreeBytes` of its file system.
class TemporaryDownloadFile {
 public:
  // None when the folder is missing or not writable.
  static std::optional<TemporaryDownloadFile> create(const std::string& folder,
                                                     std::uint64_t keepFreeBytes);

  TemporaryDownloadFile(TemporaryDownloadFile&& other) noexcept;
  TemporaryDownloadFile& operator=(TemporaryDownloadFile&&) = delete;
  TemporaryDownloadFile(const TemporaryDownloadFile&) = delete;
  TemporaryDownloadFile& operator=(const TemporaryDownloadFile&) = delete;
  ~TemporaryDownloadFile();

  const std::string& path() const { return path_; }
  // Whether `bytes` more would still leave the reserve free; true when the
  // file system does not say how much is free.
  bool hasRoomFor(std::uint64_t bytes) const;
  // All of `bytes`, or false; none of them when they do not have room.
  bool write(std::string_view bytes);
  // Closes the file; false when the last writes did not reach it.
  bool finish();
  // Keeps the file when this object goes, for whoever its path was given
  // to; closes it if still open.
  void release();

 private:
  TemporaryDownloadFile(std::string path, int fd, std::uint64_t keepFreeBytes)
      : path_(std::move(path)), fd_(fd), keepFreeBytes_(keepFreeBytes) {}

  std::string path_;
  int fd_ = -1;
  std::uint64_t keepFreeBytes_ = 0;
};

}  // namespace noeda
