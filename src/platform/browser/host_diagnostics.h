#pragma once

#include <string_view>

namespace noeda {

// One line on standard error, which browsers keep in their own log. Never
// pass an address: they are the user's browsing.
void hostDiagnostic(std::string_view message);

}  // namespace noeda
