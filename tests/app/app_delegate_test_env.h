#pragma once

#include <string>

namespace noeda::test {

// Why the test program has no display or bus; empty when it has both.
const std::string& whyNoDesktop();

}  // namespace noeda::test
