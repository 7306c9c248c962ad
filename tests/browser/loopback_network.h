#pragma once

#include <string>
#include <vector>

namespace noeda::test {

// Moves this process into a network namespace of its own whose only
// interface is its loopback, up: everything it starts from then on (a
// browser, its helpers, servers on 127.0.0.1) can reach one another and
// nothing else. Works as root, or through a user namespace where those are
// allowed. Call it before the process starts any thread: threads started
// earlier stay outside. False, with the reason in `whyNot`, when the kernel
// refuses.
bool enterLoopbackOnlyNetwork(std::string* whyNot);

// The names of the network interfaces this process sees.
std::vector<std::string> networkInterfaces();

}  // namespace noeda::test
