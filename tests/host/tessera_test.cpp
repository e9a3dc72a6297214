// The host's import library: the record's clearing, the data page, and the grid's rows as its
// SQLite file keeps them, and any SQLite reader reads them, when an import is committed, rolled
// back, previewed or refused; a GeoPackage grid as GDAL validates and reads it.
#include "host_grid.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <string>
#include <variant>
#include <vector>

#include "e2e/child_process.hpp"
#include "scratch.hpp"
#include "shown_text.hpp"

namespace {

namespace fs = std::filesystem;

// The columns of grid_rows after the row id, in their order, and the bytes of the record
// that each one keeps.
struct Field {
  const char* column;
  std::size_t offset;
  std::size_t width;
  bool text;
};

#define TEXT_FIELD(f) Field{#f, offsetof(ImpGpsData, f), sizeof(ImpGpsData::f), true}
#define REAL_FIELD(f) Field{#f, offsetof(ImpGpsData, f), sizeof(double), false}
#define AUX_FIELD(n) \
  Field { "roverAux" #n, offsetof(ImpGpsData, roverAuxValues) + ((n)-1) * sizeof(double), sizeof(double), false }

const Field kFields[] = {
    TEXT_FIELD(stationName),
    REAL_FIELD(stationX),
    REAL_FIELD(stationY),
    REAL_FIELD(stationZ),
    REAL_FIELD(stationAntennaHeight),
    TEXT_FIELD(stationCode),
    TEXT_FIELD(firstDate),
    TEXT_FIELD(firstTime),
    TEXT_FIELD(lastDate),
    TEXT_FIELD(lastTime),
    TEXT_FIELD(methodLabel),
    TEXT_FIELD(frequencyLabel),
    TEXT_FIELD(stationPdopLabel),
    REAL_FIELD(stationPdop),
    TEXT_FIELD(roverName),
    REAL_FIELD(roverAntennaHeight),
    REAL_FIELD(deltaX),
    REAL_FIELD(deltaY),
    REAL_FIELD(deltaZ),
    TEXT_FIELD(roverCode),
    AUX_FIELD(1),
    AUX_FIELD(2),
    AUX_FIELD(3),
    AUX_FIELD(4),
    AUX_FIELD(5),
    AUX_FIELD(6),
    AUX_FIELD(7),
    TEXT_FIELD(roverPdopLabel),
    REAL_FIELD(roverPdop),
};

#undef TEXT_FIELD
#undef REAL_FIELD
#undef AUX_FIELD

unsigned char* BytesOf(ImpGpsData& record, const Field& field) {
  return reinterpret_cast<unsigned char*>(&record) + field.offset;
}

template <std::size_t N>
void Put(char (&field)[N], const std::string& text) {
  ASSERT_LT(text.size(), N) << text;
  std::memcpy(field, text.c_str(), text.size() + 1);
}

// A baseline whose texts fill their widths and whose doubles are hard to keep exactly:
// fractions with no short decimal form, extremes, subnormals, infinities and integral values
// that SQLite keeps as integers on disk.
ImpGpsData Baseline(const std::string& rover, double shift) {
  ImpGpsData record;
  record.EmptyAll();
  Put(record.stationName, "STATION-0123456");
  record.stationX = 4397354.123 + shift;
  record.stationY = -std::numeric_limits<double>::max();
  record.stationZ = std::numeric_limits<double>::denorm_min();
  record.stationAntennaHeight = 1.5;
  Put(record.stationCode, std::string(39, 'c') + "\xE8");
  Put(record.firstDate, "01-02-2023");
  Put(record.firstTime, "08:15");
  Put(record.lastDate, "31-12-2099");
  Put(record.lastTime, "23:59");
  Put(record.methodLabel, "RTK");
  Put(record.frequencyLabel, "L2");
  Put(record.stationPdopLabel, "PDOP");
  record.stationPdop = 0.1 + 0.2;
  Put(record.roverName, rover);
  record.roverAntennaHeight = std::numeric_limits<double>::infinity();
  record.deltaX = -10.75 - shift;
  record.deltaY = 1.0 / 3.0;
  record.deltaZ = std::nextafter(1.0, 2.0);
  Put(record.roverCode, "code | with spaces, 'quotes' and \"marks\"");
  const double aux[] = {0.0, -2.5, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::min(),
                        1e-300, 123456789.123456789, 7.0};
  for (std::size_t i = 0; i < std::size(aux); ++i) record.roverAuxValues[i] = aux[i] + shift;
  Put(record.roverPdopLabel, "PDOP");
  record.roverPdop = 2.0;
  return record;
}

void ExpectSameRecord(const ImpGpsData& actual, const ImpGpsData& expected) {
  ImpGpsData a = actual;
  ImpGpsData e = expected;
  for (const Field& field : kFields) {
    if (field.text) {
      EXPECT_STREQ(reinterpret_cast<const char*>(BytesOf(a, field)), reinterpret_cast<const char*>(BytesOf(e, field)))
          << field.column;
    } else {
      std::uint64_t aBits = 0;
      std::uint64_t eBits = 0;
      std::memcpy(&aBits, BytesOf(a, field), sizeof aBits);
      std::memcpy(&eBits, BytesOf(e, field), sizeof eBits);
      EXPECT_EQ(aBits, eBits) << field.column;
    }
  }
}

void ExpectSameRecords(const std::vector<ImpGpsData>& actual, const std::vector<ImpGpsData>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    ExpectSameRecord(actual[i], expected[i]);
  }
}

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

Connection Connect(const fs::path& path, int flags) {
  sqlite3* database = nullptr;
  const int status = sqlite3_open_v2(path.string().c_str(), &database, flags, nullptr);
  Connection connection(database, &sqlite3_close);
  EXPECT_EQ(status, SQLITE_OK) << path << ": " << sqlite3_errmsg(database);
  return connection;
}

void RunSql(const fs::path& path, const std::string& sql) {
  const Connection connection = Connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  EXPECT_EQ(sqlite3_exec(connection.get(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sql << ": " << sqlite3_errmsg(connection.get());
}

// A row as the grid keeps it: each column after the row id, a text or the bits of a double.
using StoredRow = std::vector<std::variant<std::string, std::uint64_t>>;

// The row that `record` must become: its texts as shown, its doubles bit for bit.
StoredRow StoredRowOf(ImpGpsData record) {
  StoredRow row;
  for (const Field& field : kFields) {
    if (field.text) {
      row.emplace_back(ShownText(reinterpret_cast<const char*>(BytesOf(record, field))));
    } else {
      std::uint64_t bits = 0;
      std::memcpy(&bits, BytesOf(record, field), sizeof bits);
      row.emplace_back(bits);
    }
  }
  return row;
}

std::vector<StoredRow> StoredAs(const std::vector<ImpGpsData>& records) {
  std::vector<StoredRow> rows;
  for (const ImpGpsData& record : records) rows.push_back(StoredRowOf(record));
  return rows;
}

// The rows of grid_rows in the order stored, read back through a connection of their own,
// with their columns checked by name, position and type.
std::vector<StoredRow> StoredRows(const fs::path& path) {
  const Connection connection = Connect(path, SQLITE_OPEN_READONLY);
  sqlite3_stmt* raw = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(connection.get(), "SELECT * FROM grid_rows ORDER BY id", -1, &raw, nullptr), SQLITE_OK)
      << sqlite3_errmsg(connection.get());
  const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> select(raw, &sqlite3_finalize);
  if (!select) return {};

  // The row id, the record's columns, and last the import's id.
  const int columns = static_cast<int>(std::size(kFields)) + 1;
  EXPECT_EQ(sqlite3_column_count(select.get()), columns + 1);
  if (sqlite3_column_count(select.get()) != columns + 1) return {};
  EXPECT_STREQ(sqlite3_column_name(select.get(), 0), "id");
  for (int i = 1; i < columns; ++i) EXPECT_STREQ(sqlite3_column_name(select.get(), i), kFields[i - 1].column);
  EXPECT_STREQ(sqlite3_column_name(select.get(), columns), "importId");

  std::vector<StoredRow> rows;
  while (sqlite3_step(select.get()) == SQLITE_ROW) {
    StoredRow row;
    for (int i = 1; i < columns; ++i) {
      const Field& field = kFields[i - 1];
      if (field.text) {
        EXPECT_EQ(sqlite3_column_type(select.get(), i), SQLITE_TEXT) << field.column;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), i));
        const auto length = static_cast<std::size_t>(sqlite3_column_bytes(select.get(), i));
        row.emplace_back(text == nullptr ? std::string() : std::string(text, length));
      } else {
        EXPECT_EQ(sqlite3_column_type(select.get(), i), SQLITE_FLOAT) << field.column;
        const double value = sqlite3_column_double(select.get(), i);
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        row.emplace_back(bits);
      }
    }
    rows.push_back(row);
  }
  return rows;
}

