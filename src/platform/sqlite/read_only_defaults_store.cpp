#include "platform/sqlite/read_only_defaults_store.h"

#include <sqlite3.h>

#include <cstring>
#include <system_error>

#include "platform/sqlite/data_location.h"
#include "platform/sqlite/database_header.h"
#include "platform/sqlite/database_uri.h"
#include "platform/sqlite/defaults_row.h"
#include "platform/sqlite/defaults_schema.h"
#include "runtime/log.h"

namespace noeda {
namespace {

constexpr int kOpenFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
// The program may hold a lock for a moment while it recovers the log.
constexpr int kBusyTimeoutMilliseconds = 1000;

const DefaultsValue* pointer(const std::optional<DefaultsValue>& value) {
  return value ? &*value : nullptr;
}

bool exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

}  // namespace

ReadOnlyDefaultsStore::ReadOnlyDefaultsStore() : ReadOnlyDefaultsStore(defaultsDatabasePath()) {}

ReadOnlyDefaultsStore::ReadOnlyDefaultsStore(const std::optional<std::filesystem::path>& file) {
  if (file) open(*file);
}

ReadOnlyDefaultsStore::~ReadOnlyDefaultsStore() = default;

void ReadOnlyDefaultsStore::open(const std::filesystem::path& file) {
  const auto unreadable = [this](std::string why) {
    source_ = Source::unreadable;
    problem_ = std::move(why);
    debugLog("read-only defaults: " + problem_);
  };
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  if (status.type() == std::filesystem::file_type::not_found) return;
  if (error) return unreadable(file.string() + ": " + error.message());
  if (status.type() != std::filesystem::file_type::regular) {
    return unreadable(file.string() + " is not a file");
  }
  int readError = 0;
  const auto header = readDatabaseHeader(file, readError);
  if (readError != 0) return unreadable(file.string() + ": " + std::strerror(readError));
  // Shorter than a header: made a moment ago and not yet filled.
  if (!header) return;
  if (!header->isDatabase) return unreadable(file.string() + " is not a database");
  if (header->userVersion > defaultsSchemaVersion) {
    return unreadable(file.string() + " was written by a newer version of Noeda");
  }

  // A log exists while a program has the database open, or after it was
  // killed: the latest values may be there only. Without one the main file
  // is all there is, and reading it as immutable adds no companion files.
  const char* parameters = exists(file.string() + "-wal") ? "mode=ro" : "immutable=1";
  int rc = SQLITE_OK;
  connection_ = SqliteConnection::open(databaseUri(file, parameters), kOpenFlags, rc);
  if (!connection_) return unreadable(file.string() + ": " + sqlite3_errstr(rc));
  sqlite3_busy_timeout(connection_.get(), kBusyTimeoutMilliseconds);
  select_ = connection_.preparePersistent("SELECT kind, value FROM defaults WHERE key = ?1", rc);
  if (rc == SQLITE_OK) {
    source_ = Source::file;
    return;
  }
  // Version 0 is a database whose schema was not made yet.
  if (header->userVersion == 0) return;
  unreadable(file.string() + ": " + connection_.errorMessage());
}

std::optional<DefaultsValue> ReadOnlyDefaultsStore::fetch(std::string_view key) const {
  std::lock_guard lock(mutex_);
  if (const auto found = written_.find(key); found != written_.end()) return found->second;
  if (!select_) return std::nullopt;
  StatementUse use(select_);
  sqlite3_bind_text64(use.get(), 1, key.data() != nullptr ? key.data() : "", key.size(),
                      SQLITE_STATIC, SQLITE_UTF8);
  const int rc = sqlite3_step(use.get());
  if (rc == SQLITE_ROW) return decodeDefaultsRow(use.get());
  if (rc != SQLITE_DONE) {
    debugLog("read-only defaults: could not read: " + connection_.errorMessage());
  }
  return std::nullopt;
}

std::int64_t ReadOnlyDefaultsStore::integerForKey(std::string_view key) const {
  return readInteger(pointer(fetch(key)));
}

double ReadOnlyDefaultsStore::doubleForKey(std::string_view key) const {
  return readDouble(pointer(fetch(key)));
}

bool ReadOnlyDefaultsStore::boolForKey(std::string_view key) const {
  return readBool(pointer(fetch(key)));
}

std::optional<std::string> ReadOnlyDefaultsStore::stringForKey(std::string_view key) const {
  return readString(pointer(fetch(key)));
}

std::optional<std::string> ReadOnlyDefaultsStore::dataForKey(std::string_view key) const {
  return readData(fetch(key));
}

bool ReadOnlyDefaultsStore::hasKey(std::string_view key) const { return fetch(key).has_value(); }

void ReadOnlyDefaultsStore::write(std::string_view key, std::optional<DefaultsValue> value) {
  {
    std::lock_guard lock(mutex_);
    written_.insert_or_assign(std::string(key), std::move(value));
  }
  observers_.notify(key);
}

void ReadOnlyDefaultsStore::setInteger(std::int64_t value, std::string_view key) {
  write(key, DefaultsValue(std::in_place_type<std::int64_t>, value));
}

void ReadOnlyDefaultsStore::setDouble(double value, std::string_view key) {
  write(key, DefaultsValue(std::in_place_type<double>, value));
}

void ReadOnlyDefaultsStore::setBool(bool value, std::string_view key) {
  write(key, DefaultsValue(std::in_place_type<bool>, value));
}

void ReadOnlyDefaultsStore::setString(std::string_view value, std::string_view key) {
  write(key, DefaultsValue(std::in_place_type<std::string>, std::string(value)));
}

void ReadOnlyDefaultsStore::setData(std::string_view bytes, std::string_view key) {
  write(key, DefaultsValue(std::in_place_type<DefaultsData>, DefaultsData{std::string(bytes)}));
}

void ReadOnlyDefaultsStore::removeObjectForKey(std::string_view key) { write(key, std::nullopt); }

Subscription ReadOnlyDefaultsStore::observeChanges(ChangeObserver observer) {
  return observers_.add(std::move(observer));
}

}  // namespace noeda
