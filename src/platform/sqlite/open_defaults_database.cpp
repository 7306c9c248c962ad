#include "platform/sqlite/open_defaults_database.h"

#include <sqlite3.h>
#include <sys/resource.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include "platform/sqlite/database_header.h"
#include "platform/sqlite/database_uri.h"
#include "platform/sqlite/defaults_schema.h"
#include "platform/sqlite/private_files.h"
#include "runtime/log.h"

namespace noeda {

namespace {

constexpr int writeFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
constexpr int readFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
// Another copy of the program may hold a lock for a moment: while it
// creates or migrates the file, or recovers it after a crash.
constexpr int busyTimeoutMilliseconds = 1000;
// Two copies starting at once take turns; a database still busy after this
// long is left to the other one.
constexpr std::chrono::seconds busyPatience{10};
constexpr std::chrono::milliseconds busyPause{50};

// What to do after an attempt to open the file for writing.
enum class Next { use, wait, setAside, readInstead, giveUp };

struct Attempt {
  Next next;
  DefaultsStorageProblem problem = DefaultsStorageProblem::none;
  std::string detail;
  SqliteConnection connection;
};

Attempt stop(Next next, DefaultsStorageProblem problem, std::string detail) {
  return Attempt{next, problem, std::move(detail), SqliteConnection()};
}

std::string systemReason(int error) { return std::strerror(error); }

// Busy waits, damage is set aside, anything else means the file cannot take
// writes now: it may still be read.
Attempt failure(SqliteConnection& connection, int resultCode, const char* step) {
  std::string detail = std::string(step) + ": " + connection.errorMessage();
  const int error = sqlite3_system_errno(connection.get());
  if (error != 0) detail += " (" + systemReason(error) + ")";
  // Closing must not fold a log into a file we are not going to use.
  connection.skipCheckpointOnClose();
  switch (resultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return stop(Next::wait, DefaultsStorageProblem::busy, detail);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return stop(Next::setAside, DefaultsStorageProblem::damaged, detail);
    default:
      return stop(Next::readInstead,
                  isOutOfRoom(resultCode, error) ? DefaultsStorageProblem::full
                                                 : DefaultsStorageProblem::notWritable,
                  detail);
  }
}

// Reads only, so that a database we must not use stays as it is. None when
// it is healthy and not newer than this program.
std::optional<Attempt> checkHealth(SqliteConnection& connection) {
  int rc = SQLITE_OK;
  const auto version = connection.queryText("PRAGMA user_version", rc);
  if (!version) return failure(connection, rc, "reading the schema version");
  std::int64_t number = 0;
  std::from_chars(version->data(), version->data() + version->size(), number);
  if (number > defaultsSchemaVersion) {
    connection.skipCheckpointOnClose();
    return stop(Next::giveUp, DefaultsStorageProblem::newerVersion,
                "schema " + std::to_string(number) + " is newer than this program's " +
                    std::to_string(defaultsSchemaVersion));
  }
  const auto check = connection.queryText("PRAGMA quick_check", rc);
  if (!check) return failure(connection, rc, "the integrity check");
  if (*check != "ok") {
    connection.skipCheckpointOnClose();
    return stop(Next::setAside, DefaultsStorageProblem::damaged, "integrity check: " + *check);
  }
  return std::nullopt;
}

SqliteConnection openConnection(const std::string& path, int flags, int& rc) {
  SqliteConnection connection = SqliteConnection::open(path, flags, rc);
  // Before anything reads the file: a lock held by another process is
  // waited for, not taken as a failure.
  if (connection) sqlite3_busy_timeout(connection.get(), busyTimeoutMilliseconds);
  return connection;
}

int configureForWriting(SqliteConnection& connection) {
  int rc = SQLITE_OK;
  // A day's value spans dozens of pages; larger pages mean fewer of them per
  // write. Only takes effect while the file is still empty.
  if (connection.exec("PRAGMA page_size = 16384") != SQLITE_OK) {
    debugLog("defaults store: page size: " + connection.errorMessage());
  }
  // A committed write sits in the log through write(2), so it outlives a
  // killed process; NORMAL skips the fsync only power loss would need.
  const auto mode = connection.queryText("PRAGMA journal_mode = WAL", rc);
  if (!mode) return rc;
  if (*mode != "wal") debugLog("defaults store: journal mode is " + *mode);
  if (connection.exec("PRAGMA synchronous = NORMAL") != SQLITE_OK) {
    debugLog("defaults store: synchronous mode: " + connection.errorMessage());
  }
  // Every addition rewrites the whole day's value; zeroing each freed page of
  // the old value as well doubles what is written. FAST still clears deleted
  // content wherever that costs no extra write.
  if (connection.exec("PRAGMA secure_delete = FAST") != SQLITE_OK) {
    debugLog("defaults store: secure delete: " + connection.errorMessage());
  }
  return migrateDefaultsSchema(connection);
}

// Looks at what is at `file` before SQLite touches it.
std::optional<Attempt> checkEntry(const std::filesystem::path& file) {
  const Entry entry = examineEntry(file);
  switch (entry.kind) {
    case EntryKind::missing:
      if (const int error = createPrivateFile(file); error != 0) {
        const bool denied = error == EACCES || error == EPERM || error == EROFS;
        return stop(Next::giveUp,
                    isOutOfRoom(SQLITE_OK, error) ? DefaultsStorageProblem::full
                    : denied                      ? DefaultsStorageProblem::notWritable
                                                  : DefaultsStorageProblem::fileUnusable,
                    "cannot create the file: " + systemReason(error));
      }
      return std::nullopt;
    case EntryKind::regularFile:
      break;
    case EntryKind::danglingLink:
      return stop(Next::giveUp, DefaultsStorageProblem::fileUnusable,
                  "the file is a link to nothing");
    case EntryKind::notRegularFile:
      return stop(Next::setAside, DefaultsStorageProblem::damaged, "not a regular file");
    case EntryKind::unreachable:
      return stop(Next::giveUp, DefaultsStorageProblem::fileUnusable,
                  "cannot reach the file: " + systemReason(entry.error));
  }
  int error = 0;
  const std::optional<DatabaseHeader> header = readDatabaseHeader(file, error);
  if (error != 0) {
    return stop(Next::giveUp, DefaultsStorageProblem::fileUnusable,
                "cannot read the file: " + systemReason(error));
  }
  // Seen in the header, a newer database is never opened, so it gains no
  // companions and its modes stay.
  if (header && header->isDatabase && header->userVersion > defaultsSchemaVersion) {
    return stop(Next::giveUp, DefaultsStorageProblem::newerVersion,
                "schema " + std::to_string(header->userVersion) + " is newer than this program's " +
                    std::to_string(defaultsSchemaVersion));
  }
  return std::nullopt;
}

Attempt openForWriting(const std::filesystem::path& file) {
  if (auto problem = checkEntry(file)) return std::move(*problem);
  int rc = SQLITE_OK;
  SqliteConnection connection = openConnection(file.string(), writeFlags, rc);
  if (!connection) {
    return stop(Next::giveUp, DefaultsStorageProblem::fileUnusable,
                std::string("cannot open the file: ") + sqlite3_errstr(rc));
  }
  // SQLite opens a file it may not write read-only without a word.
  if (sqlite3_db_readonly(connection.get(), "main") == 1) {
    connection.skipCheckpointOnClose();
    return stop(Next::readInstead, DefaultsStorageProblem::notWritable, "the file is read-only");
  }
  if (auto problem = checkHealth(connection)) return std::move(*problem);
  if ((rc = configureForWriting(connection)) != SQLITE_OK) {
    return failure(connection, rc, "preparing the file for writing");
  }
  return Attempt{Next::use, DefaultsStorageProblem::none, {}, std::move(connection)};
}

SqliteConnection openInMemory() {
  int rc = SQLITE_OK;
  return SqliteConnection::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, rc);
}

SqliteConnection emptyInMemory() {
  SqliteConnection connection = openInMemory();
  if (!connection || migrateDefaultsSchema(connection) != SQLITE_OK) {
    debugLog("defaults store: no database at all; nothing will be kept");
    return SqliteConnection();
  }
  return connection;
}

// A database in memory holding what `source` holds, at the current schema.
SqliteConnection copyInMemory(SqliteConnection& source, std::string& detail) {
  SqliteConnection copy = openInMemory();
  int rc = SQLITE_OK;
  // A backup into memory needs the source's page size, set while still empty.
  const auto pageSize = source.queryText("PRAGMA page_size", rc);
  if (!copy || !pageSize) return SqliteConnection();
  copy.exec(("PRAGMA page_size = " + *pageSize).c_str());
  sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source.get(), "main");
  if (backup != nullptr) {
    rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
  }
  if (backup == nullptr || rc != SQLITE_DONE || migrateDefaultsSchema(copy) != SQLITE_OK) {
    detail += "; copying it: " + copy.errorMessage();
    return SqliteConnection();
  }
  return copy;
}