// What the tests' imports read, as the grid records it.
const ExportRead kRead{"export.txt", std::string(64, 'a'), 0};

// Hands `records` to the grid as one import; true for each that went into the database.
std::vector<bool> Import(HostGrid& grid, std::vector<ImpGpsData> records, bool preview = false) {
  std::vector<bool> stored;
  for (ImpGpsData& record : records) stored.push_back(ImpGpsRec(grid, record, preview));
  return stored;
}

// The message of the E that `action` throws; a failure when it throws none.
template <class E>
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const E& error) {
    return error.what();
  }
  ADD_FAILURE() << "nothing was thrown";
  return {};
}

TEST(ImpGpsData, EmptyAllClearsEveryByte) {
  ImpGpsData record;
  std::memset(&record, 0xFF, sizeof record);
  record.EmptyAll();
  const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
  for (std::size_t i = 0; i < sizeof record; ++i) EXPECT_EQ(bytes[i], 0u) << "byte " << i;
}

TEST(HCurCdp, GetGivesTheLatestSet) {
  for (const unsigned long page : {7ul, 0ul, ULONG_MAX, 42ul}) {
    SetHCurCdp(page);
    EXPECT_EQ(GetHCurCdp(), page);
  }
}

class Grid : public testing::Test {
protected:
  void SetUp() override {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    folder_ = scratch::Path(test->name());
    fs::create_directory(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A grid file named after a case, holding one committed import of the record given.
  fs::path GridWithOneImport(const char* name, const ImpGpsData& record) const {
    const fs::path path = folder_ / (std::string(name) + ".sqlite");
    HostGrid grid(nullptr, path.string());
    Import(grid, {record});
    grid.Commit(kRead);
    return path;
  }

  fs::path folder_;
};

TEST_F(Grid, CommittedRowsKeepEveryNumberExactlyAndEveryTextAsShown) {
  const fs::path path = folder_ / "grid.sqlite";
  const std::vector<ImpGpsData> records = {Baseline("ROVER-A", 0.0), Baseline("ROVER-B-0123456", 0.5)};
  HostGrid grid(nullptr, path.string());
  EXPECT_EQ(Import(grid, records), std::vector<bool>(records.size(), true));
  grid.Commit(kRead);
  EXPECT_EQ(StoredRows(path), StoredAs(records));
}

TEST_F(Grid, RowsReachTheObserverAlwaysAndTheDatabaseOnlyOutsidePreview) {
  const struct {
    const char* name;
    bool withDatabase;
    bool preview;
  } kCases[] = {
      {"stored", true, false},
      {"previewed", true, true},
      {"shown only", false, false},
  };
  const std::vector<ImpGpsData> records = {Baseline("P1", 0.0), Baseline("P2", 1.0), Baseline("P3", 2.0)};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path path = folder_ / (std::string(c.name) + ".sqlite");
    HostGrid grid(nullptr, c.withDatabase ? path.string() : std::string());
    std::vector<ImpGpsData> observed;
    grid.OnRow([&observed](const ImpGpsData& row) { observed.push_back(row); });

    const bool stored = c.withDatabase && !c.preview;
    EXPECT_EQ(Import(grid, records, c.preview), std::vector<bool>(records.size(), stored));
    grid.Commit(kRead);

    ExpectSameRecords(observed, records);
    // A grid file is made for rows to keep, and for nothing else.
    EXPECT_EQ(fs::exists(path), stored);
    if (stored) {
      EXPECT_EQ(StoredRows(path), StoredAs(records));
    }
  }
}

// A host keeps out the rows it does not want; the station's name, which an import gives in its
// first row alone, is not lost with that row but goes with the first row kept.
TEST_F(Grid, RowsLeftOutReachNeitherTheObserverNorTheDatabase) {
  const struct {
    const char* name;
    std::vector<bool> keep;  // of each row, in order
  } kCases[] = {
      {"the first left out", {false, true, true}},
      {"a later one left out", {true, false, true}},
      {"the first two left out", {false, false, true}},
      {"all left out", {false, false, false}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<ImpGpsData> records = {Baseline("P1", 0.0), Baseline("P2", 1.0), Baseline("P3", 2.0)};
    for (std::size_t i = 1; i < records.size(); ++i) records[i].stationName[0] = '\0';
    std::vector<ImpGpsData> kept;
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (c.keep[i]) kept.push_back(records[i]);
    }
    if (!kept.empty()) std::memcpy(kept[0].stationName, records[0].stationName, sizeof kept[0].stationName);

    const fs::path path = folder_ / (std::string(c.name) + ".sqlite");
    HostGrid grid(nullptr, path.string());
    std::vector<ImpGpsData> observed;
    grid.OnRow([&observed](const ImpGpsData& row) { observed.push_back(row); });
    std::size_t next = 0;
    grid.KeepOnly([&](const ImpGpsData&) { return c.keep[next++]; });
    EXPECT_EQ(Import(grid, records), c.keep);
    grid.Commit(kRead);
    ExpectSameRecords(observed, kept);
    EXPECT_EQ(fs::exists(path), !kept.empty());
    if (!kept.empty()) {
      EXPECT_EQ(StoredRows(path), StoredAs(kept));
    }
  }
}

TEST_F(Grid, AnImportNotCommittedLeavesTheDatabaseAsItWas) {
  const struct {
    const char* name;
    std::function<void(std::unique_ptr<HostGrid>&)> end;
  } kCases[] = {
      {"rolled back", [](std::unique_ptr<HostGrid>& grid) { grid->Rollback(); }},
      {"grid destroyed", [](std::unique_ptr<HostGrid>& grid) { grid.reset(); }},
  };
  const ImpGpsData earlier = Baseline("EARLIER", 0.0);
  const ImpGpsData later = Baseline("LATER", 3.0);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path path = GridWithOneImport(c.name, earlier);

    auto grid = std::make_unique<HostGrid>(nullptr, path.string());
    EXPECT_EQ(Import(*grid, {Baseline("DROPPED-1", 1.0), Baseline("DROPPED-2", 2.0)}), std::vector<bool>(2, true));
    c.end(grid);
    EXPECT_EQ(StoredRows(path), StoredAs({earlier}));

    // The next import starts afresh, in a transaction of its own.
    if (!grid) grid = std::make_unique<HostGrid>(nullptr, path.string());
    Import(*grid, {later});
    grid->Commit(kRead);
    EXPECT_EQ(StoredRows(path), StoredAs({earlier, later}));
  }
}

