// libFuzzer target for whole imports: arbitrary export bytes through the plug-in's entry, loaded
// as a host loads it, the dialog answered with Annulla, with listed stations, and in a preview;
// the rows handed over are finite numbers and print as valid UTF-8 in every format, and the check
// of the same bytes keeps as many names as the import.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "controls.hpp"
#include "date_time.hpp"
#include "dialog.hpp"
#include "export_check.hpp"
#include "export_line.hpp"
#include "formats/registry.hpp"
#include "host_grid.hpp"
#include "import_dlg_ids.h"
#include "import_view.hpp"
#include "plugin_entry_points.hpp"
#include "point_gps.hpp"
#include "shown_text.hpp"
#include "phase_centre.hpp"
#include "window.hpp"
#include "require.hpp"

namespace {

InsertRecsFromGpsFn insertRecsFromGps = nullptr;

// Stations tried per input: enough for the first, inner and last positions of the list while
// one input stays a few dozen imports at most, so that the fuzzer keeps its pace.
constexpr std::size_t kStationsTried = 8;
constexpr std::uint32_t kNoLimit = 0xFFFFFFFF;  // the line limit of every import but a preview

// Serves the input in place: the get area ends where libFuzzer's buffer ends, so a read past
// it is caught. The stream only reads, so the bytes are never written.
class MemoryBuffer : public std::streambuf {
public:
  MemoryBuffer(const std::uint8_t* data, std::size_t size) {
    char* begin = const_cast<char*>(reinterpret_cast<const char*>(data));
    setg(begin, begin, begin + size);
  }
};

// How the dialog is to be answered.
struct Answer {
  enum class Kind { Cancel, Choose, Preselected } kind;
  int index = 0;             // the list entry to choose
  bool phaseCentre = false;  // "centro di fase" in place of "punto a terra"
};

// What one import showed and handed over.
struct Outcome {
  int dialogs = 0;
  std::vector<std::string> names;  // the list as the dialog opened
  int openSelection = TComboBox::kError;
  unsigned openGround = 0, openPhase = 0;
  std::vector<ImpGpsData> rows;
  std::vector<int> afterImports;  // 1 and 2, in the order called
  std::size_t rowsBeforeAfterImport = 0;
};

class View : public ImportView {
public:
  explicit View(Outcome& outcome) : outcome_(outcome) {}
  void AfterImport1() override {
    outcome_.afterImports.push_back(1);
    outcome_.rowsBeforeAfterImport = outcome_.rows.size();
  }
  void AfterImport2() override { outcome_.afterImports.push_back(2); }

private:
  Outcome& outcome_;
};

template <std::size_t N>
bool Is(const char (&field)[N], const char* text) {
  return std::strncmp(field, text, N) == 0;
}

// Every text of a host record ends within its width; the host library would refuse it.
void CheckTexts(const ImpGpsData& row) {
  for (const GridColumn& column : GridColumns()) {
    if (column.kind != GridColumn::Kind::Text) continue;
    REQUIRE(std::memchr(reinterpret_cast<const char*>(&row) + column.offset, '\0', column.width) != nullptr);
  }
}

// Reads the dialog as it opened, then answers it through its own controls and commands.
void AnswerDialog(TDialog& dialog, const Answer& answer, Outcome& outcome) {
  ++outcome.dialogs;
  auto* list = dynamic_cast<TComboBox*>(dialog.ChildWithId(IDC_STATION_NAME));
  auto* ground = dynamic_cast<TRadioButton*>(dialog.ChildWithId(IDC_GROUND_POINT));
  auto* phase = dynamic_cast<TRadioButton*>(dialog.ChildWithId(IDC_PHASE_CENTRE));
  REQUIRE(list != nullptr && ground != nullptr && phase != nullptr);
  const PackedStrings names = list->GetStrings();
  outcome.names.assign(names.begin(), names.end());
  outcome.openSelection = list->GetSelIndex();
  outcome.openGround = ground->GetCheck();
  outcome.openPhase = phase->GetCheck();

  switch (answer.kind) {
    case Answer::Kind::Cancel:
      dialog.EvCommand(IDCANCEL);
      break;
    case Answer::Kind::Choose:
      REQUIRE(list->SetSelIndex(answer.index) == answer.index);
      (answer.phaseCentre ? phase : ground)->Click();
      REQUIRE(ground->GetCheck() == (answer.phaseCentre ? 0u : 1u));
      REQUIRE(phase->GetCheck() == (answer.phaseCentre ? 1u : 0u));
      dialog.EvCommand(IDOK);
      break;
    case Answer::Kind::Preselected:
      dialog.EvCommand(IDOK);
      break;
  }
  REQUIRE(!dialog.IsRunning());
}

// One import of the input through the plug-in's entry, into `grid`.
Outcome Import(const std::uint8_t* data, std::size_t size, HostGrid& grid, const Answer& answer, bool preview,
               std::uint32_t previewRows) {
  Outcome outcome;
  grid.OnRow([&outcome](const ImpGpsData& row) {
    CheckTexts(row);
    outcome.rows.push_back(row);
  });
  SetModalResponder([&](TDialog& dialog) { AnswerDialog(dialog, answer, outcome); });
  View view(outcome);
  view.PreviewRows = previewRows;
  MemoryBuffer buffer(data, size);
  std::ifstream input;
  static_cast<std::ios&>(input).rdbuf(&buffer);
  insertRecsFromGps(0, PLUGIN_MODULE, 7, &view, grid, 0, 0, input, "fuzz", preview);
  SetModalResponder(nullptr);
  grid.OnRow(nullptr);

  // The dialog opens once in every import, an empty list included, with the first name
  // preselected and "punto a terra" checked.
  REQUIRE(outcome.dialogs == 1);
  REQUIRE(outcome.openSelection == (outcome.names.empty() ? TComboBox::kError : 0));
  REQUIRE(outcome.openGround == 1 && outcome.openPhase == 0);
  return outcome;
}

// A cancelled import, or one whose list was empty: nothing handed over, the view not told.
void CheckNothingImported(const Outcome& outcome) { REQUIRE(outcome.rows.empty() && outcome.afterImports.empty()); }

// What an import must hand over, found by reading the input with the reader's own operations
// as their headers describe them: every station and rover line, in file order, raised to its
// phase centre; the first record of each name; the range of all stamps read.
struct Expected {
  std::vector<std::string> names;
  std::vector<PointGps> records;  // one per name, in the order of `names`
  TimeRange range = kTimeRangeStart;
};

Expected ReadExport(const std::uint8_t* data, std::size_t size, std::uint32_t lineLimit) {
  Expected expected;
  MemoryBuffer buffer(data, size);
  std::istream input(&buffer);
  ExportLine line;
  std::uint32_t lineCount = 0;
  while (!input.eof() && lineCount < lineLimit) {
    PointGps record;
    std::memset(&record, 0, sizeof record);
    ReadLine(input, line, lineCount);
    const LineKind kind = Classify(line);
    if (kind == LineKind::Other) continue;
    const bool readable = kind == LineKind::Station ? ParseStationLine(line, record) : ParseRoverLine(line, record);
    if (!readable) continue;
    ParseDateTime(line, record, expected.range);
    RaiseToPhaseCentre(record);
    if (std::find(expected.names.begin(), expected.names.end(), record.name) != expected.names.end()) continue;
    expected.names.emplace_back(record.name);
    expected.records.push_back(record);
  }
  return expected;
}

template <std::size_t N, std::size_t M>
bool SameText(const char (&a)[N], const char (&b)[M]) {
  return std::strncmp(a, b, std::min(N, M)) == 0;
}
// Equal, or both not a number: the same operations on the same values.
bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool AllFinite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// A point read: finite values, and never the centre of the earth, which is what an unread
// point would be.
void CheckPoint(const PointGps& p) {
  REQUIRE(AllFinite({p.antennaHeight, p.x, p.y, p.z, p.xPhase, p.yPhase, p.zPhase}));
  REQUIRE(p.x != 0.0 || p.y != 0.0 || p.z != 0.0);
}

// The baseline from `s` to `rover` that the import hands over, unless it lies beyond the doubles.
bool Baseline(const PointGps& s, const PointGps& rover, bool phaseCentre, double (&delta)[3]) {
  delta[0] = (phaseCentre ? rover.xPhase : rover.x) - s.x;
  delta[1] = (phaseCentre ? rover.yPhase : rover.y) - s.y;
  delta[2] = (phaseCentre ? rover.zPhase : rover.z) - s.z;
  return AllFinite({delta[0], delta[1], delta[2]});
}

// How many baselines from entry `station` lie beyond the doubles, which an import leaves out.
std::size_t BaselinesLeftOut(const Expected& expected, std::size_t station, bool phaseCentre) {
  std::size_t leftOut = 0;
  for (std::size_t k = 0; k < expected.records.size(); ++k) {
    double delta[3];
    leftOut += k != station && !Baseline(expected.records[station], expected.records[k], phaseCentre, delta);
  }
  return leftOut;
}

// Every text the rows are printed as is valid UTF-8, in each format of rows (the documents are
// documents_fuzz's, which parses them back).
void CheckPrintedRows(const std::vector<ImpGpsData>& rows) {
  using namespace gpsimport::formats;
  for (const OutputKind& kind : OutputKinds()) {
    if (kind.shape != OutputKind::Shape::Rows) continue;
    std::ostringstream out;
    OutputRun run;
    run.Take(kind.toStandardOutput(out, {}), Target::StandardOutput);
    for (const ImpGpsData& row : rows) run.Add(row);
    run.End(Target::StandardOutput, {});
    const std::string text = out.str();
    REQUIRE(ShownText(text) == text);  // only a text of valid UTF-8 is shown as it is
  }
}

// A completed import with entry `station` of the list chosen: one row per other name whose
// baseline is a number, in list order, the station's name in the first row only, the station's
// values in every row, and the baseline to the rover's ground point or phase centre.
void CheckCompleted(const Outcome& outcome, const Expected& expected, std::size_t station, bool phaseCentre) {
  REQUIRE(outcome.names == expected.names);
  REQUIRE(outcome.afterImports == (std::vector<int>{1, 2}));
  REQUIRE(outcome.rowsBeforeAfterImport == outcome.rows.size());
  const PointGps& s = expected.records[station];
  std::vector<const PointGps*> rovers;
  for (std::size_t k = 0; k < expected.records.size(); ++k) {
    double delta[3];
    CheckPoint(expected.records[k]);
    if (k != station && Baseline(s, expected.records[k], phaseCentre, delta)) rovers.push_back(&expected.records[k]);
  }
  REQUIRE(outcome.rows.size() == rovers.size());
  CheckPrintedRows(outcome.rows);
  const TimeRange& range = expected.range;
  for (std::size_t k = 0; k < outcome.rows.size(); ++k) {
    const ImpGpsData& row = outcome.rows[k];
    const PointGps& rover = *rovers[k];
    REQUIRE(AllFinite({row.stationX, row.stationY, row.stationZ, row.deltaX, row.deltaY, row.deltaZ}));
    REQUIRE(Is(row.stationName, k == 0 ? s.name : ""));
    REQUIRE(Same(row.stationX, s.x) && Same(row.stationY, s.y) && Same(row.stationZ, s.z));
    REQUIRE(Same(row.stationAntennaHeight, s.antennaHeight) && Same(row.stationPdop, s.pdop));
    for (std::uint8_t b : row.reserved) REQUIRE(b == 0);
    REQUIRE(SameText(row.stationCode, s.code));
    REQUIRE(SameText(row.firstDate, range.startDate) && SameText(row.firstTime, range.startTime));
    REQUIRE(SameText(row.lastDate, range.endDate) && SameText(row.lastTime, range.endTime));
    REQUIRE(Is(row.methodLabel, "RTK") && Is(row.frequencyLabel, "L2"));
    REQUIRE(Is(row.stationPdopLabel, "PDOP") && Is(row.roverPdopLabel, "PDOP"));
    REQUIRE(SameText(row.roverName, rover.name) && SameText(row.roverCode, rover.code));
    REQUIRE(Same(row.roverPdop, rover.pdop));
    double aux[sizeof(ImpGpsData::roverAuxValues) / sizeof(double)];  // copied out: packed, misaligned
    std::memcpy(aux, row.roverAuxValues, sizeof aux);
    for (double value : aux) REQUIRE(value == 0.0);
    // The station end is the station's mark as read, never its phase centre.
    if (phaseCentre) {
      REQUIRE(Same(row.roverAntennaHeight, rover.antennaHeight));
      REQUIRE(Same(row.deltaX, rover.xPhase - s.x) && Same(row.deltaY, rover.yPhase - s.y) &&
              Same(row.deltaZ, rover.zPhase - s.z));
    } else {
      REQUIRE(row.roverAntennaHeight == 0.0);
      REQUIRE(Same(row.deltaX, rover.x - s.x) && Same(row.deltaY, rover.y - s.y) && Same(row.deltaZ, rover.z - s.z));
    }
  }
}

// The names the check of the input keeps, the first of each: it must find the same name where
// the import does, so that what it says of the repeats it drops holds for the import.
std::size_t NamesKeptByCheck(const std::uint8_t* data, std::size_t size) {
  MemoryBuffer buffer(data, size);
  std::istream input(&buffer);
  const CheckSummary summary = CheckExport(input, [](const LineFindings&) {});
  REQUIRE(!input.bad());
  return summary.stations + summary.rovers - summary.droppedRepeats;
}

// The entries of the list to choose: all of a short list, else the first ones and the last.
std::vector<std::size_t> StationsToTry(std::size_t count) {
  std::vector<std::size_t> picks;
  for (std::size_t i = 0; i < std::min(count, kStationsTried - 1); ++i) picks.push_back(i);
  if (count >= kStationsTried) picks.push_back(count - 1);
  return picks;
}

// The grid file each input imports into, in a folder of this run's own (in memory where the
// system has a tmpfs), and removed after each input, so that no input sees what an earlier one
// stored. A grid is always a file of the name given.
std::string gridFolder, gridPath;

void RemoveGrid() {
  std::remove(gridPath.c_str());
  std::remove((gridPath + "-journal").c_str());
}

// Removes the grid file when it goes out of scope, after the grid declared after it.
struct GridRemoval {
  ~GridRemoval() { RemoveGrid(); }
};

TWindow* GridParent() {
  static TWindow parent(nullptr, "grid");
  return &parent;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  gridFolder = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : tmp != nullptr ? tmp : "/tmp") +
               "/import_fuzz.XXXXXX";
  if (mkdtemp(gridFolder.data()) == nullptr) {
    std::perror("import_fuzz: no folder for the grid");
    std::abort();
  }
  gridPath = gridFolder + "/grid.sqlite";
  std::atexit([] {
    RemoveGrid();
    rmdir(gridFolder.c_str());
  });
  // Held for the whole run: every import's own load of the module then only counts a reference.
  void* plugin = dlopen(PLUGIN_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (plugin == nullptr) {
    std::fprintf(stderr, "import_fuzz: cannot load %s: %s\n", PLUGIN_MODULE, dlerror());
    std::abort();
  }
  insertRecsFromGps = reinterpret_cast<InsertRecsFromGpsFn>(dlsym(plugin, kInsertRecsFromGpsExport));
  if (insertRecsFromGps == nullptr) {
    std::fprintf(stderr, "import_fuzz: %s exports no %s\n", PLUGIN_MODULE, kInsertRecsFromGpsExport);
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A fresh grid per input, so that the record checks and the inserts run.
  const GridRemoval removal;
  HostGrid grid(GridParent(), gridPath);

  // Annulla, after reading the names the list offers: those of the whole file.
  const Expected whole = ReadExport(data, size, kNoLimit);
  const Outcome survey = Import(data, size, grid, {Answer::Kind::Cancel}, false, 0);
  REQUIRE(survey.names == whole.names);
  CheckNothingImported(survey);
  grid.Rollback();

  // Each station to try, with the baselines ending at the ground point and at the phase centre.
  // A completed import hands over a row for every name the check keeps but the station's, save
  // the baselines beyond the doubles, which it leaves out.
  const std::size_t namesKept = NamesKeptByCheck(data, size);
  for (std::size_t station : StationsToTry(whole.names.size())) {
    for (bool phaseCentre : {false, true}) {
      const Outcome outcome =
          Import(data, size, grid, {Answer::Kind::Choose, static_cast<int>(station), phaseCentre}, false, 0);
      CheckCompleted(outcome, whole, station, phaseCentre);
      REQUIRE(namesKept == outcome.rows.size() + 1 + BaselinesLeftOut(whole, station, phaseCentre));
      grid.Commit({"fuzz input", "", 0});  // the fuzzer imports one input many times
    }
  }

  // A preview of the first lines, their number taken from the input: it lists the names of
  // those lines only, and goes on with the preselected first one.
  const std::uint32_t previewRows = size == 0 ? 0 : data[size - 1] % 16u;
  const Expected first = ReadExport(data, size, previewRows);
  const Outcome preview = Import(data, size, grid, {Answer::Kind::Preselected}, true, previewRows);
  REQUIRE(preview.names == first.names);
  if (first.names.empty()) CheckNothingImported(preview);
  else CheckCompleted(preview, first, 0, false);
  grid.Rollback();
  return 0;
}
