// Grid databases in SQLite: the table grid_rows with one column per field of the host record
// (and, in a GeoPackage, the layers beside it), each import's rows in one transaction, in a file
// that is made only for rows to keep.
#include <sqlite3.h>
#include <sys/stat.h>
#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <span>
#include <utility>
#include <vector>

#include "geopackage.hpp"
#include "grid_database.hpp"
#include "shown_text.hpp"
#include "sqlite_support.hpp"
#include "time_text.hpp"

namespace {

// How long a write waits for another connection (a second host, a viewer) to let go of the
// file before the database refuses it.
constexpr int kBusyTimeoutMs = 5000;

using Kind = GridColumn::Kind;

const char* SqlType(Kind kind) { return kind == Kind::Text ? "TEXT" : "REAL"; }

// The column that links each row to its import; a grid made before imports were recorded gains
// it, empty in its earlier rows, with its next import.
constexpr const char* kImportIdColumn = "importId";

std::string CreateTableSql() {
  std::string sql = "CREATE TABLE IF NOT EXISTS grid_rows (id INTEGER PRIMARY KEY";
  for (const GridColumn& column : GridColumns()) sql = sql + ", " + column.name + ' ' + SqlType(column.kind);
  return sql + ", " + kImportIdColumn + " INTEGER REFERENCES imports(id))";
}

std::string AddImportIdSql() {
  return std::string("ALTER TABLE grid_rows ADD COLUMN ") + kImportIdColumn + " INTEGER REFERENCES imports(id)";
}

// Rows a statement inserts when they come in a run: SQLite's work to start and end a statement
// is shared by them all, where each row alone paid it: 1.5 k instructions a row fewer at 32 rows
// (16 rows 0.1 k more, 64 hardly fewer). Its 960 parameters, a row's after another's, stay
// within the 999 that SQLite builds before 3.32 take at most.
constexpr std::size_t kRowsAStatement = 32;

// Parameters a row binds: its fields and its import's id.
std::size_t ParametersARow() { return GridColumns().size() + 1; }

// The insertion of `rows` rows in one statement, their parameters in the order of the rows.
std::string InsertSql(std::size_t rows) {
  std::string names;
  std::string values;
  for (const GridColumn& column : GridColumns()) {
    const char* separator = names.empty() ? "" : ", ";
    names = names + separator + column.name;
    values = values + separator + '?';
  }
  std::string sql = "INSERT INTO grid_rows (" + names + ", " + kImportIdColumn + ") VALUES ";
  for (std::size_t row = 0; row < rows; ++row) sql = sql + (row == 0 ? "(" : ", (") + values + ", ?)";
  return sql;
}

// The record of each import, its id the one its rows name. Ids are never given again, so that
// a removed import's id names no later one.
struct ImportsColumn {
  const char* name;
  const char* type;
};
constexpr ImportsColumn kImportsColumns[] = {
    {"id", "INTEGER"},      {"exportName", "TEXT"}, {"sha256", "TEXT"},     {"importedAt", "TEXT"},
    {"station", "TEXT"},    {"reference", "TEXT"},  {"rowCount", "INTEGER"},
};
constexpr const char* kImportsColumnsSql = "id, exportName, sha256, importedAt, station, reference, rowCount";

std::string CreateImportsSql() {
  std::string sql = "CREATE TABLE IF NOT EXISTS imports (";
  for (const ImportsColumn& column : kImportsColumns) {
    const bool id = &column == &kImportsColumns[0];
    sql = sql + (id ? "" : ", ") + column.name + ' ' + column.type + (id ? " PRIMARY KEY AUTOINCREMENT" : "");
  }
  return sql + ')';
}

std::runtime_error Unusable(const std::string& path, const std::string& reason) {
  return std::runtime_error("the grid database " + path + " cannot be used: " + reason);
}

// How far a grid_rows table is: none yet, made before imports were recorded, or linking each row
// to its import.
enum class RowsTable { Missing, WithoutImports, Current };

// Why the database's grid_rows table cannot take the rows, or empty when it can, with what it is
// in `table`: one made elsewhere must have the row id and the record's columns, in order, and
// then the import's id, unless made before imports were recorded. A database without the table
// can take them; the first import creates it.
std::string GridColumnsProblem(sqlite3* database, RowsTable& table) {
  std::vector<Declared> declared;
  table = RowsTable::Missing;
  if (std::string problem = DeclaredColumns(database, "grid_rows", declared); !problem.empty()) return problem;
  if (declared.empty()) return {};
  const auto columns = GridColumns();
  const bool linked = declared.size() == columns.size() + 2 && declared.back().Is(kImportIdColumn, "INTEGER");
  bool matches = (linked || declared.size() == columns.size() + 1) && declared[0].Is("id", "INTEGER");
  for (std::size_t i = 0; matches && i < columns.size(); ++i) {
    matches = declared[i + 1].Is(columns[i].name, SqlType(columns[i].kind));
  }
  table = linked ? RowsTable::Current : RowsTable::WithoutImports;
  return matches ? std::string() : "its grid_rows table has other columns";
}

// Why the database's imports table cannot record imports, or empty when it can; whether it has
// one in `present`.
std::string ImportsProblem(sqlite3* database, bool& present) {
  std::vector<Declared> declared;
  if (std::string problem = DeclaredColumns(database, "imports", declared); !problem.empty()) return problem;
  present = !declared.empty();
  const bool matches =
      std::equal(declared.begin(), declared.end(), std::begin(kImportsColumns), std::end(kImportsColumns),
                 [](const Declared& d, const ImportsColumn& c) { return d.Is(c.name, c.type); });
  return !present || matches ? std::string() : "its imports table has other columns";
}

// Why the existing database holds no grid, or empty when it does, with its tables' shapes.
std::string GridProblem(sqlite3* database, const std::string& path, RowsTable& table, bool& imports) {
  std::string problem = GridColumnsProblem(database, table);
  if (problem.empty()) problem = ImportsProblem(database, imports);
  if (problem.empty() && IsGeoPackagePath(path)) problem = GeoPackageProblem(database);
  return problem;
}

// The import in the current row of `select`, whose columns are kImportsColumnsSql.
GridImport ImportOf(sqlite3_stmt* select) {
  return {sqlite3_column_int64(select, 0), ColumnText(select, 1), ColumnText(select, 2), ColumnText(select, 3),
          ColumnText(select, 4),          ColumnText(select, 5), sqlite3_column_int64(select, 6)};
}

// The first import that `select`, bound, gives; why it could not be read in `problem`.
std::optional<GridImport> FirstImport(sqlite3* database, sqlite3_stmt* select, std::string& problem) {
  const int status = sqlite3_step(select);
  if (status == SQLITE_ROW) return ImportOf(select);
  if (status != SQLITE_DONE) problem = sqlite3_errmsg(database);
  return std::nullopt;
}

// What an import's rows are ended at, as the imports table names it.
constexpr const char* kGroundReference = "ground";
constexpr const char* kPhaseReference = "phase";

// A path that cannot be looked at counts as missing: SQLite could not open it either, and its
// folder tells why.
bool Exists(const std::string& path) {
  std::error_code unknown;
  return std::filesystem::exists(FilePath(path), unknown);
}

// The longest name a file in `folder` may have, in the units of its names; 0 when unknown.
long LongestName(const std::filesystem::path& folder) {
#if defined(_WIN32)
  // Every file system Windows writes (NTFS, FAT32, exFAT, ReFS) takes 255 UTF-16 units.
  (void)folder;
  return 255;
#else
  return pathconf(folder.c_str(), _PC_NAME_MAX);
#endif
}

// The name SQLite is given for the file `path`, which it takes literally: SQLite reads a name
// that starts "file:" as a URI where its build enables them (Debian's does), ":memory:" and an
// empty name as databases in no file; a relative name led by "./" is none of these.
std::string SqliteFileName(const std::string& path) {
  return FilePath(path).is_absolute() ? path : "./" + path;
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
  const std::filesystem::path file = FilePath(full.c_str());
  const long longest = LongestName(file.parent_path());
  // In the units the file system counts: bytes, or on Windows UTF-16 code units.
  const std::size_t journalName = file.filename().native().size() + std::strlen(kJournalSuffix);
  if (longest > 0 && journalName > static_cast<std::size_t>(longest)) {
    return "the name of its journal, its own followed by \"" + std::string(kJournalSuffix) +
           "\", would be longer than the " + std::to_string(longest) + " bytes its folder takes";
  }
  const std::string journal = PathText(file) + kJournalSuffix;
  std::error_code unknown;
  const std::filesystem::file_status status = std::filesystem::symlink_status(FilePath(journal), unknown);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return "its journal's name, " + journal + ", is taken by something that is not a file";
  }
  return {};
}

