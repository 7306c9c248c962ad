#include "platform/sqlite/database_header.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace noeda {

namespace {

constexpr std::size_t headerSize = 100;
constexpr std::size_t userVersionOffset = 60;
constexpr char signature[] = "SQLite format 3";  // with its terminating zero: 16 bytes

}  // namespace

std::optional<DatabaseHeader> readDatabaseHeader(const std::filesystem::path& file, int& error) {
  error = 0;
  // Non-blocking: a FIFO put in the file's place must not hang start-up.
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = errno;
    return std::nullopt;
  }
  unsigned char bytes[headerSize];
  std::size_t filled = 0;
  while (filled < headerSize) {
    const ssize_t n = pread(fd, bytes + filled, headerSize - filled, static_cast<off_t>(filled));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    filled += static_cast<std::size_t>(n);
  }
  close(fd);
  if (filled < headerSize) return std::nullopt;
  DatabaseHeader header;
  header.isDatabase = std::memcmp(bytes, signature, sizeof signature) == 0;
  const unsigned char* version = bytes + userVersionOffset;
  // Big-endian and signed, as SQLite keeps it.
  header.userVersion = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(version[0]) << 24 | static_cast<std::uint32_t>(version[1]) << 16 |
      static_cast<std::uint32_t>(version[2]) << 8 | static_cast<std::uint32_t>(version[3]));
  return header;
}

}  // namespace noeda
