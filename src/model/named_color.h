#pragma once

namespace noeda {

// The platform's named colours the views draw in. The UI maps each to a
// concrete colour for the current theme; the core only names them.
enum class NamedColor { primary, secondary, gray, blue, cyan, green, yellow, orange, red, purple };

}  // namespace noeda