bool holdsALog(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file.string() + "-wal", error);
  return !error && size > 0;
}

// The file's values in a database in memory, the file left as it is. A
// database in WAL mode can be read in a read-only folder only as immutable,
// which reads the main file alone: what its log still held is not seen, and
// `complete` is then false.
SqliteConnection readOnlyCopy(const std::filesystem::path& file, std::string& detail,
                              bool& complete) {
  for (const char* parameters : {"mode=ro", "immutable=1"}) {
    int rc = SQLITE_OK;
    SqliteConnection source = openConnection(databaseUri(file, parameters), readFlags, rc);
    if (!source) {
      detail += std::string("; reading it: ") + sqlite3_errstr(rc);
      continue;
    }
    if (auto problem = checkHealth(source)) {
      detail += "; reading it: " + problem->detail;
      if (problem->next == Next::readInstead) continue;
      return SqliteConnection();
    }
    if (SqliteConnection copy = copyInMemory(source, detail)) {
      complete = std::string_view(parameters) == "mode=ro" || !holdsALog(file);
      return copy;
    }
  }
  return SqliteConnection();
}

OpenedDefaultsDatabase inMemory(DefaultsStorageProblem problem,
                                std::optional<std::filesystem::path> file, std::string detail) {
  // Where there was no room even for the folder or an empty file, nothing
  // was there to read: what this session writes can go to a new file later.
  const DefaultsPersistence persistence = problem == DefaultsStorageProblem::full
                                              ? DefaultsPersistence::pending
                                              : DefaultsPersistence::inMemory;
  debugLog(std::string("defaults store: keeping this session's values in memory") +
           (persistence == DefaultsPersistence::pending ? " until the file takes them: " : ": ") +
           detail);
  return {emptyInMemory(), {persistence, problem, std::move(file), std::move(detail)}};
}

}  // namespace

