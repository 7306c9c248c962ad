#pragma once

#include <string>
#include <string_view>

namespace noeda {

// Replaces the file at `path` with `contents` so that a reader, a crash or a
// power cut sees either the old file or the whole new one, never a part:
// the bytes go to a new file in the same folder, are flushed to the disk,
// and the new file is renamed over `path`. False (and `path` untouched, the
// temporary file removed, errno telling why) when any step fails.
bool writeFileAtomically(const std::string& path, std::string_view contents);

}  // namespace noeda