// A grid that stores its rows on a thread of its own keeps what one storing each row keeps: every
// row in order, across the batches it hands over, and an import rolled back, destroyed or refused
// leaves the database as it was; a refusal, known only later, is told by the commit.
TEST_F(Grid, RowsStoredInTheBackgroundEndAsRowsStoredEachInTurn) {
  constexpr int kRows = 2500;  // more than one batch, the last one partly filled
  std::vector<ImpGpsData> rows;
  for (int i = 0; i < kRows; ++i) rows.push_back(Baseline("P" + std::to_string(i), i * 0.25));
  std::vector<ImpGpsData> refused = rows;
  std::memcpy(refused[kRows / 2].roverName, "REFUSED", sizeof "REFUSED");
  const ImpGpsData earlier = Baseline("EARLIER", 0.0);
  const struct {
    const char* name;
    const std::vector<ImpGpsData>& rows;
    std::function<void(std::unique_ptr<HostGrid>&)> end;
    bool kept;
  } kCases[] = {
      {"committed", rows, [](std::unique_ptr<HostGrid>& grid) { grid->Commit(kRead); }, true},
      {"rolled back", rows, [](std::unique_ptr<HostGrid>& grid) { grid->Rollback(); }, false},
      {"grid destroyed", rows, [](std::unique_ptr<HostGrid>& grid) { grid.reset(); }, false},
      {"a row refused",
       refused,
       [](std::unique_ptr<HostGrid>& grid) {
         const std::string message = MessageOf<std::runtime_error>([&] { grid->Commit(kRead); });
         EXPECT_NE(message.find("this rover is refused"), std::string::npos) << message;
       },
       false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path path = GridWithOneImport(c.name, earlier);
    RunSql(path,
           "CREATE TRIGGER refuse BEFORE INSERT ON grid_rows WHEN NEW.roverName = 'REFUSED' "
           "BEGIN SELECT RAISE(ABORT, 'this rover is refused'); END");

    auto grid = std::make_unique<HostGrid>(nullptr, path.string(), HostGrid::Storing::InBackground);
    Import(*grid, c.rows);
    c.end(grid);
    std::vector<ImpGpsData> expected{earlier};
    if (c.kept) expected.insert(expected.end(), c.rows.begin(), c.rows.end());
    EXPECT_EQ(StoredRows(path), StoredAs(expected));

    // The next import starts afresh, in a transaction of its own.
    if (!grid) grid = std::make_unique<HostGrid>(nullptr, path.string(), HostGrid::Storing::InBackground);
    const ImpGpsData later = Baseline("LATER", 3.0);
    EXPECT_EQ(Import(*grid, {later}), std::vector<bool>{true});
    grid->Commit(kRead);
    expected.push_back(later);
    EXPECT_EQ(StoredRows(path), StoredAs(expected));
  }
}

TEST_F(Grid, AnUnterminatedTextAddsNothing) {
  const fs::path path = folder_ / "grid.sqlite";
  HostGrid grid(nullptr, path.string());
  int observed = 0;
  grid.OnRow([&observed](const ImpGpsData&) { ++observed; });
  for (const Field& field : kFields) {
    if (!field.text) continue;
    SCOPED_TRACE(field.column);
    ImpGpsData record = Baseline("ROVER", 0.0);
    std::memset(BytesOf(record, field), 'x', field.width);
    const std::string message = MessageOf<std::invalid_argument>([&] { ImpGpsRec(grid, record, false); });
    EXPECT_NE(message.find(field.column), std::string::npos) << message;
  }
  grid.Commit(kRead);
  EXPECT_EQ(observed, 0);
  EXPECT_FALSE(fs::exists(path));
}

// A CREATE TABLE for grid_rows with the given column declarations after the row id.
std::string GridTableSql(const std::function<std::string(const Field&)>& declare) {
  std::string sql = "CREATE TABLE grid_rows (id INTEGER PRIMARY KEY";
  for (const Field& field : kFields) sql += ", " + declare(field);
  return sql + ")";
}

std::string Declaration(const Field& field) { return std::string(field.column) + (field.text ? " TEXT" : " REAL"); }

// The entries of `folder` and everything in it.
std::vector<fs::path> Entries(const fs::path& folder) {
  std::vector<fs::path> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) entries.push_back(entry.path());
  std::sort(entries.begin(), entries.end());
  return entries;
}

