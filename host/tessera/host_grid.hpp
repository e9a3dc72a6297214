// The host's own side of its import library, which plug-ins never see: the grid as a host makes,
// watches, commits and rolls back, and the columns of the rows it keeps.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "tessera.hpp"

// One column of a grid row: its name and the bytes of the record that fill it. Texts are
// read up to their zero byte; doubles by their bytes, the record being packed.
struct GridColumn {
  enum class Kind { Text, Real };
  const char* name;
  Kind kind;
  std::size_t offset;
  std::size_t width;
};

// The 29 columns of a grid row, in the record's order.
TESSERA_API std::span<const GridColumn> GridColumns();

// Whether this build of the library can keep a grid in a database: not where SQLite is not to
// be had for the platform.
TESSERA_API bool GridDatabasesAvailable();

// The grid a host makes and hands to a plug-in's import: the rows that imports hand over, shown
// under a parent window and kept, when the grid has a database, in an SQLite file. Each
// import's rows reach the file in one transaction, made permanent by Commit; a preview import's
// rows never reach it.
class TESSERA_API HostGrid : public TBDEGrid {
public:
  using RowObserver = std::function<void(const ImpGpsData&)>;

  // A grid under `parentWindow`, kept in the SQLite database at `databasePath` (created when
  // missing; a GeoPackage, with layers of points and baselines, when its name ends in .gpkg),
  // or only shown when the path is empty. Throws std::runtime_error when the
  // database cannot be opened or prepared, or GridDatabasesAvailable is false.
  explicit HostGrid(TWindow* parentWindow, const std::string& databasePath = {});
  ~HostGrid();

  using RowFilter = std::function<bool(const ImpGpsData&)>;

  // Called with every row the grid receives, preview rows included, in the order received.
  void OnRow(RowObserver observer);
  // Keeps out of the grid, and from its observer, every row for which `keep` is false. The
  // station's name, which an import gives in its first row alone, goes with the first row kept.
  void KeepOnly(RowFilter keep);
  // Makes the rows received since the last Commit or Rollback permanent. Throws
  // std::runtime_error, with the rows left out, when the database refuses them.
  void Commit();
  // Drops the rows received since the last Commit or Rollback.
  void Rollback();

  struct Store;

private:
  friend struct HostGridAccess;  // the library's own calls, ImpGpsRec among them
  std::unique_ptr<Store> store_;
};
