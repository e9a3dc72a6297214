// The SQLite handles and calls that the grid database and its GeoPackage layers share: owned
// connections and statements, and the columns a table declares.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct CloseDatabase {
  void operator()(sqlite3* database) const { sqlite3_close_v2(database); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// The file a grid's path names, as SQLite names it too: the host's texts are UTF-8, which on
// Windows becomes the system's UTF-16, reaching every file; elsewhere the bytes are taken as they are.
inline std::filesystem::path FilePath(std::string_view text) {
  return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

// The text of `path` as messages hold it: UTF-8 on Windows, its bytes elsewhere.
inline std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

inline int Execute(sqlite3* database, const char* sql) {
  return sqlite3_exec(database, sql, nullptr, nullptr, nullptr);
}

inline Statement Prepare(sqlite3* database, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(database, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
  return Statement(statement);
}

inline std::string ColumnText(sqlite3_stmt* statement, int index) {
  const unsigned char* text = sqlite3_column_text(statement, index);
  return text == nullptr ? std::string() : reinterpret_cast<const char*>(text);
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

// The columns that `table` declares, in order, into `declared` (none when there is no such
// table); why they could not be read, or empty.
inline std::string DeclaredColumns(sqlite3* database, const std::string& table, std::vector<Declared>& declared) {
  const Statement info = Prepare(database, "PRAGMA table_info(\"" + table + "\")");
  if (!info) return sqlite3_errmsg(database);
  declared.clear();
  int status = SQLITE_ROW;
  while ((status = sqlite3_step(info.get())) == SQLITE_ROW) {
    declared.push_back({ColumnText(info.get(), 1), ColumnText(info.get(), 2)});
  }
  return status == SQLITE_DONE ? std::string() : sqlite3_errmsg(database);
}
