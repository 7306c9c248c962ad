#pragma once

#include <string>

namespace noeda {

// `value` with exactly `digits` decimals, rounded as printf's "%.*f" rounds
// (-0.4 with no decimals is "-0"), with a "." whatever the C locale says.
std::string fixedDecimal(double value, int digits);

}  // namespace noeda
