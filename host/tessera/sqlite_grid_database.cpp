// Grid databases in SQLite: the table grid_rows with one column per field of the host record,
// each import's rows in one transaction.
#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "grid_database.hpp"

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

struct CloseDatabase {
  void operator()(sqlite3* database) const { sqlite3_close_v2(database); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

int Execute(sqlite3* database, const char* sql) { return sqlite3_exec(database, sql, nullptr, nullptr, nullptr); }

Statement Prepare(sqlite3* database, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(database, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
  return Statement(statement);
}

std::runtime_error Unusable(const std::string& path, const std::string& reason) {
  return std::runtime_error("the grid database " + path + " cannot be used: " + reason);
}

// One column as PRAGMA table_info describes it.
struct Declared {
  std::string name;
  std::string type;

  // SQL names and types are matched without regard to letter case.
  bool Is(const char* expectedName, const char* expectedType) const {
    return sqlite3_stricmp(name.c_str(), expectedName) == 0 && sqlite3_stricmp(type.c_str(), expectedType) == 0;
  }
};

std::string ColumnText(sqlite3_stmt* statement, int index) {
  const unsigned char* text = sqlite3_column_text(statement, index);
  return text == nullptr ? std::string() : reinterpret_cast<const char*>(text);
}

// A grid_rows table made elsewhere must have the row id and the record's columns, in order.
void RequireGridColumns(sqlite3* database, const std::string& path) {
  const Statement info = Prepare(database, "PRAGMA table_info(grid_rows)");
  if (!info) throw Unusable(path, sqlite3_errmsg(database));
  std::vector<Declared> declared;
  int status = SQLITE_ROW;
  while ((status = sqlite3_step(info.get())) == SQLITE_ROW) {
    declared.push_back({ColumnText(info.get(), 1), ColumnText(info.get(), 2)});
  }
  if (status != SQLITE_DONE) throw Unusable(path, sqlite3_errmsg(database));
  const auto columns = GridColumns();
  bool matches = declared.size() == columns.size() + 1 && declared[0].Is("id", "INTEGER");
  for (std::size_t i = 0; matches && i < columns.size(); ++i) {
    matches = declared[i + 1].Is(columns[i].name, SqlType(columns[i].kind));
  }
  if (!matches) throw Unusable(path, "its grid_rows table has other columns");
}

// Why the database refused the row, or empty when it took it.
std::string InsertRow(sqlite3* database, sqlite3_stmt* insert, const ImpGpsData& record) {
  int parameter = 0;
  for (const GridColumn& column : GridColumns()) {
    // The field's bytes, read as bytes: the record is packed, so its doubles may sit misaligned.
    const char* field = reinterpret_cast<const char*>(&record) + column.offset;
    int status = SQLITE_OK;
    if (column.kind == Kind::Text) {
      status = sqlite3_bind_text(insert, ++parameter, field, -1, SQLITE_TRANSIENT);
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
  explicit SqliteGridDatabase(const std::string& path) {
    sqlite3* database = nullptr;
    const int status =
        sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    database_.reset(database);
    if (status != SQLITE_OK) throw Unusable(path, sqlite3_errmsg(database));
    // SQLite falls back to reading a file it may not write: say so before any import is run.
    if (sqlite3_db_readonly(database, "main") == 1) throw Unusable(path, "it cannot be written");
    sqlite3_busy_timeout(database, kBusyTimeoutMs);
    // A file that is not a database is found here, at its first read.
    if (Execute(database, CreateTableSql().c_str()) != SQLITE_OK) throw Unusable(path, sqlite3_errmsg(database));
    RequireGridColumns(database, path);
    insert_ = Prepare(database, InsertSql());
    if (!insert_) throw Unusable(path, sqlite3_errmsg(database));
  }

  bool StoreRow(const ImpGpsData& record) override {
    if (!refusal_.empty()) return false;
    sqlite3* database = database_.get();
    if (!inTransaction_) {
      if (Execute(database, "BEGIN IMMEDIATE") != SQLITE_OK) {
        refusal_ = sqlite3_errmsg(database);
        return false;
      }
      inTransaction_ = true;
    }
    refusal_ = InsertRow(database, insert_.get(), record);
    return refusal_.empty();
  }

  void Commit() override {
    if (refusal_.empty() && inTransaction_) {
      if (Execute(database_.get(), "COMMIT") == SQLITE_OK) {
        inTransaction_ = false;
      } else {
        refusal_ = sqlite3_errmsg(database_.get());
      }
    }
    if (refusal_.empty()) return;
    const std::string message = std::string("the grid database ") + sqlite3_db_filename(database_.get(), "main") +
                                " refused the import's rows: " + refusal_;
    Rollback();
    throw std::runtime_error(message);
  }

  void Rollback() override {
    // A failed ROLLBACK is not reported: SQLite has then rolled back already, or rolls the
    // journal back at the next access; either way nothing of the import becomes permanent.
    if (inTransaction_) Execute(database_.get(), "ROLLBACK");
    inTransaction_ = false;
    refusal_.clear();
  }

private:
  Database database_;
  Statement insert_;  // declared after the database, so that it is finalized before the close
  bool inTransaction_ = false;
  // Why the database refused a row of the open import; empty while it takes them. Once set,
  // the import's further rows stay out and Commit reports it.
  std::string refusal_;
};

}  // namespace

std::unique_ptr<GridDatabase> OpenGridDatabase(const std::string& path) {
  return std::make_unique<SqliteGridDatabase>(path);
}

bool GridDatabasesAvailable() { return true; }
