#include "alerts/sha256.h"

#include <fcntl.h>
#include <gcrypt.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace noeda {

namespace {

constexpr std::size_t kChunkSize = 65536;

// libgcrypt is in every process on the session bus already (libdbus loads it
// through libsystemd), so hashing costs no library of its own. Its
// initialisation runs once, unless another part of the process did it.
bool gcryptReady() {
  static const bool ready = [] {
    if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P) != 0) return true;
    if (gcry_check_version(GCRYPT_VERSION) == nullptr) return false;
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);  // digests of public files need no secure memory
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  return ready;
}

struct DigestDeleter {
  void operator()(gcry_md_hd_t digest) const { gcry_md_close(digest); }
};
using Digest = std::unique_ptr<gcry_md_handle, DigestDeleter>;

Digest newSha256() {
  gcry_md_hd_t digest = nullptr;
  if (!gcryptReady() || gcry_md_open(&digest, GCRY_MD_SHA256, 0) != 0) return nullptr;
  return Digest(digest);
}

std::string finish(gcry_md_hd_t digest) {
  const unsigned char* bytes = gcry_md_read(digest, GCRY_MD_SHA256);
  const unsigned int length = gcry_md_get_algo_dlen(GCRY_MD_SHA256);
  constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    hex += digits[bytes[i] >> 4];
    hex += digits[bytes[i] & 0x0f];
  }
  return hex;
}

struct FileDescriptor {
  int fd;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);  // a failure to close changes nothing read
  }
};

}  // namespace

std::string sha256Hex(std::string_view bytes) {
  const Digest digest = newSha256();
  if (!digest) return {};
  gcry_md_write(digest.get(), bytes.data(), bytes.size());
  return finish(digest.get());
}

std::optional<std::string> sha256HexOfFile(const std::string& path) {
  const FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) return std::nullopt;
  const Digest digest = newSha256();
  if (!digest) return std::nullopt;
  auto chunk = std::make_unique_for_overwrite<unsigned char[]>(kChunkSize);
  for (;;) {
    const ssize_t count = ::read(file.fd, chunk.get(), kChunkSize);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) break;
    gcry_md_write(digest.get(), chunk.get(), static_cast<std::size_t>(count));
  }
  return finish(digest.get());
}

}  // namespace noeda
