// Grid databases in SQLite: the table grid_rows with one column per field of the host record
// (and, in a GeoPackage, the layers beside it), each import's rows in one transaction, in a file
// that is made only for rows to keep.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "geopackage.hpp"
#include "grid_database.hpp"
#include "shown_text.hpp"
#include "sqlite_support.hpp"

namespace {

// How long a write waits for another connection (a second host, a viewer) to let go of the
// file before the database refuses it.
constexpr int kBusyTimeoutMs = 5000;

using Kind = GridColumn::Kind;

const char* SqlType(Kind kind) { return kind == Kind::Text ? "TEXT" : "REAL"; }

std::string CreateTableSql() {
  std::string sql = "CREATE TABLE IF NOT EXISTS grid_rows (id INTEGER PRIMARY KEY";
  for (const GridColumn& column : GridColumns()) sql = sql + ", " + column.name + ' ' + SqlType(column.kind);
  return sql + ')';
}

std::string InsertSql() {
  std::string names;
  std::string values;
  for (const GridColumn& column : GridColumns()) {
    const char* separator = names.empty() ? "" : ", ";
    names = names + separator + column.name;
    values = values + separator + '?';
  }
  return "INSERT INTO grid_rows (" + names + ") VALUES (" + values + ')';
}

std::runtime_error Unusable(const std::string& path, const std::string& reason) {
  return std::runtime_error("the grid database " + path + " cannot be used: " + reason);
}

// Why the database's grid_rows table cannot take the rows, or empty when it can: one made
// elsewhere must have the row id and the record's columns, in order. A database without the
// table can take them; the first import creates it.
std::string GridColumnsProblem(sqlite3* database) {
  std::vector<Declared> declared;
  if (std::string problem = DeclaredColumns(database, "grid_rows", declared); !problem.empty()) return problem;
  if (declared.empty()) return {};
  const auto columns = GridColumns();
  bool matches = declared.size() == columns.size() + 1 && declared[0].Is("id", "INTEGER");
  for (std::size_t i = 0; matches && i < columns.size(); ++i) {
    matches = declared[i + 1].Is(columns[i].name, SqlType(columns[i].kind));
  }
  return matches ? std::string() : "its grid_rows table has other columns";
}

// A path that cannot be looked at counts as missing: SQLite could not open it either, and its
// folder tells why.
bool Exists(const std::string& path) {
  std::error_code unknown;
  return std::filesystem::exists(path, unknown);
}

// The name SQLite is given for the file `path`, which it takes literally: SQLite reads a name
// that starts "file:" as a URI where its build enables them (Debian's does), ":memory:" and an
// empty name as databases in no file; a relative name led by "./" is none of these.
std::string SqliteFileName(const std::string& path) {
  return std::filesystem::path(path).is_absolute() ? path : "./" + path;
}

// The file beside a database that SQLite names the longest: its rollback journal (a write-ahead
// log and its shared memory end in "-wal" and "-shm").
constexpr const char* kJournalSuffix = "-journal";

// Why SQLite could not keep a database at `path` and its journal, or empty when it can: the full
// path that SQLite makes of it (links followed) must fit within SQLite's longest, and the
// journal's name, the database's own and a suffix, within the longest its folder takes; a
// journal already there must be a file, never a folder or a link, which SQLite would write
// through. Asked before any import runs, since the journal is made only with an import's first row.
std::string JournalProblem(const std::string& path) {
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  if (vfs == nullptr) return "SQLite has no file system to keep it in";
  std::string full(static_cast<std::size_t>(vfs->mxPathname) + 1, '\0');
  if (vfs->xFullPathname(vfs, SqliteFileName(path).c_str(), vfs->mxPathname + 1, full.data()) != SQLITE_OK) {
    return "SQLite cannot make its full path, which must be shorter than " + std::to_string(vfs->mxPathname) +
           " bytes";
  }
  const std::filesystem::path file(full.c_str());
  const long longest = pathconf(file.parent_path().c_str(), _PC_NAME_MAX);
  const std::size_t journalName = file.filename().native().size() + std::strlen(kJournalSuffix);
  if (longest > 0 && journalName > static_cast<std::size_t>(longest)) {
    return "the name of its journal, its own followed by \"" + std::string(kJournalSuffix) +
           "\", would be longer than the " + std::to_string(longest) + " bytes its folder takes";
  }
  const std::string journal = file.string() + kJournalSuffix;
  struct stat status {};
  if (lstat(journal.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    return "its journal's name, " + journal + ", is taken by something that is not a file";
  }
  return {};
}

// Why no grid database can be created at `path`, or empty when one can: its folder must let
// this process add a file. Asked without creating anything, since a grid file is made only
// for rows to keep.
std::string CreationProblem(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const std::string folder = parent.empty() ? std::string(".") : parent.string();
  struct stat status {};
  int error = 0;
  if (stat(folder.c_str(), &status) != 0) error = errno;
  else if (!S_ISDIR(status.st_mode)) error = ENOTDIR;
  else if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) error = errno;
  return error == 0 ? std::string() : "it cannot be created in " + folder + ": " + std::strerror(error);
}

// Why the database refused the row, or empty when it took it.
std::string InsertRow(sqlite3* database, sqlite3_stmt* insert, const ImpGpsData& record) {
  int parameter = 0;
  for (const GridColumn& column : GridColumns()) {
    // The field's bytes, read as bytes: the record is packed, so its doubles may sit misaligned.
    const char* field = reinterpret_cast<const char*>(&record) + column.offset;
    int status = SQLITE_OK;
    if (column.kind == Kind::Text) {
      // Texts as shown, in UTF-8, which is what every reader of an SQLite text expects.
      const std::string shown = ShownText({field, strnlen(field, column.width)});
      status = sqlite3_bind_text(insert, ++parameter, shown.data(), static_cast<int>(shown.size()), SQLITE_TRANSIENT);
    } else {
      double value = 0.0;
      std::memcpy(&value, field, sizeof value);
      status = sqlite3_bind_double(insert, ++parameter, value);
    }
    if (status != SQLITE_OK) return sqlite3_errmsg(database);
  }
  const bool inserted = sqlite3_step(insert) == SQLITE_DONE;
  std::string refusal = inserted ? std::string() : sqlite3_errmsg(database);
  // Reset at once: a statement left running would keep COMMIT from ending the transaction.
  sqlite3_reset(insert);
  return refusal;
}

class SqliteGridDatabase : public GridDatabase {
public:
  // An existing database is opened and read at once, so that a file that is not a grid database
  // is refused before any import runs; a missing one is created with the first row it keeps.
  explicit SqliteGridDatabase(std::string path) : path_(std::move(path)) {
    if (IsGeoPackagePath(path_)) layers_ = std::make_unique<GeoPackageLayers>();
    const bool exists = Exists(path_);
    std::string problem = exists ? Open(SQLITE_OPEN_READWRITE) : CreationProblem(path_);
    if (problem.empty()) problem = JournalProblem(path_);
    if (problem.empty() && exists) problem = GridColumnsProblem(database_.get());
    if (problem.empty() && exists && layers_) problem = GeoPackageProblem(database_.get());
    if (!problem.empty()) throw Unusable(path_, problem);
  }