// Refused when the grid is made, before any import runs, and without a file left behind.
TEST_F(Grid, APathThatHoldsNoGridDatabaseGivesAnErrorNamingIt) {
  const struct {
    const char* name;
    // Prepares `place` and gives the grid's path.
    std::function<fs::path(const fs::path& place)> make;
  } kCases[] = {
      {"directory",
       [](const fs::path& place) {
         fs::create_directory(place);
         return place;
       }},
      {"text file",
       [](const fs::path& place) {
         std::ofstream(place) << "STATION 4397354.123 1194542.210\n";
         return place;
       }},
      {"fewer columns",
       [](const fs::path& place) {
         RunSql(place, "CREATE TABLE grid_rows (id INTEGER PRIMARY KEY, stationName TEXT)");
         return place;
       }},
      {"one column more",
       [](const fs::path& place) {
         RunSql(place, GridTableSql(Declaration) + "; ALTER TABLE grid_rows ADD note TEXT");
         return place;
       }},
      {"a column renamed",
       [](const fs::path& place) {
         RunSql(place, GridTableSql([](const Field& f) {
                  return std::string(f.column) == "deltaY" ? "deltaN REAL" : Declaration(f);
                }));
         return place;
       }},
      {"a column of another type",
       [](const fs::path& place) {
         RunSql(place, GridTableSql([](const Field& f) {
                  return std::string(f.column) == "roverPdop" ? "roverPdop TEXT" : Declaration(f);
                }));
         return place;
       }},
      {"in a folder that does not exist", [](const fs::path& place) { return place / "grid.sqlite"; }},
      {"in a folder that is a file",
       [](const fs::path& place) {
         std::ofstream(place) << "not a folder\n";
         return place / "grid.sqlite";
       }},
      // SQLite makes the journal with the first row: known now, the file would be made in vain.
      {"a name that leaves no room for its journal's",
       [](const fs::path& place) {
         fs::create_directory(place);
         const long longest = pathconf(place.c_str(), _PC_NAME_MAX);
         return place / std::string(static_cast<std::size_t>(longest) - std::strlen("-journal") + 1, 'g');
       }},
      {"a path longer than SQLite takes",
       [](const fs::path& place) {
         fs::path folder = place;
         for (int depth = 0; depth < 4; ++depth) folder /= std::string(200, 'd');
         fs::create_directories(folder);
         return folder / "grid.sqlite";
       }},
      {"a journal's name taken by a folder",
       [](const fs::path& place) {
         fs::create_directories(place / "grid.sqlite-journal");
         return place / "grid.sqlite";
       }},
      {"a journal's name taken by a link",
       [](const fs::path& place) {
         fs::create_directory(place);
         std::ofstream(place / "victim") << "KEEP";
         fs::create_symlink("victim", place / "grid.sqlite-journal");
         return place / "grid.sqlite";
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path path = c.make(folder_ / c.name);
    const std::vector<fs::path> before = Entries(folder_);
    const std::string message = MessageOf<std::runtime_error>([&] { HostGrid grid(nullptr, path.string()); });
    EXPECT_NE(message.find(path.string()), std::string::npos) << message;
    EXPECT_EQ(Entries(folder_), before);
  }
}

// A grid file comes into being with the first import whose rows are kept: an import dropped
// after its rows leaves no file and no journal, and an existing file is never taken away.
TEST_F(Grid, AFileIsLeftOnlyWhereRowsWereKept) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;  // what is at the grid's path before the import
    bool withRow;
    std::function<void(std::unique_ptr<HostGrid>&)> end;
  } kCases[] = {
      {"new, no row", [](const fs::path&) {}, false, [](std::unique_ptr<HostGrid>& grid) { grid->Commit(kRead); }},
      {"new, rolled back", [](const fs::path&) {}, true, [](std::unique_ptr<HostGrid>& grid) { grid->Rollback(); }},
      {"new, grid destroyed", [](const fs::path&) {}, true, [](std::unique_ptr<HostGrid>& grid) { grid.reset(); }},
      {"empty file, rolled back", [](const fs::path& path) { std::ofstream{path}; }, true,
       [](std::unique_ptr<HostGrid>& grid) { grid->Rollback(); }},
      {"database of other tables, grid destroyed",
       [](const fs::path& path) { RunSql(path, "CREATE TABLE notes (t)"); }, true,
       [](std::unique_ptr<HostGrid>& grid) { grid.reset(); }},
  };
  const ImpGpsData row = Baseline("KEPT", 1.0);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path place = folder_ / c.name;
    fs::create_directory(place);
    const fs::path path = place / "grid.sqlite";
    c.make(path);
    const std::vector<fs::path> before = Entries(place);
    const std::string bytes = child::ReadWhole(path);

    auto grid = std::make_unique<HostGrid>(nullptr, path.string());
    if (c.withRow) {
      EXPECT_EQ(Import(*grid, {Baseline("DROPPED", 0.0)}), std::vector<bool>{true});
    }
    c.end(grid);
    EXPECT_EQ(Entries(place), before);
    EXPECT_EQ(child::ReadWhole(path), bytes);

    // The next import keeps its row, in a file made anew where none was left.
    if (!grid) grid = std::make_unique<HostGrid>(nullptr, path.string());
    EXPECT_EQ(Import(*grid, {row}), std::vector<bool>{true});
    grid->Commit(kRead);
    EXPECT_EQ(StoredRows(path), StoredAs({row}));
  }
}

// Two grids on one new path: the first drops its import and, with it, the file it made, which
// the second had opened meanwhile. The second's rows are refused, never written into the lost file.
TEST_F(Grid, RowsForAFileRemovedMeanwhileAreRefusedNotLost) {
  const fs::path path = folder_ / "grid.sqlite";
  HostGrid first(nullptr, path.string());
  EXPECT_EQ(Import(first, {Baseline("DROPPED", 0.0)}), std::vector<bool>{true});
  HostGrid second(nullptr, path.string());
  first.Rollback();
  EXPECT_FALSE(fs::exists(path));

  EXPECT_EQ(Import(second, {Baseline("REFUSED", 1.0)}), std::vector<bool>{false});
  const std::string message = MessageOf<std::runtime_error>([&] { second.Commit(kRead); });
  EXPECT_NE(message.find(path.string()), std::string::npos) << message;
}

TEST_F(Grid, ARowTheDatabaseRefusesKeepsTheWholeImportOut) {
  const fs::path path = folder_ / "grid.sqlite";
  const ImpGpsData earlier = Baseline("EARLIER", 0.0);
  const ImpGpsData later = Baseline("LATER", 4.0);
  {
    HostGrid grid(nullptr, path.string());
    Import(grid, {earlier});
    grid.Commit(kRead);
  }
  RunSql(path,
         "CREATE TRIGGER refuse BEFORE INSERT ON grid_rows WHEN NEW.roverName = 'REFUSED' "
         "BEGIN SELECT RAISE(ABORT, 'this rover is refused'); END");

  HostGrid grid(nullptr, path.string());
  EXPECT_EQ(Import(grid, {Baseline("BEFORE", 1.0), Baseline("REFUSED", 2.0), Baseline("AFTER", 3.0)}),
            (std::vector<bool>{true, false, false}));
  const std::string message = MessageOf<std::runtime_error>([&] { grid.Commit(kRead); });
  EXPECT_NE(message.find("this rover is refused"), std::string::npos) << message;
  EXPECT_EQ(StoredRows(path), StoredAs({earlier}));

  Import(grid, {later});
  grid.Commit(kRead);
  EXPECT_EQ(StoredRows(path), StoredAs({earlier, later}));
}

