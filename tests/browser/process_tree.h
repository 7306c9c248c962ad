#pragma once

#include <sys/types.h>

#include <filesystem>
#include <vector>

#include "support/child_process.h"

namespace noeda::test {

// Makes this process the one that the orphans of its children come to, so
// that a browser's helpers outliving it can be waited for.
void adoptOrphans();

// Stops a browser and whatever of it is left: the rest of its process
// group, and the helpers that came to this process when it ended.
void stopProcessTree(ChildProcess& process);

// The processes whose parent is `parent` and that run `program`.
std::vector<pid_t> childrenRunning(pid_t parent, const std::filesystem::path& program);

}  // namespace noeda::test
