#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "model/defaults_value.h"
#include "platform/sqlite/defaults_schema.h"

struct sqlite3_stmt;

namespace noeda {

// The value of a row a statement has stepped to, from its columns 0 (the
// kind) and 1 (the value); nothing for a kind this program does not know.
std::optional<DefaultsValue> decodeDefaultsRow(sqlite3_stmt* statement);

// A value to write, its text or bytes borrowed: bound as they are, without
// a copy, and copied only to be kept.
struct DefaultsTextView {
  std::string_view text;
};
struct DefaultsDataView {
  std::string_view bytes;
};
using DefaultsValueView =
    std::variant<std::int64_t, double, bool, DefaultsTextView, DefaultsDataView>;

DefaultsValueView viewOf(const DefaultsValue& value);
DefaultsValue ownedCopy(const DefaultsValueView& value);
StoredKind storedKindOf(const DefaultsValueView& value);

// Binds the value to parameter `index`; SQLite's result code. The borrowed
// bytes must outlive the statement's step.
int bindDefaultsValue(sqlite3_stmt* statement, int index, const DefaultsValueView& value);

}  // namespace noeda
