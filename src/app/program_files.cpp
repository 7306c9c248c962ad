#include "app/program_files.h"

#include <filesystem>
#include <system_error>

namespace noeda {
namespace {

// The running executable's folder, as the kernel has it: the same with or
// without a QCoreApplication, and before one exists.
std::filesystem::path programFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::current_path(error) : self.parent_path();
}

std::vector<std::string> candidates(std::string_view name, std::string_view installedFolder) {
  const std::filesystem::path folder = programFolder();
  return {(folder / name).string(),
          (folder.parent_path() / installedFolder / "noeda" / name).string()};
}

std::string firstExisting(const std::vector<std::string>& candidates) {
  for (const std::string& candidate : candidates) {
    if (std::filesystem::exists(candidate)) return candidate;
  }
  return candidates.front();
}

}  // namespace

std::vector<std::string> programFileCandidates(std::string_view name) {
  return candidates(name, "lib");
}

std::string programFile(std::string_view name) { return firstExisting(candidates(name, "lib")); }

std::string programDataFile(std::string_view name) {
  return firstExisting(candidates(name, "share"));
}

}  // namespace noeda
