#include "platform/sqlite/defaults_row.h"

#include <sqlite3.h>

#include <limits>
#include <string>
#include <type_traits>

#include "platform/sqlite/defaults_schema.h"
#include "runtime/log.h"

namespace noeda {
namespace {

std::string columnBytes(sqlite3_stmt* statement, int column, const void* bytes) {
  const int size = sqlite3_column_bytes(statement, column);
  if (bytes == nullptr || size <= 0) return std::string();
  return std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

}  // namespace

std::optional<DefaultsValue> decodeDefaultsRow(sqlite3_stmt* statement) {
  const auto kind = static_cast<StoredKind>(sqlite3_column_int64(statement, 0));
  switch (kind) {
    case StoredKind::integer:
      return DefaultsValue(std::in_place_type<std::int64_t>, sqlite3_column_int64(statement, 1));
    case StoredKind::real:
      // SQLite stores NaN as NULL.
      if (sqlite3_column_type(statement, 1) == SQLITE_NULL) {
        return DefaultsValue(std::in_place_type<double>, std::numeric_limits<double>::quiet_NaN());
      }
      return DefaultsValue(std::in_place_type<double>, sqlite3_column_double(statement, 1));
    case StoredKind::boolean:
      return DefaultsValue(std::in_place_type<bool>, sqlite3_column_int64(statement, 1) != 0);
    case StoredKind::text: {
      const unsigned char* text = sqlite3_column_text(statement, 1);
      return DefaultsValue(std::in_place_type<std::string>, columnBytes(statement, 1, text));
    }
    case StoredKind::data: {
      const void* blob = sqlite3_column_blob(statement, 1);
      return DefaultsValue(std::in_place_type<DefaultsData>,
                           DefaultsData{columnBytes(statement, 1, blob)});
    }
  }
  debugLog("defaults store: unknown value kind " + std::to_string(static_cast<int>(kind)));
  return std::nullopt;
}

DefaultsValueView viewOf(const DefaultsValue& value) {
  return std::visit(
      [](const auto& held) -> DefaultsValueView {
        using T = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return DefaultsTextView{held};
        } else if constexpr (std::is_same_v<T, DefaultsData>) {
          return DefaultsDataView{held.bytes};
        } else {
          return held;
        }
      },
      value);
}

DefaultsValue ownedCopy(const DefaultsValueView& value) {
  return std::visit(
      [](const auto& held) -> DefaultsValue {
        using T = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<T, DefaultsTextView>) {
          return std::string(held.text);
        } else if constexpr (std::is_same_v<T, DefaultsDataView>) {
          return DefaultsData{std::string(held.bytes)};
        } else {
          return held;
        }
      },
      value);
}

StoredKind storedKindOf(const DefaultsValueView& value) {
  return std::visit(
      [](const auto& held) {
        using T = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<T, std::int64_t>) return StoredKind::integer;
        if constexpr (std::is_same_v<T, double>) return StoredKind::real;
        if constexpr (std::is_same_v<T, bool>) return StoredKind::boolean;
        if constexpr (std::is_same_v<T, DefaultsTextView>) return StoredKind::text;
        if constexpr (std::is_same_v<T, DefaultsDataView>) return StoredKind::data;
      },
      value);
}

int bindDefaultsValue(sqlite3_stmt* statement, int index, const DefaultsValueView& value) {
  // SQLite reads a null pointer as NULL, not as an empty value.
  const auto nonNull = [](std::string_view bytes) { return bytes.data() ? bytes.data() : ""; };
  return std::visit(
      [&](const auto& held) {
        using T = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<T, std::int64_t>) {
          return sqlite3_bind_int64(statement, index, held);
        } else if constexpr (std::is_same_v<T, double>) {
          return sqlite3_bind_double(statement, index, held);
        } else if constexpr (std::is_same_v<T, bool>) {
          return sqlite3_bind_int(statement, index, held ? 1 : 0);
        } else if constexpr (std::is_same_v<T, DefaultsTextView>) {
          return sqlite3_bind_text64(statement, index, nonNull(held.text), held.text.size(),
                                     SQLITE_STATIC, SQLITE_UTF8);
        } else {
          return sqlite3_bind_blob64(statement, index, nonNull(held.bytes), held.bytes.size(),
                                     SQLITE_STATIC);
        }
      },
      value);
}

}  // namespace noeda