  bool StoreRow(const ImpGpsData& record) override {
    if (refusal_.empty() && !inTransaction_) refusal_ = BeginImport();
    if (refusal_.empty()) refusal_ = InsertRow(database_.get(), insert_.get(), record);
    if (refusal_.empty() && layers_) refusal_ = layers_->Add(record, sqlite3_last_insert_rowid(database_.get()));
    return refusal_.empty();
  }

  void Commit() override {
    if (refusal_.empty() && inTransaction_) {
      if (Execute(database_.get(), "COMMIT") == SQLITE_OK) {
        inTransaction_ = false;
        created_ = false;  // it holds rows now
      } else {
        refusal_ = sqlite3_errmsg(database_.get());
      }
    }
    if (refusal_.empty()) return;
    const std::string message = "the grid database " + path_ + " refused the import's rows: " + refusal_;
    Rollback();
    throw std::runtime_error(message);
  }

  void Rollback() override {
    // A failed ROLLBACK is not reported: SQLite has then rolled back already, or rolls the
    // journal back at the next access; either way nothing of the import becomes permanent.
    if (inTransaction_) Execute(database_.get(), "ROLLBACK");
    inTransaction_ = false;
    refusal_.clear();
    if (created_) RemoveCreatedFile();
  }

private:
  // Opens the connection; why it cannot be used, or empty, with none left open.
  std::string Open(int flags) {
    sqlite3* database = nullptr;
    const int status = sqlite3_open_v2(SqliteFileName(path_).c_str(), &database, flags, nullptr);
    database_.reset(database);
    if (status == SQLITE_OK && sqlite3_db_readonly(database, "main") != 1) {
      sqlite3_busy_timeout(database, kBusyTimeoutMs);
      return {};
    }
    // SQLite falls back to reading a file it may not write: say so before any import is run.
    std::string problem = status != SQLITE_OK ? sqlite3_errmsg(database) : "it cannot be written";
    database_.reset();
    return problem;
  }