// Texts as an export carries them, and as a strict reader of UTF-8 decodes them once stored.
const struct {
  const char* bytes;
  const char* read;  // as Python's json.dumps writes the decoded text
} kExportTexts[] = {
    {"CAF\xC9", R"("CAF\u00c9")"},                               // Latin-1
    {"CAF\xC3\x89", R"("CAF\u00c9")"},                           // UTF-8
    {"\xE2\x82\xAC 5", R"("\u20ac 5")"},                          // UTF-8 of three bytes
    {"PUNTO_NORD_ABC\xC3", R"("PUNTO_NORD_ABC\u00c3")"},          // a name of 15 bytes cut in a character
    {"\xC3", R"("\u00c3")"},                                      // nothing but the cut
    {"\xED\xA0\x80", R"("\u00ed\u00a0\u0080")"},                 // a surrogate's bytes
    {"\xC0\xAF", R"("\u00c0\u00af")"},                            // an overlong form
    {"A\x1B[2J\x85", R"("A\u001b[2J\u0085")"},                    // control bytes, C0 and C1
};

// Read back by Python's sqlite3, which takes a text only as strict UTF-8: every text column of
// every row must decode, to the characters shown.
TEST_F(Grid, EveryReaderDecodesTheTexts) {
  const fs::path path = folder_ / "grid.sqlite";
  HostGrid grid(nullptr, path.string());
  std::string expected;
  for (const auto& c : kExportTexts) {
    // Every text column that has room for the case's bytes holds them; the others stay empty.
    ImpGpsData record;
    record.EmptyAll();
    std::string texts;
    for (const Field& field : kFields) {
      if (!field.text) continue;
      const bool fits = std::strlen(c.bytes) < field.width;
      if (fits) std::strcpy(reinterpret_cast<char*>(BytesOf(record, field)), c.bytes);
      texts += (texts.empty() ? "" : ", ") + std::string(fits ? c.read : R"("")");
    }
    expected += "[" + texts + "]\n";
    EXPECT_TRUE(ImpGpsRec(grid, record, false)) << c.bytes;
  }
  grid.Commit(kRead);

  const char* kReadTexts =
      "import json, sqlite3, sys\n"
      "grid = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
      "for row in grid.execute('SELECT * FROM grid_rows ORDER BY id'):\n"
      "    print(json.dumps([value for value in row if isinstance(value, str)]))\n";
  const child::Outcome read = child::Run({PYTHON3, "-c", kReadTexts, path.string()});
  ASSERT_TRUE(child::EndedWith(read, 0));
  EXPECT_EQ(read.out, expected);
}

// A grid whose name ends in .gpkg is a GeoPackage: its rows as grid_rows, its station and
// rovers as the layer points, its baselines as the layer baselines, read here by the programs
// GIS users read it with.
class GeoPackageGrid : public Grid {};

// A baseline of a real survey: a station in the Alps, a rover some tens of metres from it,
// ending at its ground mark (no antenna height) or at its phase centre.
ImpGpsData Surveyed(const std::string& rover, double shift, double roverAntennaHeight) {
  ImpGpsData record = Baseline(rover, shift);
  record.stationX = 4364341.7178;
  record.stationY = 850174.9363;
  record.stationZ = 4557802.5794;
  record.deltaX = 10.25 + shift;
  record.deltaY = -25.125;
  record.deltaZ = 3.5 - shift;
  record.roverAntennaHeight = roverAntennaHeight;
  return record;
}

// GDAL's validator, strict: its extra checks run and its warnings count as errors.
void ExpectValidGeoPackage(const fs::path& path) {
  const child::Outcome validated =
      child::Run({DEBIAN_PYTHON3, VALIDATE_GPKG, "--extra", "--warning-as-error", path.string()});
  EXPECT_TRUE(child::EndedWith(validated, 0)) << validated.out << validated.err;
}

// Every feature of the layers as OGR reads it, placed against PROJ (geopackage_features.py).
std::vector<nlohmann::json> Features(const fs::path& path) {
  const child::Outcome read = child::Run({DEBIAN_PYTHON3, GEOPACKAGE_FEATURES, path.string()});
  EXPECT_TRUE(child::EndedWith(read, 0)) << read.err;
  std::vector<nlohmann::json> features;
  std::istringstream lines(read.out);
  for (std::string line; std::getline(lines, line);) features.push_back(nlohmann::json::parse(line));
  return features;
}

// The summary that `ogrinfo -al -so` gives of the layer `name`.
std::string LayerSummary(const fs::path& path, const std::string& name) {
  const child::Outcome summary = child::Run({OGRINFO, "-al", "-so", path.string()});
  EXPECT_TRUE(child::EndedWith(summary, 0)) << summary.err;
  const std::size_t start = summary.out.find("Layer name: " + name + "\n");
  if (start == std::string::npos) return {};
  return summary.out.substr(start, summary.out.find("Layer name: ", start + 1) - start);
}

// Where PROJ places a point of the survey: a ten-thousandth of a millimetre on the ground.
constexpr double kPlacedWithinDegrees = 1e-9;
constexpr double kPlacedWithinMetres = 1e-4;

TEST_F(GeoPackageGrid, EveryImportLeavesAValidGeoPackageWithAllItsPointsAndBaselines) {
  const fs::path path = folder_ / "grid.gpkg";
  const std::vector<ImpGpsData> first = {Surveyed("GROUND", 0.0, 0.0), Surveyed("PHASE", 1.0, 1.75)};
  const std::vector<ImpGpsData> second = {Surveyed("LATER", 2.0, 0.0)};
  HostGrid grid(nullptr, path.string());
  Import(grid, first);
  grid.Commit(kRead);
  ExpectValidGeoPackage(path);
  Import(grid, second);
  grid.Commit(kRead);
  ExpectValidGeoPackage(path);

  std::vector<ImpGpsData> all = first;
  all.insert(all.end(), second.begin(), second.end());
  EXPECT_EQ(StoredRows(path), StoredAs(all));

  const struct {
    const char* layer;
    const char* name;  // the rover's, or the station's for a station
    const char* role;  // none for a baseline
    const char* mark;
    int gridRowId;
  } kExpected[] = {
      {"points", "STATION-0123456", "station", "ground mark", 1},
      {"points", "GROUND", "rover", "ground mark", 1},
      {"points", "PHASE", "rover", "phase centre", 2},
      {"points", "STATION-0123456", "station", "ground mark", 3},
      {"points", "LATER", "rover", "ground mark", 3},
      {"baselines", "GROUND", nullptr, "ground mark", 1},
      {"baselines", "PHASE", nullptr, "phase centre", 2},
      {"baselines", "LATER", nullptr, "ground mark", 3},
  };
  const std::vector<nlohmann::json> features = Features(path);
  ASSERT_EQ(features.size(), std::size(kExpected));
  for (std::size_t i = 0; i < features.size(); ++i) {
    const auto& expected = kExpected[i];
    const nlohmann::json& feature = features[i];
    SCOPED_TRACE(feature.dump());
    const bool point = expected.role != nullptr;
    EXPECT_EQ(feature["layer"], expected.layer);
    EXPECT_EQ(feature[point ? "name" : "roverName"], expected.name);
    if (point) {
      EXPECT_EQ(feature["role"], expected.role);
    } else {
      EXPECT_EQ(feature["stationName"], "STATION-0123456");
    }
    EXPECT_EQ(feature["mark"], expected.mark);
    EXPECT_EQ(feature["gridRowId"], expected.gridRowId);
    EXPECT_EQ(feature["type"], point ? "POINT Z" : "LINESTRING Z");
    EXPECT_LT(feature["offDegrees"].get<double>(), kPlacedWithinDegrees);
    EXPECT_LT(feature["offMetres"].get<double>(), kPlacedWithinMetres);
  }

  const std::tuple<const char*, const char*, int> kLayers[] = {{"points", "3D Point", 5},
                                                               {"baselines", "3D Line String", 3}};
  for (const auto& [layer, geometry, count] : kLayers) {
    const std::string summary = LayerSummary(path, layer);
    EXPECT_NE(summary.find("Geometry: " + std::string(geometry) + "\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Feature Count: " + std::to_string(count) + "\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("ID[\"EPSG\",4979]"), std::string::npos) << summary;
  }
}

// Names and codes reach the layers as they reach grid_rows: as shown, decoded by OGR.
TEST_F(GeoPackageGrid, TheLayersCarryTheTextsAsShown) {
  const fs::path path = folder_ / "grid.gpkg";
  HostGrid grid(nullptr, path.string());
  for (const auto& c : kExportTexts) {
    ImpGpsData record = Surveyed("", 0.0, 0.0);
    std::strcpy(record.stationName, c.bytes);
    std::strcpy(record.stationCode, c.bytes);
    std::strcpy(record.roverName, c.bytes);
    std::strcpy(record.roverCode, c.bytes);
    EXPECT_TRUE(ImpGpsRec(grid, record, false)) << c.bytes;
    grid.Commit(kRead);  // an import each, so that each case's station is a point of its own
  }
  ExpectValidGeoPackage(path);

  const std::vector<nlohmann::json> features = Features(path);
  ASSERT_EQ(features.size(), 3 * std::size(kExportTexts));
  std::size_t point = 0;
  std::size_t baseline = 2 * std::size(kExportTexts);
  for (const auto& c : kExportTexts) {
    SCOPED_TRACE(c.read);
    const nlohmann::json read = nlohmann::json::parse(c.read);
    for (const nlohmann::json* feature : {&features[point], &features[point + 1]}) {
      EXPECT_EQ((*feature)["name"], read);
      EXPECT_EQ((*feature)["code"], read);
    }
    EXPECT_EQ(features[baseline]["stationName"], read);
    EXPECT_EQ(features[baseline]["roverName"], read);
    EXPECT_EQ(features[baseline]["roverCode"], read);
    point += 2;
    ++baseline;
  }
}

// A point that a row gives no finite coordinates for has no place: its feature is kept, with
// its names, and without a geometry, never placed at zero.
TEST_F(GeoPackageGrid, APointWithoutFiniteCoordinatesIsAFeatureWithoutGeometry) {
  const struct {
    const char* name;
    std::function<void(ImpGpsData&)> spoil;
    std::vector<bool> placed;  // the station, the rover, the baseline
  } kCases[] = {
      {"station", [](ImpGpsData& r) { r.stationX = std::numeric_limits<double>::infinity(); }, {false, false, false}},
      {"rover", [](ImpGpsData& r) { r.deltaZ = -std::numeric_limits<double>::infinity(); }, {true, false, false}},
      {"rover beyond every double",
       [](ImpGpsData& r) {
         r.stationY = std::numeric_limits<double>::max();
         r.deltaY = std::numeric_limits<double>::max();
       },
       {true, false, false}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path path = folder_ / (std::string(c.name) + ".gpkg");
    ImpGpsData record = Surveyed("UNPLACED", 0.0, 0.0);
    c.spoil(record);
    HostGrid grid(nullptr, path.string());
    Import(grid, {record});
    grid.Commit(kRead);
    EXPECT_EQ(StoredRows(path), StoredAs({record}));
    ExpectValidGeoPackage(path);
    std::vector<bool> placed;
    for (const nlohmann::json& feature : Features(path)) placed.push_back(feature["placed"].get<bool>());
    EXPECT_EQ(placed, c.placed);
  }
}

// The features are the import's as its rows are: dropped with them, refused with them.
TEST_F(GeoPackageGrid, AnImportNotKeptLeavesNoFeatureAndNoFile) {
  const struct {
    const char* name;
    bool existing;
    std::function<void(const fs::path&)> prepare;
    std::function<void(std::unique_ptr<HostGrid>&)> end;
  } kCases[] = {
      {"new, rolled back", false, [](const fs::path&) {}, [](std::unique_ptr<HostGrid>& g) { g->Rollback(); }},
      {"new, grid destroyed", false, [](const fs::path&) {}, [](std::unique_ptr<HostGrid>& g) { g.reset(); }},
      {"existing, rolled back", true, [](const fs::path&) {}, [](std::unique_ptr<HostGrid>& g) { g->Rollback(); }},
      {"existing, a baseline refused", true,
       [](const fs::path& path) {
         RunSql(path,
                "CREATE TRIGGER refuse BEFORE INSERT ON baselines WHEN NEW.roverName = 'REFUSED' "
                "BEGIN SELECT RAISE(ABORT, 'this baseline is refused'); END");
       },
       [](std::unique_ptr<HostGrid>& g) {
         const std::string message = MessageOf<std::runtime_error>([&] { g->Commit(kRead); });
         EXPECT_NE(message.find("this baseline is refused"), std::string::npos) << message;
       }},
  };
  const ImpGpsData kept = Surveyed("KEPT", 0.0, 0.0);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path place = folder_ / c.name;
    fs::create_directory(place);
    const fs::path path = place / "grid.gpkg";
    if (c.existing) {
      HostGrid grid(nullptr, path.string());
      Import(grid, {kept});
      grid.Commit(kRead);
    }
    c.prepare(path);
    const std::vector<fs::path> before = Entries(place);
    const std::string bytes = c.existing ? child::ReadWhole(path) : std::string();

    auto grid = std::make_unique<HostGrid>(nullptr, path.string());
    Import(*grid, {Surveyed("DROPPED", 1.0, 0.0), Surveyed("REFUSED", 2.0, 0.0)});
    c.end(grid);
    EXPECT_EQ(Entries(place), before);
    if (c.existing) {
      EXPECT_EQ(child::ReadWhole(path), bytes);
      ExpectValidGeoPackage(path);
    }
  }
}

// A GeoPackage made by another program, as GDAL makes one: a layer in a 2-D or 3-D CRS.
void MakeGeoPackage(const fs::path& path, const std::string& layer, int epsg) {
  const char* kMake =
      "import sys\n"
      "from osgeo import ogr, osr\n"
      "ogr.UseExceptions()\n"
      "crs = osr.SpatialReference()\n"
      "crs.ImportFromEPSG(int(sys.argv[3]))\n"
      "source = ogr.GetDriverByName('GPKG').CreateDataSource(sys.argv[1])\n"
      "layer = source.CreateLayer(sys.argv[2], crs, ogr.wkbPoint25D)\n"
      "feature = ogr.Feature(layer.GetLayerDefn())\n"
      "feature.SetGeometry(ogr.CreateGeometryFromWkt('POINT Z (11 46 250)'))\n"
      "layer.CreateFeature(feature)\n";
  const child::Outcome made =
      child::Run({DEBIAN_PYTHON3, "-c", kMake, path.string(), layer, std::to_string(epsg)});
  ASSERT_TRUE(child::EndedWith(made, 0)) << made.err;
}

// An existing file becomes a GeoPackage grid only where it is a GeoPackage that can take the
// layers, or an empty file; any other is refused before an import runs, and left as it was.
TEST_F(GeoPackageGrid, OnlyAGeoPackageThatCanTakeTheLayersBecomesAGrid) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* refusal;  // none where the grid takes the file
  } kCases[] = {
      {"empty file", [](const fs::path& path) { std::ofstream{path}; }, nullptr},
      {"GeoPackage of a 3-D layer", [](const fs::path& path) { MakeGeoPackage(path, "survey", 4979); }, nullptr},
      {"plain grid", [](const fs::path& path) { RunSql(path, GridTableSql(Declaration)); },
       "its application id is not GPKG"},
      {"GeoPackage of a points layer of its own",
       [](const fs::path& path) { MakeGeoPackage(path, "points", 4979); }, "its points table has other columns"},
      {"GeoPackage without a 3-D CRS", [](const fs::path& path) { MakeGeoPackage(path, "survey", 4326); },
       "no definition_12_063 column"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path place = folder_ / c.name;
    fs::create_directory(place);
    const fs::path path = place / "grid.gpkg";
    c.make(path);
    if (c.refusal != nullptr) {
      const std::string bytes = child::ReadWhole(path);
      const std::string message = MessageOf<std::runtime_error>([&] { HostGrid grid(nullptr, path.string()); });
      EXPECT_NE(message.find(path.string()), std::string::npos) << message;
      EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
      EXPECT_EQ(child::ReadWhole(path), bytes);
      continue;
    }
    const ImpGpsData row = Surveyed("KEPT", 0.0, 0.0);
    HostGrid grid(nullptr, path.string());
    EXPECT_EQ(Import(grid, {row}), std::vector<bool>{true});
    grid.Commit(kRead);
    EXPECT_EQ(StoredRows(path), StoredAs({row}));
    EXPECT_EQ(Features(path).size(), 3u);
    ExpectValidGeoPackage(path);
  }
}

// A grid by any other name stays a plain SQLite file: no GeoPackage table, no application id.
TEST_F(Grid, APlainGridHasNoGeoPackageTables) {
  const fs::path path = folder_ / "grid.sqlite";
  HostGrid grid(nullptr, path.string());
  Import(grid, {Baseline("PLAIN", 0.0)});
  grid.Commit(kRead);
  const Connection connection = Connect(path, SQLITE_OPEN_READONLY);
  for (const char* sql : {"PRAGMA application_id",
                          "SELECT count(*) FROM sqlite_schema WHERE name LIKE 'gpkg%' OR name IN ('points', 'baselines')"}) {
    sqlite3_stmt* raw = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(connection.get(), sql, -1, &raw, nullptr), SQLITE_OK) << sql;
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> query(raw, &sqlite3_finalize);
    ASSERT_EQ(sqlite3_step(query.get()), SQLITE_ROW) << sql;
    EXPECT_EQ(sqlite3_column_int(query.get(), 0), 0) << sql;
  }
}

