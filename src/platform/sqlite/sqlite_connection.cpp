#include "platform/sqlite/sqlite_connection.h"

#include <sqlite3.h>

#include <utility>

namespace noeda {

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(statement_);
    statement_ = std::exchange(other.statement_, nullptr);
  }
  return *this;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

StatementUse::~StatementUse() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

SqliteConnection::SqliteConnection(SqliteConnection&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)) {}

SqliteConnection& SqliteConnection::operator=(SqliteConnection&& other) noexcept {
  if (this != &other) {
    close();
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

SqliteConnection::~SqliteConnection() { close(); }

SqliteConnection SqliteConnection::open(const std::string& path, int flags, int& resultCode) {
  SqliteConnection connection;
  resultCode = sqlite3_open_v2(path.c_str(), &connection.db_, flags, nullptr);
  if (resultCode != SQLITE_OK) connection.close();
  return connection;
}

int SqliteConnection::exec(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

SqliteStatement SqliteConnection::preparePersistent(std::string_view sql, int& resultCode) {
  sqlite3_stmt* statement = nullptr;
  resultCode = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                  SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  return SqliteStatement(statement);
}

std::optional<std::string> SqliteConnection::queryText(const char* sql, int& resultCode) {
  sqlite3_stmt* raw = nullptr;
  resultCode = sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr);
  SqliteStatement statement(raw);
  if (resultCode != SQLITE_OK) return std::nullopt;
  resultCode = sqlite3_step(raw);
  if (resultCode == SQLITE_DONE) {
    resultCode = SQLITE_OK;
    return std::string();
  }
  if (resultCode != SQLITE_ROW) return std::nullopt;
  resultCode = SQLITE_OK;
  const auto* text = sqlite3_column_text(raw, 0);
  const int size = sqlite3_column_bytes(raw, 0);
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text), size);
}

std::string SqliteConnection::errorMessage() const {
  return db_ == nullptr ? std::string("no connection") : std::string(sqlite3_errmsg(db_));
}

void SqliteConnection::skipCheckpointOnClose() {
  if (db_ != nullptr) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

void SqliteConnection::close() {
  // Statements are finalized by their owners first; close_v2 would otherwise
  // keep the database open until they are.
  if (db_ != nullptr) sqlite3_close_v2(std::exchange(db_, nullptr));
}

}  // namespace noeda