  // Opens the import's transaction, with the file and its table when they are missing (and, in a
  // GeoPackage, its tables and layers, made before grid_rows, as an empty file is the only other
  // that may become one); why it cannot be, or empty. The tables are checked again under the
  // write lock: another program may have made them while the import ran.
  std::string BeginImport() {
    if (!database_) {
      created_ = !Exists(path_);
      if (std::string problem = Open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); !problem.empty()) return problem;
    }
    sqlite3* database = database_.get();
    if (Execute(database, "BEGIN IMMEDIATE") != SQLITE_OK) return sqlite3_errmsg(database);
    inTransaction_ = true;
    if (layers_) {
      if (std::string problem = layers_->Open(database); !problem.empty()) return problem;
      layers_->BeginImport();
    }
    if (Execute(database, CreateTableSql().c_str()) != SQLITE_OK) return sqlite3_errmsg(database);
    if (std::string problem = GridColumnsProblem(database); !problem.empty()) return problem;
    if (!insert_) insert_ = Prepare(database, InsertSql());
    return insert_ ? std::string() : sqlite3_errmsg(database);
  }

  // The file that this grid created for an import that was then dropped goes again, unless
  // another program has meanwhile made a table in it. The write lock keeps any other from
  // writing between the look and the removal; one that opened the file meanwhile is refused
  // its writes by SQLite, which finds the file gone, rather than losing them.
  void RemoveCreatedFile() {
    sqlite3* database = database_.get();
    if (database && Execute(database, "BEGIN IMMEDIATE") == SQLITE_OK) {
      if (const Statement tables = Prepare(database, "SELECT 1 FROM sqlite_schema");
          tables && sqlite3_step(tables.get()) == SQLITE_DONE) {
        std::remove(sqlite3_db_filename(database, "main"));  // by the full path opened
      }
      Execute(database, "ROLLBACK");
    }
    insert_.reset();
    if (layers_) layers_ = std::make_unique<GeoPackageLayers>();
    database_.reset();
    created_ = false;
  }

  std::string path_;
  Database database_;  // none while a missing file waits for its first row
  Statement insert_;   // declared after the database, so that it is finalized before the close
  std::unique_ptr<GeoPackageLayers> layers_;  // a GeoPackage's layers, likewise; none in a plain grid
  bool inTransaction_ = false;
  bool created_ = false;  // the connection created the file, and no import's rows were kept in it
  // Why the database refused a row of the open import; empty while it takes them. Once set,
  // the import's further rows stay out and Commit reports it.
  std::string refusal_;
};

}  // namespace

std::unique_ptr<GridDatabase> OpenGridDatabase(const std::string& path) {
  return std::make_unique<SqliteGridDatabase>(path);
}

bool GridDatabasesAvailable() { return true; }