// The first column of each row that `sql` gives, as text ("NULL" for none).
std::vector<std::string> Column(const fs::path& path, const std::string& sql) {
  const Connection connection = Connect(path, SQLITE_OPEN_READONLY);
  sqlite3_stmt* raw = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(connection.get(), sql.c_str(), -1, &raw, nullptr), SQLITE_OK) << sql;
  const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> query(raw, &sqlite3_finalize);
  std::vector<std::string> values;
  while (query && sqlite3_step(query.get()) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query.get(), 0));
    values.emplace_back(text == nullptr ? "NULL" : text);
  }
  return values;
}

// Each import is recorded beside its rows, which name it; one removed takes its rows, and in a
// GeoPackage their features, with it, and leaves the others and a valid GeoPackage.
TEST_F(Grid, ImportsAreRecordedAndOneIsRemovedWithAllItsRows) {
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  for (const char* name : {"grid.sqlite", "grid.gpkg"}) {
    SCOPED_TRACE(name);
    const fs::path path = folder_ / name;
    const std::vector<ImpGpsData> first = {Surveyed("GROUND", 0.0, 0.0), Surveyed("TOO", 1.0, 0.0)};
    const std::vector<ImpGpsData> second = {Surveyed("PHASE", 2.0, 1.75)};
    const ExportRead firstRead{"cantiere \xE8.txt", std::string(64, 'a'), 1705320000};
    const ExportRead secondRead{"-", std::string(64, 'b'), 1715839200};
    {
      HostGrid grid(nullptr, path.string());
      Import(grid, first);
      grid.Commit(firstRead);
      Import(grid, second);
      // Within the second import's transaction, the first is known by its content alone.
      ASSERT_TRUE(grid.Holding(firstRead.sha256));
      EXPECT_EQ(grid.Holding(firstRead.sha256)->id, 1);
      EXPECT_FALSE(grid.Holding(secondRead.sha256));
      grid.Commit(secondRead);
    }
    const GridContents contents = ReadGridContents(path.string());
    ASSERT_EQ(contents.imports.size(), 2u);
    const GridImport& one = contents.imports[0];
    const GridImport& two = contents.imports[1];
    EXPECT_EQ(std::tie(one.id, one.exportName, one.sha256, one.importedAt, one.station, one.reference, one.rows),
              std::make_tuple(1, ShownText("cantiere \xE8.txt"), firstRead.sha256,
                              std::string("2024-01-15T13:00:00+01:00"), std::string("STATION-0123456"),
                              std::string("ground"), 2));
    EXPECT_EQ(std::tie(two.id, two.exportName, two.importedAt, two.reference, two.rows),
              std::make_tuple(2, std::string("-"), std::string("2024-05-16T08:00:00+02:00"), std::string("phase"), 1));
    EXPECT_EQ(contents.rowsOfNoImport, 0);
    EXPECT_EQ(Column(path, "SELECT importId FROM grid_rows ORDER BY id"), (std::vector<std::string>{"1", "1", "2"}));

    const std::optional<RemovedImport> removed = RemoveGridImport(path.string(), 1);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->import.rows, 2);
    // The station and two rovers, and two baselines.
    EXPECT_EQ(removed->features, fs::path(name).extension() == ".gpkg" ? 5 : 0);
    EXPECT_EQ(StoredRows(path), StoredAs(second));
    EXPECT_EQ(Column(path, "SELECT id FROM imports"), (std::vector<std::string>{"2"}));
    if (fs::path(name).extension() == ".gpkg") {
      ExpectValidGeoPackage(path);
      EXPECT_EQ(Column(path, "SELECT name FROM points ORDER BY fid"),
                (std::vector<std::string>{"STATION-0123456", "PHASE"}));
      EXPECT_EQ(Column(path, "SELECT roverName FROM baselines"), (std::vector<std::string>{"PHASE"}));
    }
    // Gone, or never there: nothing is removed.
    for (std::int64_t id : {1, 3, 0}) EXPECT_FALSE(RemoveGridImport(path.string(), id)) << id;
    EXPECT_EQ(StoredRows(path), StoredAs(second));
  }
}

