// The import driver: reads every station and rover line into the observation table, lets the
// user choose the station, and hands the host one baseline record per other point.
#include "import_driver.hpp"

#include <cmath>
#include <cstring>

#include "date_time.hpp"
#include "export_line.hpp"
#include "import_dlg.hpp"
#include "import_view.hpp"
#include "module.hpp"
#include "observation_table.hpp"
#include "phase_centre.hpp"
#include "tessera.hpp"

namespace {

// Fixed texts of every host record.
constexpr char kMethodLabel[] = "RTK";
constexpr char kFrequencyLabel[] = "L2";
constexpr char kPdopLabel[] = "PDOP";

// Reads lines until the end of `input` or until `limit` lines were read, and offers every
// station and rover line whose point can be read, raised to its phase centre, to the table.
void ReadingPass(std::istream& input, std::uint32_t limit, TimeRange& range, ObservationTable& table,
                 TComboBoxData& names) {
  ExportLine line;
  PointGps record;
  std::uint32_t lineCount = 0;
  while (!input.eof() && lineCount < limit) {
    std::memcpy(&record, &kClearedRecord, sizeof record);
    ReadLine(input, line, lineCount);
    // A stream that failed short of its end gives nothing more, however often it is asked.
    if (input.bad() || (input.fail() && !input.eof())) break;
    const LineKind kind = Classify(line);
    if (kind == LineKind::Other) continue;
    // A point that cannot be read is passed over whole: no name, no stamp.
    const bool readable = kind == LineKind::Station ? ParseStationLine(line, record) : ParseRoverLine(line, record);
    if (!readable) continue;
    ParseDateTime(line, record, range);
    RaiseToPhaseCentre(record);
    AddPointIfNew(record, table, names);
  }
}

// Fills `out` with the baseline from `station` to `rover`, ending at the rover's ground point
// or at its phase centre.
void FillRecord(ImpGpsData& out, const PointGps& station, const PointGps& rover, const TimeRange& range,
                bool groundPoint) {
  out.stationX = station.x;
  out.stationY = station.y;
  out.stationZ = station.z;
  out.stationAntennaHeight = station.antennaHeight;
  std::memcpy(out.stationCode, station.code, sizeof out.stationCode);
  std::memcpy(out.firstDate, range.startDate, sizeof out.firstDate);
  std::memcpy(out.firstTime, range.startTime, sizeof out.firstTime);
  std::memcpy(out.lastDate, range.endDate, sizeof out.lastDate);
  std::memcpy(out.lastTime, range.endTime, sizeof out.lastTime);
  std::memcpy(out.methodLabel, kMethodLabel, sizeof out.methodLabel);
  std::memcpy(out.frequencyLabel, kFrequencyLabel, sizeof out.frequencyLabel);
  std::memcpy(out.stationPdopLabel, kPdopLabel, sizeof out.stationPdopLabel);
  out.stationPdop = station.pdop;
  std::memcpy(out.roverName, rover.name, sizeof out.roverName);
  // The station end is always the station's mark as surveyed, never its phase centre.
  if (groundPoint) {
    out.roverAntennaHeight = 0.0;
    out.deltaX = rover.x - station.x;
    out.deltaY = rover.y - station.y;
    out.deltaZ = rover.z - station.z;
  } else {
    out.roverAntennaHeight = rover.antennaHeight;
    out.deltaX = rover.xPhase - station.x;
    out.deltaY = rover.yPhase - station.y;
    out.deltaZ = rover.zPhase - station.z;
  }
  std::memcpy(out.roverCode, rover.code, sizeof out.roverCode);
  std::memcpy(out.roverAuxValues, rover.auxValues, sizeof out.roverAuxValues);
  std::memcpy(out.roverPdopLabel, kPdopLabel, sizeof out.roverPdopLabel);
  out.roverPdop = rover.pdop;
}

}  // namespace

void RunImport(const char* moduleName, unsigned long hCurCdp, ImportView* view, TBDEGrid& grid,
               std::istream& input, bool preview) {
  // Set-up. The module, through which the dialog finds its template, holds a reference to the
  // plug-in's own library: it lives exactly as long as the import, so that no import leaves a
  // reference behind and the host's unloading of the plug-in really unloads it. (A reference
  // kept past the call could only be given back from the library's own finalizer, which would
  // unmap the code that is running it.)
  TModule resourceModule(moduleName, true, true);
  SetHCurCdp(hCurCdp);
  const std::uint32_t limit = preview ? (view != nullptr ? view->PreviewRows : 0) : kNoLineLimit;
  TimeRange range = kTimeRangeStart;
  ObservationTable table;
  ImportData settings;

  ReadingPass(input, limit, range, table, settings.names);

  // Station choice. Only OK is the user's consent: a cancel, or a dialog that could not be
  // shown at all, ends the import with nothing handed over.
  settings.names.Select(0);
  ImportDlg dialog(grid.ParentWindow, &settings, IDD_IMPORT_SETTINGS, &resourceModule);
  if (dialog.Execute() != IDOK) return;
  char chosen[sizeof PointGps::name] = {};
  settings.names.GetSelString(chosen, sizeof chosen);
  const PointGps* found = FindPoint(table, chosen);
  if (found == nullptr) return;
  const PointGps& station = *found;

  // Emission, in table order; the station's name goes into the first record only.
  const bool groundPoint = settings.groundPointWord == 1;
  ImpGpsData record;
  std::uint32_t emitted = 0;
  for (std::uint32_t i = 0; i < table.Count(); ++i) {
    const PointGps& rover = table[i];
    if (NameMatches(rover, station.name)) continue;
    record.EmptyAll();
    if (emitted == 0) std::memcpy(record.stationName, chosen, sizeof record.stationName);
    FillRecord(record, station, rover, range, groundPoint);
    // Points near the ends of the double range, each read as a finite number, can lie further
    // apart than any double: such a baseline has no number to hand on, and is left out.
    if (!std::isfinite(record.deltaX) || !std::isfinite(record.deltaY) || !std::isfinite(record.deltaZ)) continue;
    ImpGpsRec(grid, record, preview);
    ++emitted;
  }
  if (view != nullptr) {
    view->AfterImport1();
    view->AfterImport2();
  }
}