// Why no grid database can be created at `path`, or empty when one can: its folder must let
// this process add a file. Asked without creating anything, since a grid file is made only
// for rows to keep.
std::string CreationProblem(const std::string& path) {
  const std::filesystem::path parent = FilePath(path).parent_path();
  const std::string folder = parent.empty() ? std::string(".") : PathText(parent);
  int error = 0;
#if defined(_WIN32)
  // Who may add a file is the folder's access list, which only creating one would ask: the
  // database then refuses it, before any row is taken.
  struct _stat64 status {};
  if (_wstat64(FilePath(folder).c_str(), &status) != 0) error = errno;
  else if ((status.st_mode & _S_IFDIR) == 0) error = ENOTDIR;
#else
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0) error = errno;
  else if (!S_ISDIR(status.st_mode)) error = ENOTDIR;
  else if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) error = errno;
#endif
  return error == 0 ? std::string() : "it cannot be created in " + folder + ": " + std::strerror(error);
}

bool IsAscii(std::string_view bytes) {
  return std::none_of(bytes.begin(), bytes.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; });
}

// The insertion's parameters, bound as a prepared statement keeps them from one step to the next:
// a row binds only the fields that differ from the row before (a station's fields, its dates and
// its import stay for all its rovers), and every text is bound without a copy by SQLite, from
// bytes kept here until that parameter is bound again.
class RowBindings {
public:
  // The bindings of the row whose parameters follow the first `parametersBefore`.
  explicit RowBindings(std::size_t parametersBefore = 0) : parametersBefore_(parametersBefore) {}