// Rows follow one another sharing most of their fields: each row is kept with all of its own,
// whether a field stays, changes, or goes back to what an earlier row held, a text between plain
// ASCII and bytes shown otherwise, and whatever the last row of an earlier import, kept or
// dropped, held.
TEST_F(Grid, EachRowKeepsAllItsOwnFieldsWhateverTheRowBeforeHeld) {
  const ImpGpsData first = Baseline("R1", 0.0);
  ImpGpsData renamed = first;
  Put(renamed.roverName, "R2");
  ImpGpsData otherText = renamed;
  Put(otherText.roverCode, "\xE8 \xC3\xA8 code");
  otherText.stationZ = 2.5;
  ImpGpsData back = otherText;
  Put(back.roverName, "R1");
  std::memcpy(back.roverCode, first.roverCode, sizeof back.roverCode);
  ImpGpsData unnamed = back;
  Put(unnamed.stationName, "");
  Put(unnamed.roverName, "R\xE8");
  unnamed.roverAuxValues[6] = 8.0;
  const std::vector<ImpGpsData> kept = {first, renamed, otherText, back};
  const std::vector<ImpGpsData> dropped = {unnamed, first};
  const std::vector<ImpGpsData> again = {first, back, unnamed, unnamed, renamed};
  for (const char* name : {"grid.sqlite", "grid.gpkg"}) {
    SCOPED_TRACE(name);
    const fs::path path = folder_ / name;
    {
      HostGrid grid(nullptr, path.string());
      EXPECT_EQ(Import(grid, kept), std::vector<bool>(kept.size(), true));
      grid.Commit(kRead);
      EXPECT_EQ(Import(grid, dropped), std::vector<bool>(dropped.size(), true));
      grid.Rollback();
      EXPECT_EQ(Import(grid, again), std::vector<bool>(again.size(), true));
      grid.Commit({"again.txt", std::string(64, 'b'), 0});
    }
    std::vector<ImpGpsData> all = kept;
    all.insert(all.end(), again.begin(), again.end());
    EXPECT_EQ(StoredRows(path), StoredAs(all));
    EXPECT_EQ(Column(path, "SELECT importId FROM grid_rows ORDER BY id"),
              (std::vector<std::string>{"1", "1", "1", "1", "2", "2", "2", "2", "2"}));
    if (fs::path(name).extension() == ".gpkg") ExpectValidGeoPackage(path);
  }
}

