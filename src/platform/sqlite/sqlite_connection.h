#pragma once

#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace noeda {

// A prepared statement that is finalized with its owner.
class SqliteStatement {
 public:
  SqliteStatement() = default;
  explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  ~SqliteStatement();

  sqlite3_stmt* get() const { return statement_; }
  explicit operator bool() const { return statement_ != nullptr; }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

// One use of a cached statement: on leaving the scope it is reset and its
// parameters cleared, so it holds no read snapshot and no pointer into a
// caller's buffer between uses.
class StatementUse {
 public:
  explicit StatementUse(const SqliteStatement& statement) : statement_(statement.get()) {}
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  ~StatementUse();

  sqlite3_stmt* get() const { return statement_; }

 private:
  sqlite3_stmt* statement_;
};

// A database connection closed with its owner.
class SqliteConnection {
 public:
  SqliteConnection() = default;
  SqliteConnection(SqliteConnection&& other) noexcept;
  SqliteConnection& operator=(SqliteConnection&& other) noexcept;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;
  ~SqliteConnection();

  // On failure the result holds no connection and resultCode the reason.
  static SqliteConnection open(const std::string& path, int flags, int& resultCode);

  sqlite3* get() const { return db_; }
  explicit operator bool() const { return db_ != nullptr; }

  int exec(const char* sql);
  // A statement kept for the life of the connection.
  SqliteStatement preparePersistent(std::string_view sql, int& resultCode);
  // The first column of the first row as text; nullopt and resultCode set on
  // failure, an empty string for no row.
  std::optional<std::string> queryText(const char* sql, int& resultCode);
  std::string errorMessage() const;
  // For a database that must not change: closing then folds no write-ahead
  // log back into the main file.
  void skipCheckpointOnClose();
  void close();

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace noeda