  // Binds everything anew with the next row: the statement was prepared again, or an import begins.
  void Forget() { bound_ = false; }

  // Why the database refused a binding of `record`, or empty when all of its row is bound.
  std::string Bind(sqlite3* database, sqlite3_stmt* insert, const ImpGpsData& record, sqlite3_int64 importId) {
    const auto columns = GridColumns();
    if (shown_.size() != columns.size()) shown_.resize(columns.size());
    const bool all = !bound_;
    bound_ = false;  // until every binding below is made
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const GridColumn& column = columns[i];
      // The field's bytes, read as bytes: the record is packed, so its doubles may sit misaligned.
      const char* field = reinterpret_cast<const char*>(&record) + column.offset;
      char* kept = reinterpret_cast<char*>(&last_) + column.offset;
      if (!all && Same(column, field, kept)) continue;
      std::memcpy(kept, field, column.width);
      const int parameter = static_cast<int>(parametersBefore_ + i) + 1;
      if (Bind(insert, parameter, column, kept, shown_[i]) != SQLITE_OK) return sqlite3_errmsg(database);
    }
    if ((all || importId != importId_) &&
        sqlite3_bind_int64(insert, static_cast<int>(parametersBefore_ + columns.size()) + 1, importId) != SQLITE_OK) {
      return sqlite3_errmsg(database);
    }
    importId_ = importId;
    bound_ = true;
    return {};
  }