// Rows stored in the background go in runs of several to a statement: each row keeps its own
// fields whichever changed since the same place in the run before, in its own import.
TEST_F(Grid, RowsStoredInRunsKeepAllTheirOwnFields) {
  constexpr int kRows = 100;  // runs of several rows, then a few left over
  std::vector<ImpGpsData> rows;
  for (int i = 0; i < kRows; ++i) {
    ImpGpsData row = Baseline("P" + std::to_string(i), i * 0.25);
    row.stationZ += i / 7;
    if (i % 5 == 0) Put(row.roverCode, "\xE8 code");
    row.roverAuxValues[i % 7] = i / 3;
    if (i % 11 == 3) Put(row.stationName, "");
    rows.push_back(row);
  }
  const std::vector<ImpGpsData> reversed(rows.rbegin(), rows.rend());
  for (const char* name : {"grid.sqlite", "grid.gpkg"}) {
    SCOPED_TRACE(name);
    const fs::path path = folder_ / name;
    {
      HostGrid grid(nullptr, path.string(), HostGrid::Storing::InBackground);
      Import(grid, rows);
      grid.Commit(kRead);
      Import(grid, reversed);
      grid.Commit({"again.txt", std::string(64, 'b'), 0});
    }
    std::vector<ImpGpsData> all = rows;
    all.insert(all.end(), reversed.begin(), reversed.end());
    EXPECT_EQ(StoredRows(path), StoredAs(all));
    std::vector<std::string> imports(kRows, "1");
    imports.resize(2 * kRows, "2");
    EXPECT_EQ(Column(path, "SELECT importId FROM grid_rows ORDER BY id"), imports);
    if (fs::path(name).extension() == ".gpkg") ExpectValidGeoPackage(path);
  }
}

// A grid made before imports were recorded keeps its rows, which belong to no import; its next
// import adds the column that names each row's import.
TEST_F(Grid, AGridMadeBeforeImportsWereRecordedGainsThemWithItsNextImport) {
  const fs::path path = folder_ / "old.sqlite";
  RunSql(path, GridTableSql(Declaration) + "; INSERT INTO grid_rows (stationName) VALUES ('OLD')");
  const GridContents before = ReadGridContents(path.string());
  EXPECT_TRUE(before.imports.empty());
  EXPECT_EQ(before.rowsOfNoImport, 1);
  {
    HostGrid grid(nullptr, path.string());
    Import(grid, {Baseline("NEW", 0.0)});
    grid.Commit(kRead);
  }
  const GridContents after = ReadGridContents(path.string());
  ASSERT_EQ(after.imports.size(), 1u);
  EXPECT_EQ(after.imports[0].rows, 1);
  EXPECT_EQ(after.rowsOfNoImport, 1);
  EXPECT_EQ(Column(path, "SELECT importId FROM grid_rows ORDER BY id"), (std::vector<std::string>{"NULL", "1"}));
}

// Listing and removal refuse what --grid refuses, and a grid that is not there, naming the path.
TEST_F(Grid, ListingAndRemovalRefuseWhatHoldsNoGrid) {
  const fs::path text = folder_ / "notes.txt";
  std::ofstream(text) << "STATION 4397354.123 1194542.210\n";
  for (const fs::path& path : {text, folder_ / "missing.sqlite"}) {
    for (const auto& action : std::vector<std::function<void()>>{[&] { ReadGridContents(path.string()); },
                                                                 [&] { RemoveGridImport(path.string(), 1); }}) {
      const std::string message = MessageOf<std::runtime_error>(action);
      EXPECT_NE(message.find(path.string()), std::string::npos) << message;
    }
  }
  EXPECT_FALSE(fs::exists(folder_ / "missing.sqlite"));
}

}  // namespace