bool isOutOfRoom(int resultCode, int systemError) {
  if ((resultCode & 0xff) == SQLITE_FULL || systemError == ENOSPC || systemError == EDQUOT ||
      systemError == EFBIG) {
    return true;
  }
  // SQLite reports a write past the file size limit as a plain I/O error,
  // its errno often lost by then; with such a limit set, that is the cause.
  rlimit limit{};
  return (resultCode & 0xff) == SQLITE_IOERR && getrlimit(RLIMIT_FSIZE, &limit) == 0 &&
         limit.rlim_cur != RLIM_INFINITY;
}

std::optional<SqliteConnection> openDefaultsFileForWriting(const std::filesystem::path& file,
                                                           DefaultsStorage& storage) {
  std::string detail;
  if (!makePrivateDirectory(file.parent_path(), detail)) {
    storage.problem = isOutOfRoom(SQLITE_OK, errno) ? DefaultsStorageProblem::full
                                                    : DefaultsStorageProblem::folderUnusable;
    storage.detail = detail;
    return std::nullopt;
  }
  Attempt attempt = openForWriting(file);
  if (attempt.next != Next::use) {
    storage.problem = attempt.problem;
    storage.detail = attempt.detail;
    return std::nullopt;
  }
  restrictToOwner(file);
  return std::move(attempt.connection);
}

OpenedDefaultsDatabase openDefaultsDatabase(const std::optional<std::filesystem::path>& file) {
  if (!file) return inMemory(DefaultsStorageProblem::noHomeFolder, std::nullopt, "no home folder");
  std::string detail;
  if (!makePrivateDirectory(file->parent_path(), detail)) {
    return inMemory(isOutOfRoom(SQLITE_OK, errno) ? DefaultsStorageProblem::full
                                                  : DefaultsStorageProblem::folderUnusable,
                    file, detail);
  }
  const auto giveUpAt = std::chrono::steady_clock::now() + busyPatience;
  bool setAside = false;
  while (true) {
    Attempt attempt = openForWriting(*file);
    switch (attempt.next) {
      case Next::use:
        restrictToOwner(*file);
        return {std::move(attempt.connection),
                {DefaultsPersistence::persistent, DefaultsStorageProblem::none, file, {}}};
      case Next::wait:
        if (std::chrono::steady_clock::now() < giveUpAt) {
          std::this_thread::sleep_for(busyPause);
          continue;
        }
        break;
      case Next::setAside:
        debugLog("defaults store: damaged: " + attempt.detail);
        // Once: a fresh file that is damaged again is not chased in a loop.
        if (!setAside && moveAside(*file, std::time(nullptr))) {
          setAside = true;
          continue;
        }
        break;
      case Next::readInstead: {
        bool complete = false;
        if (SqliteConnection copy = readOnlyCopy(*file, attempt.detail, complete)) {
          // A full disk may have room again later; the copy then stands in
          // for the file until it does, but only when it holds all of it:
          // this session's values will go over the file's.
          const bool pending = attempt.problem == DefaultsStorageProblem::full && complete;
          debugLog(std::string(pending ? "defaults store: no room; this session's values stay in "
                                         "memory until the file takes them: "
                                       : "defaults store: read-only, this session's values stay "
                                         "in memory: ") +
                   attempt.detail);
          return {std::move(copy),
                  {pending ? DefaultsPersistence::pending : DefaultsPersistence::readOnly,
                   attempt.problem, file, attempt.detail}};
        }
        break;
      }
      case Next::giveUp:
        break;
    }
    return inMemory(attempt.problem, file, attempt.detail);
  }
}

}  // namespace noeda