private:
  // Whether a field's bytes are the same in `field` and `kept`: a number's eight as one word,
  // where a call to memcmp for each cost more than the test (about 500 instructions a row).
  static bool Same(const GridColumn& column, const char* field, const char* kept) {
    if (column.kind == Kind::Text) return std::memcmp(field, kept, column.width) == 0;
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, field, sizeof a);
    std::memcpy(&b, kept, sizeof b);
    return a == b;
  }

  // Binds one field from its bytes `kept`; a text that is not plain ASCII is bound as shown,
  // from `shown`.
  static int Bind(sqlite3_stmt* insert, int parameter, const GridColumn& column, const char* kept,
                  std::string& shown) {
    if (column.kind == Kind::Real) {
      double value = 0.0;
      std::memcpy(&value, kept, sizeof value);
      return sqlite3_bind_double(insert, parameter, value);
    }
    // Texts as shown, in UTF-8, which is what every reader of an SQLite text expects; plain
    // ASCII shows as its own bytes.
    std::string_view bytes(kept, strnlen(kept, column.width));
    if (!IsAscii(bytes)) {
      shown.clear();
      AppendShownText(shown, bytes);
      bytes = shown;
    }
    return sqlite3_bind_text(insert, parameter, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
  }

  std::size_t parametersBefore_;
  ImpGpsData last_{};               // the fields bound, as the record held them
  std::vector<std::string> shown_;  // per column, a text bound as shown that is not its own bytes
  sqlite3_int64 importId_ = 0;
  bool bound_ = false;
};

// Runs the bound insertion; why the database refused its rows, or empty when it took them.
std::string Insert(sqlite3* database, sqlite3_stmt* insert) {
  const bool inserted = sqlite3_step(insert) == SQLITE_DONE;
  std::string refusal = inserted ? std::string() : sqlite3_errmsg(database);
  // Reset at once: a statement left running would keep COMMIT from ending the transaction. The
  // bindings stay for the next row.
  sqlite3_reset(insert);
  return refusal;
}

// Why the database refused the row, or empty when it took it.
std::string InsertRow(sqlite3* database, sqlite3_stmt* insert, RowBindings& bindings, const ImpGpsData& record,
                      sqlite3_int64 importId) {
  if (std::string refusal = bindings.Bind(database, insert, record, importId); !refusal.empty()) return refusal;
  return Insert(database, insert);
}

// Why the database refused the rows `records`, kRowsAStatement of them, or empty when it took them.
std::string InsertRows(sqlite3* database, sqlite3_stmt* insert, std::vector<RowBindings>& bindings,
                       std::span<const ImpGpsData> records, sqlite3_int64 importId) {
  for (std::size_t row = 0; row < records.size(); ++row) {
    if (std::string refusal = bindings[row].Bind(database, insert, records[row], importId); !refusal.empty()) {
      return refusal;
    }
  }
  return Insert(database, insert);
}

