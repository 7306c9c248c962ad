#include "app/program_files.h"

#include <QCoreApplication>
#include <filesystem>

namespace noeda {

std::vector<std::string> programFileCandidates(std::string_view name) {
  const std::filesystem::path folder = QCoreApplication::applicationDirPath().toStdString();
  return {(folder / name).string(), (folder.parent_path() / "lib" / "noeda" / name).string()};
}

std::string programFile(std::string_view name) {
  const std::vector<std::string> candidates = programFileCandidates(name);
  for (const std::string& candidate : candidates) {
    if (std::filesystem::exists(candidate)) return candidate;
  }
  return candidates.front();
}

}  // namespace noeda
