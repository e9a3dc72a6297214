// The host's import library: clears the host record, keeps the host's current data page and
// turns each import's records into rows of the grid, kept in its database when it has one.
#include "host_grid.hpp"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "grid_database.hpp"

namespace {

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

void RequireTerminatedTexts(const ImpGpsData& record) {
  for (const Column& column : kColumns) {
    const char* field = reinterpret_cast<const char*>(&record) + column.offset;
    if (column.kind == Kind::Text && std::memchr(field, '\0', column.width) == nullptr) {
      throw std::invalid_argument(std::string("the text ImpGpsData::") + column.name +
                                  " does not end with a zero byte within its " + std::to_string(column.width) +
                                  " bytes");
    }
  }
}

// The host's data page that the next import belongs to.
std::atomic<unsigned long> currentCdp{0};

}  // namespace

struct HostGrid::Store {
  std::unique_ptr<GridDatabase> database;  // none when the grid only shows its rows
  RowObserver observer;
  RowFilter keep;
  // The station's name of an import whose first row was left out, for its first row kept.
  char unkeptStationName[sizeof ImpGpsData::stationName] = {};
};

struct HostGridAccess {
  // Every grid is the host library's own: only it makes them.
  static HostGrid::Store& StoreOf(TBDEGrid& grid) { return *static_cast<HostGrid&>(grid).store_; }
};

std::span<const GridColumn> GridColumns() { return kColumns; }

bool EndsAtPhaseCentre(const ImpGpsData& record) { return record.roverAntennaHeight != 0.0; }

void ImpGpsData::EmptyAll() { std::memset(this, 0, sizeof *this); }

HostGrid::HostGrid(TWindow* parentWindow, const std::string& databasePath, Storing storing)
    : TBDEGrid(parentWindow), store_(std::make_unique<Store>()) {
  if (databasePath.empty()) return;
  store_->database = OpenGridDatabase(databasePath);
  if (storing == Storing::InBackground) store_->database = StoredInBackground(std::move(store_->database));
}

HostGrid::~HostGrid() { Rollback(); }

void HostGrid::OnRow(RowObserver observer) { store_->observer = std::move(observer); }

void HostGrid::KeepOnly(RowFilter keep) { store_->keep = std::move(keep); }

std::optional<GridImport> HostGrid::Holding(const std::string& sha256) const {
  return store_->database ? store_->database->Holding(sha256) : std::nullopt;
}

void HostGrid::Commit(const ExportRead& read) {
  if (store_->database) store_->database->Commit(read);
}

void HostGrid::Rollback() {
  if (store_->database) store_->database->Rollback();
}

void SetHCurCdp(unsigned long hCurCdp) { currentCdp.store(hCurCdp); }

unsigned long GetHCurCdp() { return currentCdp.load(); }

bool ImpGpsRec(TBDEGrid& grid, ImpGpsData& record, bool preview) {
  RequireTerminatedTexts(record);
  HostGrid::Store& store = HostGridAccess::StoreOf(grid);
  // A row naming the station begins an import: a name held from an earlier one is not its own.
  const bool namesStation = record.stationName[0] != '\0';
  if (namesStation) store.unkeptStationName[0] = '\0';
  if (store.keep && !store.keep(record)) {
    if (namesStation) std::memcpy(store.unkeptStationName, record.stationName, sizeof record.stationName);
    return false;
  }
  ImpGpsData named;
  const ImpGpsData* row = &record;
  if (store.unkeptStationName[0] != '\0') {
    named = record;
    std::memcpy(named.stationName, store.unkeptStationName, sizeof named.stationName);
    store.unkeptStationName[0] = '\0';
    row = &named;
  }
  if (store.observer) store.observer(*row);
  if (preview || !store.database) return false;
  return store.database->StoreRow(*row);
}