// Opens a connection to the grid database at `path` into `connection`; why it cannot be used,
// or empty, with none left open. SQLite falls back to reading a file it may not write: one
// opened for writing is refused then, before any import is run.
std::string OpenConnection(const std::string& path, int flags, Database& connection) {
  sqlite3* database = nullptr;
  // Each connection is used by one thread at a time, the one running the import or the
  // command, so SQLite need not lock a mutex around every call on it.
  const int status = sqlite3_open_v2(SqliteFileName(path).c_str(), &database, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  connection.reset(database);
  const bool writing = (flags & SQLITE_OPEN_READWRITE) != 0;
  if (status == SQLITE_OK && !(writing && sqlite3_db_readonly(database, "main") == 1)) {
    sqlite3_busy_timeout(database, kBusyTimeoutMs);
    return {};
  }
  std::string problem = status != SQLITE_OK ? sqlite3_errmsg(database) : "it cannot be written";
  connection.reset();
  return problem;
}

// The bindings of a statement's kRowsAStatement rows.
std::vector<RowBindings> RunBindings() {
  std::vector<RowBindings> bindings;
  for (std::size_t row = 0; row < kRowsAStatement; ++row) bindings.emplace_back(row * ParametersARow());
  return bindings;
}

class SqliteGridDatabase : public GridDatabase {
public:
  // An existing database is opened and read at once, so that a file that is not a grid database
  // is refused before any import runs; a missing one is created with the first row it keeps.
  explicit SqliteGridDatabase(std::string path) : path_(std::move(path)) {
    if (IsGeoPackagePath(path_)) layers_ = std::make_unique<GeoPackageLayers>();
    const bool exists = Exists(path_);
    std::string problem = exists ? OpenConnection(path_, SQLITE_OPEN_READWRITE, database_) : CreationProblem(path_);
    if (problem.empty()) problem = JournalProblem(path_);
    RowsTable table = RowsTable::Missing;
    bool imports = false;
    if (problem.empty() && exists) problem = GridProblem(database_.get(), path_, table, imports);
    if (!problem.empty()) throw Unusable(path_, problem);
  }

  bool StoreRow(const ImpGpsData& record) override {
    if (refusal_.empty() && !inTransaction_) refusal_ = BeginImport(record);
    if (refusal_.empty()) refusal_ = InsertRow(database_.get(), insert_.get(), bindings_, record, importId_);
    if (refusal_.empty() && layers_) refusal_ = layers_->Add(record, sqlite3_last_insert_rowid(database_.get()));
    if (refusal_.empty()) Count(record);
    return refusal_.empty();
  }

  // A GeoPackage's layers take each row's id, so that its rows go one at a time.
  bool StoreRows(std::span<const ImpGpsData> records) override {
    if (layers_) return GridDatabase::StoreRows(records);
    if (records.empty()) return refusal_.empty();
    if (refusal_.empty() && !inTransaction_) refusal_ = BeginImport(records.front());
    while (refusal_.empty() && records.size() >= kRowsAStatement) {
      const std::span<const ImpGpsData> run = records.first(kRowsAStatement);
      refusal_ = InsertRows(database_.get(), insertRun_.get(), runBindings_, run, importId_);
      if (refusal_.empty()) {
        for (const ImpGpsData& record : run) Count(record);
      }
      records = records.subspan(kRowsAStatement);
    }
    for (const ImpGpsData& record : records) {
      if (!StoreRow(record)) break;
    }
    return refusal_.empty();
  }

  std::optional<GridImport> Holding(const std::string& sha256) override {
    if (!database_) return std::nullopt;
    bool imports = false;
    std::string problem = ImportsProblem(database_.get(), imports);
    std::optional<GridImport> holding;
    if (problem.empty() && imports) {
      const Statement select = Prepare(database_.get(), std::string("SELECT ") + kImportsColumnsSql +
                                                            " FROM imports WHERE sha256 = ? ORDER BY id LIMIT 1");
      if (!select) throw Unusable(path_, sqlite3_errmsg(database_.get()));
      sqlite3_bind_text(select.get(), 1, sha256.data(), static_cast<int>(sha256.size()), SQLITE_TRANSIENT);
      holding = FirstImport(database_.get(), select.get(), problem);
    }
    if (!problem.empty()) throw Unusable(path_, problem);
    return holding;
  }

  void Commit(const ExportRead& read) override {
    if (refusal_.empty() && inTransaction_) refusal_ = RecordImport(read);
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
  // Counts `record`, kept in the open import.
  void Count(const ImpGpsData& record) {
    ++rows_;
    phaseCentre_ = phaseCentre_ || EndsAtPhaseCentre(record);
  }

  // Opens the import's transaction, with the file and its tables when they are missing (and, in
  // a GeoPackage, its tables and layers, made before grid_rows, as an empty file is the only
  // other that may become one), and the import's record, which its first row gives the station;
  // why it cannot be, or empty. The tables are checked again under the write lock: another
  // program may have made them while the import ran.
  std::string BeginImport(const ImpGpsData& first) {
    if (!database_) {
      created_ = !Exists(path_);
      if (std::string problem = OpenConnection(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, database_);
          !problem.empty()) {
        return problem;
      }
    }
    sqlite3* database = database_.get();
    if (Execute(database, "BEGIN IMMEDIATE") != SQLITE_OK) return sqlite3_errmsg(database);
    inTransaction_ = true;
    rows_ = 0;
    phaseCentre_ = false;
    if (layers_) {
      if (std::string problem = layers_->Open(database); !problem.empty()) return problem;
      layers_->BeginImport();
    }
    if (Execute(database, CreateImportsSql().c_str()) != SQLITE_OK) return sqlite3_errmsg(database);
    if (Execute(database, CreateTableSql().c_str()) != SQLITE_OK) return sqlite3_errmsg(database);
    RowsTable table = RowsTable::Missing;
    bool imports = false;
    if (std::string problem = GridProblem(database, path_, table, imports); !problem.empty()) return problem;
    if (table == RowsTable::WithoutImports && Execute(database, AddImportIdSql().c_str()) != SQLITE_OK) {
      return sqlite3_errmsg(database);
    }
    // Prepared after the table gained its column: a statement prepared before would not see it.
    if (!insert_) insert_ = Prepare(database, InsertSql(1));
    if (!insertRun_ && !layers_) insertRun_ = Prepare(database, InsertSql(kRowsAStatement));
    if (!insert_ || (!insertRun_ && !layers_)) return sqlite3_errmsg(database);
    const Statement record = Prepare(database, "INSERT INTO imports (station) VALUES (?)");
    const std::string station = ShownText({first.stationName, strnlen(first.stationName, sizeof first.stationName)});
    if (!record ||
        sqlite3_bind_text(record.get(), 1, station.data(), static_cast<int>(station.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK ||
        sqlite3_step(record.get()) != SQLITE_DONE) {
      return sqlite3_errmsg(database);
    }
    importId_ = sqlite3_last_insert_rowid(database);
    bindings_.Forget();
    for (RowBindings& run : runBindings_) run.Forget();
    return {};
  }

  // Completes the open import's record: what it read, when, and what its rows hold.
  std::string RecordImport(const ExportRead& read) {
    sqlite3* database = database_.get();
    const Statement update = Prepare(database,
                                     "UPDATE imports SET exportName = ?, sha256 = ?, importedAt = ?, reference = ?, "
                                     "rowCount = ? WHERE id = ?");
    if (!update) return sqlite3_errmsg(database);
    const std::string name = ShownText(read.name);
    const std::string importedAt = LocalTimeText(read.importedAt, kIsoLocalTime);
    const char* reference = phaseCentre_ ? kPhaseReference : kGroundReference;
    const bool bound =
        sqlite3_bind_text(update.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
        sqlite3_bind_text(update.get(), 2, read.sha256.data(), static_cast<int>(read.sha256.size()),
                          SQLITE_TRANSIENT) == SQLITE_OK &&
        sqlite3_bind_text(update.get(), 3, importedAt.data(), static_cast<int>(importedAt.size()),
                          SQLITE_TRANSIENT) == SQLITE_OK &&
        sqlite3_bind_text(update.get(), 4, reference, -1, SQLITE_STATIC) == SQLITE_OK &&
        sqlite3_bind_int64(update.get(), 5, rows_) == SQLITE_OK &&
        sqlite3_bind_int64(update.get(), 6, importId_) == SQLITE_OK;
    return bound && sqlite3_step(update.get()) == SQLITE_DONE ? std::string() : sqlite3_errmsg(database);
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
    insertRun_.reset();
    if (layers_) layers_ = std::make_unique<GeoPackageLayers>();
    database_.reset();
    created_ = false;
  }

  std::string path_;
  Database database_;  // none while a missing file waits for its first row
  Statement insert_;   // declared after the database, so that it is finalized before the close
  RowBindings bindings_;  // what insert_ has bound
  Statement insertRun_;   // kRowsAStatement rows at once, likewise; none in a GeoPackage
  std::vector<RowBindings> runBindings_ = RunBindings();  // what insertRun_ has bound, a row's after another's
  std::unique_ptr<GeoPackageLayers> layers_;  // a GeoPackage's layers, likewise; none in a plain grid
  bool inTransaction_ = false;
  sqlite3_int64 importId_ = 0;  // the open import's record
  sqlite3_int64 rows_ = 0;      // the rows it holds
  bool phaseCentre_ = false;    // whether one of them ends at a rover's phase centre
  bool created_ = false;  // the connection created the file, and no import's rows were kept in it
  // Why the database refused a row of the open import; empty while it takes them. Once set,
  // the import's further rows stay out and Commit reports it.
  std::string refusal_;
};

}  // namespace

std::unique_ptr<GridDatabase> OpenGridDatabase(const std::string& path) {
  return std::make_unique<SqliteGridDatabase>(path);
}

namespace {

// The existing grid database at `path`, opened with `flags`, and the shapes of its tables.
// Throws, naming it, when it is missing or holds no grid.
struct ExistingGrid {
  ExistingGrid(const std::string& path, int flags) : path(path) {
    std::string problem = Exists(path) ? OpenConnection(path, flags, database) : "no such file";
    if (problem.empty()) problem = GridProblem(database.get(), path, table, imports);
    if (!problem.empty()) throw Unusable(path, problem);
  }

  // The number that `sql`'s first column gives; throws when it cannot be read.
  std::int64_t Count(const std::string& sql, std::int64_t id = 0) const {
    const Statement count = Prepare(database.get(), sql);
    if (count) sqlite3_bind_int64(count.get(), 1, id);
    if (!count || sqlite3_step(count.get()) != SQLITE_ROW) throw Unusable(path, sqlite3_errmsg(database.get()));
    return sqlite3_column_int64(count.get(), 0);
  }

  std::string path;
  Database database;
  RowsTable table = RowsTable::Missing;
  bool imports = false;
};

}  // namespace

GridContents ReadGridContents(const std::string& path) {
  const ExistingGrid grid(path, SQLITE_OPEN_READONLY);
  GridContents contents;
  if (grid.imports) {
    const Statement select =
        Prepare(grid.database.get(), std::string("SELECT ") + kImportsColumnsSql + " FROM imports ORDER BY id");
    int status = select ? sqlite3_step(select.get()) : SQLITE_ERROR;
    for (; status == SQLITE_ROW; status = sqlite3_step(select.get())) contents.imports.push_back(ImportOf(select.get()));
    if (status != SQLITE_DONE) throw Unusable(path, sqlite3_errmsg(grid.database.get()));
  }
  if (grid.table == RowsTable::WithoutImports) contents.rowsOfNoImport = grid.Count("SELECT count(*) FROM grid_rows");
  if (grid.table == RowsTable::Current) {
    contents.rowsOfNoImport = grid.Count(std::string("SELECT count(*) FROM grid_rows WHERE ") + kImportIdColumn +
                                         " IS NULL");
  }
  return contents;
}

std::optional<RemovedImport> RemoveGridImport(const std::string& path, std::int64_t id) {
  const ExistingGrid grid(path, SQLITE_OPEN_READWRITE);
  sqlite3* database = grid.database.get();
  if (!grid.imports) return std::nullopt;
  if (Execute(database, "BEGIN IMMEDIATE") != SQLITE_OK) throw Unusable(path, sqlite3_errmsg(database));
  // Rolled back on every way out but the commit: nothing of the import goes unless all of it does.
  const std::unique_ptr<sqlite3, void (*)(sqlite3*)> transaction(database, [](sqlite3* open) {
    if (!sqlite3_get_autocommit(open)) Execute(open, "ROLLBACK");
  });
  const Statement select =
      Prepare(database, std::string("SELECT ") + kImportsColumnsSql + " FROM imports WHERE id = ?");
  std::string problem = select ? std::string() : sqlite3_errmsg(database);
  std::optional<RemovedImport> removed;
  if (problem.empty()) {
    sqlite3_bind_int64(select.get(), 1, id);
    if (auto import = FirstImport(database, select.get(), problem)) removed = RemovedImport{*std::move(import), 0};
  }
  if (problem.empty() && removed && IsGeoPackagePath(path)) problem = RemoveFeatures(database, id, removed->features);
  if (problem.empty() && removed) {
    for (const char* sql : {"DELETE FROM grid_rows WHERE importId = ?", "DELETE FROM imports WHERE id = ?"}) {
      const Statement remove = Prepare(database, sql);
      if (!remove || sqlite3_bind_int64(remove.get(), 1, id) != SQLITE_OK || sqlite3_step(remove.get()) != SQLITE_DONE) {
        problem = sqlite3_errmsg(database);
        break;
      }
    }
  }
  if (problem.empty() && removed && Execute(database, "COMMIT") != SQLITE_OK) problem = sqlite3_errmsg(database);
  if (!problem.empty()) throw std::runtime_error("the grid database " + path + " refused the removal: " + problem);
  return removed;
}
