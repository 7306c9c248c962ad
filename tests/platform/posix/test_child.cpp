// A program for the process runner tests to run: it reports what it was
// given (arguments, environment, directory, descriptors) on standard output.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int printDescriptors() {
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return 2;
  const int own = dirfd(folder);
  while (const dirent* entry = readdir(folder)) {
    if (entry->d_name[0] == '.') continue;
    if (std::atoi(entry->d_name) == own) continue;
    std::printf("%s\n", entry->d_name);
  }
  closedir(folder);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string command = argv[1];
  if (command == "args") {
    for (int i = 2; i < argc; ++i) std::printf("%s\n", argv[i]);
    return 0;
  }
  if (command == "env") {
    for (int i = 2; i < argc; ++i) {
      const char* value = std::getenv(argv[i]);
      std::printf("%s%s%s\n", argv[i], value ? "=" : " unset", value ? value : "");
    }
    return 0;
  }
  if (command == "cwd") {
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) == nullptr) return 2;
    std::printf("%s\n", buffer);
    return 0;
  }
  if (command == "fds") return printDescriptors();
  if (command == "stdin") {
    // Standard input must be at its end at once (it is /dev/null).
    char byte;
    std::printf("%zd\n", read(STDIN_FILENO, &byte, 1));
    return 0;
  }
  if (command == "echo") {
    // Writes back what it reads as it reads it, so its output fills while
    // its input is still coming.
    char buffer[65536];
    for (;;) {
      const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
      if (count == 0) return 0;
      if (count < 0) return 2;
      if (write(STDOUT_FILENO, buffer, static_cast<std::size_t>(count)) != count) return 2;
    }
  }
  if (command == "stderr") {
    std::fprintf(stderr, "to stderr\n");
    std::printf("to stdout\n");
    return 0;
  }
  if (command == "spew" && argc == 3) {
    // Writes that many bytes of 'a' followed by the rest as given.
    long long left = std::atoll(argv[2]);
    std::string chunk(65536, 'a');
    while (left > 0) {
      const std::size_t size = left < 65536 ? static_cast<std::size_t>(left) : chunk.size();
      if (std::fwrite(chunk.data(), 1, size, stdout) != size) return 2;
      left -= static_cast<long long>(size);
    }
    return 0;
  }
  if (command == "exit" && argc == 3) return std::atoi(argv[2]);
  return 2;
}
