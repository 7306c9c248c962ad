#include "platform/sqlite/defaults_row.h"

#include <sqlite3.h>

#include <limits>
#include <string>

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

}  // namespace noeda
