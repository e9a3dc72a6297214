// The host's own side of its import library, which plug-ins never see: the grid as a host makes,
// watches, commits and rolls back, and the columns of the rows it keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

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

// Whether the rover's end of `record`'s baseline is its antenna's phase centre: a row with an
// antenna height; one without ends at the rover's ground mark.
TESSERA_API bool EndsAtPhaseCentre(const ImpGpsData& record);

// The export an import read, as its grid records it beside the rows.
struct ExportRead {
  std::string name;         // as given on the command line
  std::string sha256;       // of every byte read, in lower-case hex
  std::time_t importedAt;   // when its rows were kept
};

// One import that a grid keeps: what it read and when, and what its rows hold.
struct GridImport {
  std::int64_t id = 0;
  std::string exportName;  // as shown
  std::string sha256;
  std::string importedAt;  // local time with its UTC offset, ISO 8601
  std::string station;     // the first row's, as shown
  std::string reference;   // "ground", or "phase" where a row ends at a rover's phase centre
  std::int64_t rows = 0;
};

// What a grid database holds: its imports in order, and the rows of none, which a grid made
// before it recorded imports kept.
struct GridContents {
  std::vector<GridImport> imports;
  std::int64_t rowsOfNoImport = 0;
};

// An import taken out of a grid, with the features of its rows in a GeoPackage.
struct RemovedImport {
  GridImport import;
  std::int64_t features = 0;
};

// The contents of the existing grid database at `path`, read without changing it. Throws
// std::runtime_error, naming the path, when it is missing or holds no grid, as HostGrid does.
TESSERA_API GridContents ReadGridContents(const std::string& path);
// Takes import `id` out of the grid database at `path` in one transaction: its rows, their
// features and its own record. Nothing when the grid holds no such import; throws as
// ReadGridContents, and when the database refuses the removal.
TESSERA_API std::optional<RemovedImport> RemoveGridImport(const std::string& path, std::int64_t id);

// The grid a host makes and hands to a plug-in's import: the rows that imports hand over, shown
// under a parent window and kept, when the grid has a database, in an SQLite file. Each
// import's rows reach the file in one transaction, made permanent by Commit; a preview import's
// rows never reach it.
class TESSERA_API HostGrid : public TBDEGrid {
public:
  using RowObserver = std::function<void(const ImpGpsData&)>;

  // How the database takes an import's rows: each before ImpGpsRec returns, which then tells
  // whether it took that row; or on a thread of the library's own, beside the host's work on the
  // next rows, ImpGpsRec telling only a refusal already known, and Commit every refusal.
  enum class Storing { EachRow, InBackground };

  // A grid under `parentWindow`, kept in the SQLite database at `databasePath` (created when
  // missing; a GeoPackage, with layers of points and baselines, when its name ends in .gpkg),
  // or only shown when the path is empty. Throws std::runtime_error when the
  // database cannot be opened or prepared.
  explicit HostGrid(TWindow* parentWindow, const std::string& databasePath = {},
                    Storing storing = Storing::EachRow);
  ~HostGrid();

  using RowFilter = std::function<bool(const ImpGpsData&)>;

  // Called with every row the grid receives, preview rows included, in the order received.
  void OnRow(RowObserver observer);
  // Keeps out of the grid, and from its observer, every row for which `keep` is false. The
  // station's name, which an import gives in its first row alone, goes with the first row kept.
  void KeepOnly(RowFilter keep);
  // The import kept in the database whose export had the content `sha256`, if any: asked before
  // an import, and again within its transaction, before it is committed.
  std::optional<GridImport> Holding(const std::string& sha256) const;
  // Makes the rows received since the last Commit or Rollback permanent, as one import of
  // `read`. Throws std::runtime_error, with the rows left out, when the database refuses them.
  void Commit(const ExportRead& read);
  // Drops the rows received since the last Commit or Rollback.
  void Rollback();

  struct Store;

private:
  friend struct HostGridAccess;  // the library's own calls, ImpGpsRec among them
  std::unique_ptr<Store> store_;
};
