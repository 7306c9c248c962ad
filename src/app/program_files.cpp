#include "app/program_files.h"

#include <QCoreApplication>
#include <filesystem>

namespace noeda {
namespace {

std::vector<std::string> candidates(std::string_view name, std::string_view installedFolder) {
  const std::filesystem::path folder = QCoreApplication::applicationDirPath().toStdString();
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
