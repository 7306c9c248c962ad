#pragma once

#include <optional>

#include "model/defaults_value.h"

struct sqlite3_stmt;

namespace noeda {

// The value of a row a statement has stepped to, from its columns 0 (the
// kind) and 1 (the value); nothing for a kind this program does not know.
std::optional<DefaultsValue> decodeDefaultsRow(sqlite3_stmt* statement);

}  // namespace noeda
