#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace noeda {

// Where the program's own parts (the views' module, the helpers) may be, in
// order: beside the program in a build tree, in lib/noeda below its prefix
// once installed.
std::vector<std::string> programFileCandidates(std::string_view name);

// The first of them that exists; the first candidate when none does, so a
// failure names where the file was looked for.
std::string programFile(std::string_view name);

// The same for the files it hands to others (the browser extension):
// beside the program in a build tree, in share/noeda once installed.
std::string programDataFile(std::string_view name);

}  // namespace noeda
