// Writes the host manifest a browser family reads, with the program's own
// writer, for the package's system-wide folders.
#include <fstream>
#include <iostream>
#include <string_view>

#include "platform/browser/host_manifest.h"

int main(int argc, char** argv) {
  using noeda::BrowserFamily;
  if (argc != 4) {
    std::cerr << "usage: " << argv[0] << " chromium|firefox HOST-PATH OUTPUT\n";
    return 2;
  }
  const std::string_view family = argv[1];
  if (family != "chromium" && family != "firefox") {
    std::cerr << "unknown browser family: " << family << "\n";
    return 2;
  }
  const std::string text = noeda::hostManifestText(
      family == "chromium" ? BrowserFamily::chromium : BrowserFamily::firefox, argv[2]);
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
