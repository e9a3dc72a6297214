// The host's import library: clears the host record, keeps the host's current data page and
// turns each import's records into rows of the grid's SQLite table, one transaction per import.
#include "tessera.hpp"

#include <sqlite3.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// How long a write waits for another connection (a second host, a viewer) to let go of the
// file before the database refuses it.
constexpr int kBusyTimeoutMs = 5000;

using Column = GridColumn;
using Kind = GridColumn::Kind;

#define GRID_COLUMN(kind, field) \
  Column { #field, Kind::kind, offsetof(ImpGpsData, field), sizeof(ImpGpsData::field) }

constexpr Column AuxColumn(const char* name, std::size_t index) {
  return {name, Kind::Real, offsetof(ImpGpsData, roverAuxValues) + index * sizeof(double), sizeof(double)};
}

// The columns that follow the row id, in the record's order.
constexpr Column kColumns[] = {
    GRID_COLUMN(Text, stationName),
    GRID_COLUMN(Real, stationX),
    GRID_COLUMN(Real, stationY),
    GRID_COLUMN(Real, stationZ),
    GRID_COLUMN(Real, stationAntennaHeight),
    GRID_COLUMN(Text, stationCode),
    GRID_COLUMN(Text, firstDate),
    GRID_COLUMN(Text, firstTime),
    GRID_COLUMN(Text, lastDate),
    GRID_COLUMN(Text, lastTime),
    GRID_COLUMN(Text, methodLabel),
    GRID_COLUMN(Text, frequencyLabel),
    GRID_COLUMN(Text, stationPdopLabel),
    GRID_COLUMN(Real, stationPdop),
    GRID_COLUMN(Text, roverName),
    GRID_COLUMN(Real, roverAntennaHeight),
    GRID_COLUMN(Real, deltaX),
    GRID_COLUMN(Real, deltaY),
    GRID_COLUMN(Real, deltaZ),
    GRID_COLUMN(Text, roverCode),
    AuxColumn("roverAux1", 0),
    AuxColumn("roverAux2", 1),
    AuxColumn("roverAux3", 2),
    AuxColumn("roverAux4", 3),
    AuxColumn("roverAux5", 4),
    AuxColumn("roverAux6", 5),
    AuxColumn("roverAux7", 6),
    GRID_COLUMN(Text, roverPdopLabel),
    GRID_COLUMN(Real, roverPdop),
};

#undef GRID_COLUMN

constexpr std::size_t CoveredBytes() {
  std::size_t bytes = 0;
  for (const Column& column : kColumns) bytes += column.width;
  return bytes;
}
// A row keeps the whole record but its reserved bytes.
static_assert(CoveredBytes() == sizeof(ImpGpsData) - sizeof(ImpGpsData::reserved));

const char* SqlType(Kind kind) { return kind == Kind::Text ? "TEXT" : "REAL"; }

std::string CreateTableSql() {
  std::string sql = "CREATE TABLE IF NOT EXISTS grid_rows (id INTEGER PRIMARY KEY";
  for (const Column& column : kColumns) sql = sql + ", " + column.name + ' ' + SqlType(column.kind);
  return sql + ')';
}

std::string InsertSql() {
  std::string names;
  std::string values;
  for (const Column& column : kColumns) {
    const char* separator = names.empty() ? "" : ", ";
    names = names + separator + column.name;
    values = values + separator + '?';
  }
  return "INSERT INTO grid_rows (" + names + ") VALUES (" + values + ')';
}

// The field's bytes, read as bytes: the record is packed, so its doubles may sit misaligned.
const char* FieldBytes(const ImpGpsData& record, const Column& column) {
  return reinterpret_cast<const char*>(&record) + column.offset;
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
  bool matches = declared.size() == std::size(kColumns) + 1 && declared[0].Is("id", "INTEGER");
  for (std::size_t i = 0; matches && i < std::size(kColumns); ++i) {
    matches = declared[i + 1].Is(kColumns[i].name, SqlType(kColumns[i].kind));
  }
  if (!matches) throw Unusable(path, "its grid_rows table has other columns");
}

// Why the database refused the row, or empty when it took it.
std::string InsertRow(sqlite3* database, sqlite3_stmt* insert, const ImpGpsData& record) {
  int parameter = 0;
  for (const Column& column : kColumns) {
    const char* field = FieldBytes(record, column);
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

void RequireTerminatedTexts(const ImpGpsData& record) {
  for (const Column& column : kColumns) {
    if (column.kind == Kind::Text && std::memchr(FieldBytes(record, column), '\0', column.width) == nullptr) {
      throw std::invalid_argument(std::string("the text ImpGpsData::") + column.name +
                                  " does not end with a zero byte within its " + std::to_string(column.width) +
                                  " bytes");
    }
  }
}

// The host's data page that the next import belongs to.
std::atomic<unsigned long> currentCdp{0};

}  // namespace

struct TBDEGrid::Store {
  Database database;  // null when the grid only shows its rows
  Statement insert;   // declared after the database, so that it is finalized before the close
  bool inTransaction = false;
  // Why the database refused a row of the open import; empty while it takes them. Once set,
  // the import's further rows stay out and Commit reports it.
  std::string refusal;
  RowObserver observer;
};

namespace {

void OpenDatabase(TBDEGrid::Store& store, const std::string& path) {
  sqlite3* database = nullptr;
  const int status = sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  store.database.reset(database);
  if (status != SQLITE_OK) throw Unusable(path, sqlite3_errmsg(database));
  // SQLite falls back to reading a file it may not write: say so before any import is run.
  if (sqlite3_db_readonly(database, "main") == 1) throw Unusable(path, "it cannot be written");
  sqlite3_busy_timeout(database, kBusyTimeoutMs);
  // A file that is not a database is found here, at its first read.
  if (Execute(database, CreateTableSql().c_str()) != SQLITE_OK) throw Unusable(path, sqlite3_errmsg(database));
  RequireGridColumns(database, path);
  store.insert = Prepare(database, InsertSql());
  if (!store.insert) throw Unusable(path, sqlite3_errmsg(database));
}

// Adds `record` to the open import's transaction, opening it with the import's first row.
bool StoreRow(TBDEGrid::Store& store, const ImpGpsData& record) {
  if (!store.refusal.empty()) return false;
  sqlite3* database = store.database.get();
  if (!store.inTransaction) {
    if (Execute(database, "BEGIN IMMEDIATE") != SQLITE_OK) {
      store.refusal = sqlite3_errmsg(database);
      return false;
    }
    store.inTransaction = true;
  }
  store.refusal = InsertRow(database, store.insert.get(), record);
  return store.refusal.empty();
}

}  // namespace

std::span<const GridColumn> GridColumns() { return kColumns; }

void ImpGpsData::EmptyAll() { std::memset(this, 0, sizeof *this); }

TBDEGrid::TBDEGrid(TWindow* parentWindow, const std::string& databasePath)
    : ParentWindow(parentWindow), store_(std::make_unique<Store>()) {
  if (!databasePath.empty()) OpenDatabase(*store_, databasePath);
}

TBDEGrid::~TBDEGrid() { Rollback(); }

void TBDEGrid::OnRow(RowObserver observer) { store_->observer = std::move(observer); }

void TBDEGrid::Commit() {
  Store& store = *store_;
  if (store.refusal.empty() && store.inTransaction) {
    if (Execute(store.database.get(), "COMMIT") == SQLITE_OK) {
      store.inTransaction = false;
    } else {
      store.refusal = sqlite3_errmsg(store.database.get());
    }
  }
  if (store.refusal.empty()) return;
  const std::string message = std::string("the grid database ") + sqlite3_db_filename(store.database.get(), "main") +
                              " refused the import's rows: " + store.refusal;
  Rollback();
  throw std::runtime_error(message);
}

void TBDEGrid::Rollback() {
  Store& store = *store_;
  // A failed ROLLBACK is not reported: SQLite has then rolled back already, or rolls the
  // journal back at the next access; either way nothing of the import becomes permanent.
  if (store.inTransaction) Execute(store.database.get(), "ROLLBACK");
  store.inTransaction = false;
  store.refusal.clear();
}

void SetHCurCdp(unsigned long hCurCdp) { currentCdp.store(hCurCdp); }

unsigned long GetHCurCdp() { return currentCdp.load(); }

bool ImpGpsRec(TBDEGrid& grid, ImpGpsData& record, bool preview) {
  RequireTerminatedTexts(record);
  TBDEGrid::Store& store = *grid.store_;
  if (store.observer) store.observer(record);
  if (preview || !store.database) return false;
  return StoreRow(store, record);
}
