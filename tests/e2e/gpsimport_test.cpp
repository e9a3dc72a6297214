// End-to-end tests of `gpsimport import`: the real program run as a child process on small
// export files, judged by its exit status, its rows in each output format and its grid file.
#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Math.hpp>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "child_process.hpp"
#include "csv_records.hpp"

namespace {

namespace fs = std::filesystem;

std::string Fixture(const std::string& name) { return std::string(FIXTURES_DIR) + "/" + name; }
std::string Example(const std::string& name) { return std::string(EXAMPLES_DIR) + "/" + name; }

using child::EndedWith;
using child::Outcome;
using child::ReadWhole;

// The columns of `--format csv`: every field of the record.
constexpr std::size_t kGridColumns = 29;

// Runs gpsimport with `args`, without a shell, with stdin from /dev/null.
Outcome RunGpsimport(const std::vector<std::string>& args) {
  std::vector<std::string> argv{GPSIMPORT_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  return child::Run(argv);
}

// Imports `file` with `options` and CSV output, which must succeed, into `csv`.
testing::AssertionResult ImportCsv(const std::string& file, const std::vector<std::string>& options, Csv& csv) {
  std::vector<std::string> args{"import", file, "--format", "csv"};
  args.insert(args.end(), options.begin(), options.end());
  const Outcome outcome = RunGpsimport(args);
  if (testing::AssertionResult ended = EndedWith(outcome, 0); !ended) return ended;
  return csv.Parse(outcome.out, kGridColumns);
}

// ---------------------------------------------------------------------------------------------
// Imports that complete, judged by chosen columns of their CSV rows.

// One expected field: a text, or a number compared exactly. Every coordinate of the fixtures
// is a multiple of 0.25 m, so that each delta is exact in binary and can be stated as such.
struct Cell {
  std::string column;
  std::variant<std::string, double> value;
};
Cell Txt(std::string column, std::string value) { return {std::move(column), std::move(value)}; }
Cell Num(std::string column, double value) { return {std::move(column), value}; }

struct ImportScenario {
  std::string name;
  std::string file;
  std::vector<std::string> options;
  std::vector<std::vector<Cell>> rows;  // every row, in order, with the fields to check
};

void PrintTo(const ImportScenario& scenario, std::ostream* out) { *out << scenario.name; }

class e2eImport : public testing::TestWithParam<ImportScenario> {};

TEST_P(e2eImport, EmitsTheExpectedRows) {
  const ImportScenario& scenario = GetParam();
  Csv csv;
  ASSERT_TRUE(ImportCsv(Fixture(scenario.file), scenario.options, csv));
  ASSERT_EQ(csv.RowCount(), scenario.rows.size());
  for (std::size_t r = 0; r < scenario.rows.size(); ++r) {
    for (const Cell& cell : scenario.rows[r]) {
      SCOPED_TRACE("row " + std::to_string(r) + ", " + cell.column);
      if (const auto* text = std::get_if<std::string>(&cell.value)) {
        EXPECT_EQ(csv.Text(r, cell.column), *text);
      } else {
        EXPECT_EQ(csv.Number(r, cell.column), std::get<double>(cell.value));
      }
    }
  }
}

// station_and_two_rovers.txt, in metres:
//   STAZ  4364341.75  850174.50  4557802.25  antenna 1.5  07:38
//   R1    4364352.00  850164.25  4557801.75  antenna 1.8  07:52  PALO      PDOP 2.5
//   R2    4364330.50  850200.00  4557810.00  antenna 2.0  07:31  CHIUSINO  PDOP 1.8
const ImportScenario kImportScenarios[] = {
    {"GroundBaselinesAreRoverMinusStation",
     "station_and_two_rovers.txt",
     {"--station", "STAZ", "--reference", "ground"},
     {{Txt("roverName", "R1"), Num("roverAntennaHeight", 0.0), Num("deltaX", 10.25), Num("deltaY", -10.25),
       Num("deltaZ", -0.5), Num("stationX", 4364341.75), Num("stationY", 850174.5), Num("stationZ", 4557802.25),
       Num("stationAntennaHeight", 1.5)},
      {Txt("roverName", "R2"), Num("roverAntennaHeight", 0.0), Num("deltaX", -11.25), Num("deltaY", 25.5),
       Num("deltaZ", 7.75), Num("stationX", 4364341.75), Num("stationAntennaHeight", 1.5)}}},
    {"GroundIsTheDefaultReference",
     "station_and_two_rovers.txt",
     {"--station", "STAZ"},
     {{Txt("roverName", "R1"), Num("roverAntennaHeight", 0.0), Num("deltaX", 10.25)},
      {Txt("roverName", "R2"), Num("roverAntennaHeight", 0.0), Num("deltaZ", 7.75)}}},
    // The station line is the table's first record: it is passed over, and the first row
    // emitted is the one that names the station.
    {"StationNameOnlyInTheFirstRow",
     "station_and_two_rovers.txt",
     {"--station", "STAZ"},
     {{Txt("stationName", "STAZ"), Txt("roverName", "R1")}, {Txt("stationName", ""), Txt("roverName", "R2")}}},
    // A station line carries a code and a PDOP that the station record never takes.
    {"CodesPdopsLabelsAndZeroAuxValues",
     "station_and_two_rovers.txt",
     {"--station", "STAZ"},
     {{Txt("stationCode", ""), Num("stationPdop", 0.0), Txt("roverCode", "PALO"), Num("roverPdop", 2.5),
       Txt("methodLabel", "RTK"), Txt("frequencyLabel", "L2"), Txt("stationPdopLabel", "PDOP"),
       Txt("roverPdopLabel", "PDOP"), Num("roverAux1", 0.0), Num("roverAux4", 0.0), Num("roverAux7", 0.0)},
      {Txt("roverCode", "CHIUSINO"), Num("roverPdop", 1.8)}}},
    // The earliest stamp is on the last line: the range covers every line, not the first and
    // the last, and every row carries the same range.
    {"TimeRangeSpansEveryLine",
     "station_and_two_rovers.txt",
     {"--station", "STAZ"},
     {{Txt("firstDate", "16-05-2024"), Txt("firstTime", "07:31"), Txt("lastDate", "16-05-2024"),
       Txt("lastTime", "07:52")},
      {Txt("firstTime", "07:31"), Txt("lastTime", "07:52")}}},
    // A rover as station: the row of the station line comes first and names it; the station
    // end takes the rover record as read, its code and PDOP included.
    {"ARoverChosenAsStation",
     "station_and_two_rovers.txt",
     {"--station", "R1"},
     {{Txt("stationName", "R1"), Txt("roverName", "STAZ"), Num("stationX", 4364352.0),
       Num("stationAntennaHeight", 1.8), Txt("stationCode", "PALO"), Num("stationPdop", 2.5), Num("deltaX", -10.25),
       Num("deltaY", 10.25), Num("deltaZ", 0.5)},
      {Txt("stationName", ""), Txt("roverName", "R2"), Num("deltaX", -21.5), Num("deltaY", 35.75),
       Num("deltaZ", 8.25)}}},
    {"StationOnlyGivesNoRow", "station_only.txt", {"--station", "STAZ"}, {}},
    // unreadable_points.txt: a point whose four values are not all finite numbers, or whose
    // X, Y, Z are all 0, is passed over with its name and stamp, so that a later readable line
    // of its name is the one kept; a stamp that is no real moment leaves the range, not the point.
    {"UnreadablePointsAndInvalidStampsAreLeftOut",
     "unreadable_points.txt",
     {"--station", "STAZ"},
     {{Txt("stationName", "STAZ"), Num("stationX", 4364341.75), Txt("roverName", "R1"), Num("deltaX", 10.25),
       Txt("firstTime", "07:38"), Txt("lastTime", "07:52")},
      {Txt("roverName", "R4"), Num("deltaX", -11.25), Txt("firstTime", "07:38"), Txt("lastTime", "07:52")}}},
    // FAR lies at the other end of the double range from the station: its baseline is beyond
    // any double, and only NEAR's is handed on, with the station's name.
    {"ABaselineBeyondTheDoublesIsLeftOut",
     "overflowing_baseline.txt",
     {"--station", "STAZ"},
     {{Txt("stationName", "STAZ"), Txt("roverName", "NEAR"), Num("deltaX", 0.0), Num("deltaY", -10.25)}}},
    // P7 comes twice, one metre and then three metres off the station on each axis; the
    // second line's record is dropped, yet its stamp still widens the range.
    {"ADuplicateNameKeepsItsFirstLine",
     "duplicate_names.txt",
     {"--station", "STAZ"},
     {{Txt("roverName", "P7"), Num("deltaX", 1.0), Num("deltaY", 1.0), Num("deltaZ", 1.0), Txt("roverCode", "PRIMA"),
       Num("roverPdop", 2.0), Txt("lastTime", "09:45")},
      {Txt("roverName", "Q"), Num("deltaX", -1.0)}}},
    {"NamesDifferingInCaseAreTwoPointsLowerChosen",
     "case_differing_names.txt",
     {"--station", "a1"},
     {{Txt("stationName", "a1"), Txt("roverName", "A1"), Num("deltaX", 10.25)}}},
    {"NamesDifferingInCaseAreTwoPointsUpperChosen",
     "case_differing_names.txt",
     {"--station", "A1"},
     {{Txt("stationName", "A1"), Txt("roverName", "a1"), Num("deltaX", -10.25)}}},
    // latin1_names.txt: the station CITTÀ and the rover PERCHÉ, their names in Latin-1 bytes, and
    // R2. A name is found by its bytes, or else by the text it shows, which is how it is typed;
    // the CSV shows them in UTF-8.
    {"AStationFoundByItsBytes",
     "latin1_names.txt",
     {"--station", "CITT\xC0"},
     {{Txt("stationName", "CITTÀ"), Txt("roverName", "PERCHÉ"), Num("deltaX", 10.25)},
      {Txt("roverName", "R2")}}},
    {"AStationFoundByItsShownText",
     "latin1_names.txt",
     {"--station", "CITTÀ"},
     {{Txt("stationName", "CITTÀ"), Txt("roverName", "PERCHÉ"), Num("deltaX", 10.25)},
      {Txt("roverName", "R2")}}},
    {"ARoverAsStationFoundByItsShownText",
     "latin1_names.txt",
     {"--station", "PERCHÉ"},
     {{Txt("stationName", "PERCHÉ"), Txt("roverName", "CITTÀ"), Num("deltaX", -10.25)},
      {Txt("roverName", "R2")}}},
    // values_led_by_white_space.txt: R1's antenna height after a tab, R2's Z after a vertical
    // tab, read as atof reads them.
    {"ValuesLedByWhiteSpaceAreRead",
     "values_led_by_white_space.txt",
     {"--station", "STAZ", "--reference", "phase"},
     {{Txt("roverName", "R1"), Num("roverAntennaHeight", 1.8)},
      {Txt("roverName", "R2"), Num("roverAntennaHeight", 2.0)}}},
    {"AZAfterAVerticalTabIsRead",
     "values_led_by_white_space.txt",
     {"--station", "STAZ"},
     {{Txt("roverName", "R1"), Num("deltaX", 10.25)}, {Txt("roverName", "R2"), Num("deltaZ", 7.75)}}},
    // two_records_on_one_line.txt: R1, a carriage return alone and R2 on one line, R3 and R4 on
    // another: the import reads a line's first record, and the check tells the others.
    {"OnlyALinesFirstRecordIsRead",
     "two_records_on_one_line.txt",
     {"--station", "STAZ"},
     {{Txt("roverName", "R1"), Num("deltaX", 10.25)}, {Txt("roverName", "R3"), Num("deltaX", 10.25)}}},
    {"NoStampKeepsTheRangeAtItsStartValues",
     "no_dates.txt",
     {"--station", "STAZ"},
     {{Txt("roverName", "R1"), Txt("firstDate", "31-12-2099"), Txt("firstTime", "23:59"),
       Txt("lastDate", "01-01-1970"), Txt("lastTime", "00:00")}}},
    {"ALastLineWithoutLineFeedIsRead",
     "no_final_newline.txt",
     {"--station", "STAZ"},
     {{Txt("roverName", "R1"), Num("deltaX", 10.25), Num("roverPdop", 2.5)}}},
    // lines_without_markers.txt: a title line, STAZ, an empty line, R1, R2. The lines without
    // markers yield nothing but count toward the preview's limit.
    {"LinesWithoutMarkersYieldNothing",
     "lines_without_markers.txt",
     {"--station", "STAZ"},
     {{Txt("roverName", "R1"), Num("deltaX", 10.25)}, {Txt("roverName", "R2")}}},
    {"PreviewOfTwoLinesReadsOnlyTheStation", "lines_without_markers.txt", {"--preview", "2", "--station", "STAZ"}, {}},
    {"PreviewOfThreeLinesCountsTheEmptyLine",
     "lines_without_markers.txt",
     {"--preview", "3", "--station", "STAZ"},
     {}},
    {"PreviewOfFourLinesReachesTheFirstRover",
     "lines_without_markers.txt",
     {"--preview", "4", "--station", "STAZ"},
     {{Txt("stationName", "STAZ"), Txt("roverName", "R1"), Num("deltaX", 10.25)}}},
    // A leading zero makes no octal number: 09 is nine lines.
    {"PreviewWithALeadingZeroIsDecimal",
     "lines_without_markers.txt",
     {"--preview", "09", "--station", "STAZ"},
     {{Txt("roverName", "R1")}, {Txt("roverName", "R2")}}},
    {"PreviewOfFiveLinesReadsTheWholeFile",
     "lines_without_markers.txt",
     {"--preview", "5", "--station", "STAZ"},
     {{Txt("roverName", "R1")}, {Txt("roverName", "R2")}}},
    {"PreviewBeyondTheEndStopsAtTheEnd",
     "lines_without_markers.txt",
     {"--preview", "100", "--station", "STAZ"},
     {{Txt("roverName", "R1")}, {Txt("roverName", "R2")}}},
};

INSTANTIATE_TEST_SUITE_P(Scenarios, e2eImport, testing::ValuesIn(kImportScenarios),
                         [](const testing::TestParamInfo<ImportScenario>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Phase centre: the rover end moves up by the antenna height along the ellipsoid normal.

// The unit normal of the WGS84 ellipsoid through the geocentric point `p`, by GeographicLib.
std::array<double, 3> EllipsoidNormal(const std::array<double, 3>& p) {
  double latitude = 0, longitude = 0, height = 0;
  GeographicLib::Geocentric::WGS84().Reverse(p[0], p[1], p[2], latitude, longitude, height);
  double sinLat = 0, cosLat = 0, sinLon = 0, cosLon = 0;
  GeographicLib::Math::sincosd(latitude, sinLat, cosLat);
  GeographicLib::Math::sincosd(longitude, sinLon, cosLon);
  return {cosLat * cosLon, cosLat * sinLon, sinLat};
}

struct PhaseScenario {
  std::string file;
  std::string station;
  std::map<std::string, double> antennaHeights;  // of some rovers, as their lines give them
};

TEST(e2ePhaseCentre, DeltasEndAtTheRoversPhaseCentre) {
  const PhaseScenario scenarios[] = {
      {Fixture("station_and_two_rovers.txt"), "STAZ", {{"R1", 1.8}, {"R2", 2.0}}},
      {Example("cantiere_nord.txt"), "BASE_NORD", {{"1", 1.8}, {"6", 2.0}, {"8", 1.5}}},
  };
  for (const PhaseScenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.file);
    Csv ground;
    Csv phase;
    ASSERT_TRUE(ImportCsv(scenario.file, {"--station", scenario.station, "--reference", "ground"}, ground));
    ASSERT_TRUE(ImportCsv(scenario.file, {"--station", scenario.station, "--reference", "phase"}, phase));
    ASSERT_EQ(phase.RowCount(), ground.RowCount());
    std::size_t heightsSeen = 0;
    for (std::size_t r = 0; r < phase.RowCount(); ++r) {
      const std::string rover = phase.Text(r, "roverName");
      SCOPED_TRACE("rover " + rover);
      ASSERT_EQ(rover, ground.Text(r, "roverName"));
      // The station end is the station's mark as read, whichever end the rover has.
      for (const char* column : {"stationX", "stationY", "stationZ", "stationAntennaHeight"}) {
        EXPECT_EQ(phase.Number(r, column), ground.Number(r, column)) << column;
      }
      const double height = phase.Number(r, "roverAntennaHeight");
      if (const auto known = scenario.antennaHeights.find(rover); known != scenario.antennaHeights.end()) {
        EXPECT_EQ(height, known->second);
        ++heightsSeen;
      }
      std::array<double, 3> mark{};
      const char* axes[] = {"X", "Y", "Z"};
      for (int a = 0; a < 3; ++a) {
        mark[a] = ground.Number(r, std::string("station") + axes[a]) + ground.Number(r, std::string("delta") + axes[a]);
      }
      const std::array<double, 3> normal = EllipsoidNormal(mark);
      for (int a = 0; a < 3; ++a) {
        const std::string delta = std::string("delta") + axes[a];
        EXPECT_NEAR(phase.Number(r, delta) - ground.Number(r, delta), height * normal[a], 1e-6) << delta;
      }
    }
    EXPECT_EQ(heightsSeen, scenario.antennaHeights.size());
  }
}

// ---------------------------------------------------------------------------------------------
// Imports that end without rows, usage errors and the program's own information.

struct CommandScenario {
  std::string name;
  std::vector<std::string> args;
  int status;
  bool stdoutEmpty;
  std::vector<std::string> stdoutHas;
  std::vector<std::string> stderrHas;
  bool stderrOneLine;
};

void PrintTo(const CommandScenario& scenario, std::ostream* out) { *out << scenario.name; }

class e2eCommand : public testing::TestWithParam<CommandScenario> {};

TEST_P(e2eCommand, EndsAsExpected) {
  const CommandScenario& scenario = GetParam();
  const Outcome outcome = RunGpsimport(scenario.args);
  ASSERT_TRUE(EndedWith(outcome, scenario.status));
  if (scenario.stdoutEmpty) {
    EXPECT_EQ(outcome.out, "");
  }
  for (const std::string& text : scenario.stdoutHas) EXPECT_NE(outcome.out.find(text), std::string::npos) << text;
  for (const std::string& text : scenario.stderrHas) EXPECT_NE(outcome.err.find(text), std::string::npos) << text;
  if (scenario.stderrOneLine) {
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  }
}

const std::string kTwoRovers = Fixture("station_and_two_rovers.txt");

const CommandScenario kCommandScenarios[] = {
    // Annulla: nothing is printed, not even the CSV header, whatever else was asked.
    {"CancelEmitsNothing",
     {"import", kTwoRovers, "--cancel", "--format", "csv"},
     1,
     true,
     {},
     {"nothing imported: the dialog was answered with Annulla (--cancel)"},
     true},
    {"CancelWinsOverAStation",
     {"import", kTwoRovers, "--cancel", "--station", "STAZ", "--format", "csv"},
     1,
     true,
     {},
     {"nothing imported"},
     true},
    {"UnknownStationNamesThePointsRead",
     {"import", kTwoRovers, "--station", "NOPE", "--format", "csv"},
     2,
     true,
     {},
     {"NOPE", "STAZ, R1, R2", "3 in all"},
     true},
    // Only a point read is offered: station names are case-sensitive.
    {"StationOfTheWrongCaseIsUnknown",
     {"import", kTwoRovers, "--station", "staz"},
     2,
     true,
     {},
     {"\"staz\"", "STAZ, R1, R2"},
     true},
    {"UnknownStationNamesThePointsReadAsShown",
     {"import", Fixture("latin1_names.txt"), "--station", "CITTA"},
     2,
     true,
     {},
     {"\"CITTA\"", "CITTÀ, PERCHÉ, R2", "3 in all"},
     true},
    // The check's notice comes first: a file without a point draws its warning.
    {"EmptyFileReadsNoPoint",
     {"import", Fixture("empty.txt"), "--station", "STAZ"},
     2,
     true,
     {},
     {"1 warning; run `gpsimport check ", "no point was read"},
     false},
    {"PreviewOfNoLineReadsNoPoint",
     {"import", kTwoRovers, "--preview", "0", "--station", "STAZ"},
     2,
     true,
     {},
     {"no point was read from the first 0 lines of "},
     true},
    // A preview tells what it read and that it stored nothing; a station it did not reach is
    // missing from the lines it read, not from the file.
    {"PreviewSaysWhatItRead",
     {"import", kTwoRovers, "--preview", "2", "--station", "STAZ"},
     0,
     false,
     {},
     {"preview: read 2 of the 3 lines of ", "; 1 row shown, nothing stored"},
     true},
    {"PreviewMissesAStationPastItsLines",
     {"import", kTwoRovers, "--preview", "2", "--station", "R2"},
     2,
     true,
     {},
     {"no point named \"R2\" in the first 2 lines of ", "the points read are STAZ, R1 (2 in all)"},
     true},
    {"MissingFile",
     {"import", Fixture("no_such_export.txt"), "--station", "STAZ"},
     2,
     true,
     {},
     {"no_such_export.txt"},
     true},
    {"DirectoryInsteadOfAFile", {"import", FIXTURES_DIR, "--station", "STAZ"}, 2, true, {}, {"directory"}, true},
    {"NoStationNorCancelWithoutATerminal", {"import", kTwoRovers}, 2, true, {}, {"--station"}, true},
    {"UnknownReference", {"import", kTwoRovers, "--station", "STAZ", "--reference", "sky"}, 2, true, {}, {"--reference"},
     true},
    {"UnknownFormat", {"import", kTwoRovers, "--station", "STAZ", "--format", "xml"}, 2, true, {}, {"--format"}, true},
    // A count of lines is decimal: "010" is not eight lines, "0x10" not sixteen.
    {"PreviewInHexadecimal", {"import", kTwoRovers, "--station", "STAZ", "--preview", "0x10"}, 2, true, {}, {"--preview"},
     true},
    {"PreviewWithExponent", {"import", kTwoRovers, "--station", "STAZ", "--preview", "1e3"}, 2, true, {}, {"--preview"},
     true},
    {"PreviewNegative", {"import", kTwoRovers, "--station", "STAZ", "--preview", "-1"}, 2, true, {}, {"--preview"}, true},
    {"PreviewBeyondTheCount", {"import", kTwoRovers, "--station", "STAZ", "--preview", "4294967296"}, 2, true, {},
     {"--preview"}, true},
    // An empty name names no file: refused, where it was once taken for the option not given.
    {"EmptyGridName", {"import", kTwoRovers, "--station", "STAZ", "--grid", ""}, 2, true, {},
     {"gpsimport: --grid names no file: its name is empty\n"}, true},
    {"EmptyPlotName", {"import", kTwoRovers, "--station", "STAZ", "--plot", ""}, 2, true, {},
     {"gpsimport: --plot names no file: its name is empty\n"}, true},
    {"EmptyReportName", {"import", kTwoRovers, "--station", "STAZ", "--report", ""}, 2, true, {},
     {"gpsimport: --report names no file: its name is empty\n"}, true},
    {"BaselinesLeftOutOfNoPlan", {"import", kTwoRovers, "--station", "STAZ", "--no-baselines"}, 2, true, {},
     {"gpsimport: --no-baselines shapes the plan of --plot and --report alone; see gpsimport import --help\n"}, true},
    // A usage error is one sentence, as every error is, and says where the options are told.
    {"NoSubcommand", {}, 2, true, {}, {"gpsimport: a subcommand is required; see gpsimport --help\n"}, true},
    {"NoExportFile", {"import", "--station", "STAZ"}, 2, true, {},
     {"gpsimport: EXPORT_FILE is required; see gpsimport import --help\n"}, true},
    // The project's one version, in the help as in --version.
    {"Help", {"--help"}, 0, false, {"gpsimport " GPSIMPORT_VERSION " imports", "import"}, {}, false},
    // The table's help tells the height step from the up component.
    {"ImportHelp",
     {"import", "--help"},
     0,
     false,
     {"--station", "--reference", "--preview", "--grid", "dh is the ground marks' difference of ellipsoidal heights",
      "dU is the end's height above the station's horizon plane"},
     {},
     false},
    {"Version", {"--version"}, 0, false, {"gpsimport " GPSIMPORT_VERSION "\n"}, {}, false},
};

INSTANTIATE_TEST_SUITE_P(Scenarios, e2eCommand, testing::ValuesIn(kCommandScenarios),
                         [](const testing::TestParamInfo<CommandScenario>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Output formats other than CSV.

// The number of objects directly inside a top-level JSON array, or -1 when the text is not
// one balanced array. Strings are skipped, escapes included, so that no brace in a name or a
// code counts.
int TopLevelObjects(const std::string& json) {
  const std::size_t first = json.find_first_not_of(" \t\r\n");
  const std::size_t last = json.find_last_not_of(" \t\r\n");
  if (first == std::string::npos || json[first] != '[' || json[last] != ']') return -1;
  int depth = 0;
  int objects = 0;
  bool inString = false;
  for (std::size_t i = first; i <= last; ++i) {
    const char ch = json[i];
    if (inString) {
      if (ch == '\\') ++i;
      else if (ch == '"') inString = false;
    } else if (ch == '"') {
      inString = true;
    } else if (ch == '[' || ch == '{') {
      if (ch == '{' && depth == 1) ++objects;
      ++depth;
    } else if (ch == ']' || ch == '}') {
      if (--depth < 0) return -1;
      if (depth == 0 && i != last) return -1;
    }
  }
  return depth == 0 && !inString ? objects : -1;
}

TEST(e2eFormat, JsonIsAnArrayOfOneObjectPerRow) {
  const Outcome rows = RunGpsimport({"import", kTwoRovers, "--station", "STAZ", "--format", "json"});
  ASSERT_TRUE(EndedWith(rows, 0));
  EXPECT_EQ(TopLevelObjects(rows.out), 2) << rows.out;
  EXPECT_NE(rows.out.find("\"roverName\": \"R2\""), std::string::npos) << rows.out;
  EXPECT_NE(rows.out.find("\"deltaX\": 10.25"), std::string::npos) << rows.out;

  const Outcome none = RunGpsimport({"import", Fixture("station_only.txt"), "--station", "STAZ", "--format", "json"});
  ASSERT_TRUE(EndedWith(none, 0));
  EXPECT_EQ(TopLevelObjects(none.out), 0) << none.out;
}

TEST(e2eFormat, TableShowsTheStationAndEachRover) {
  const Outcome outcome = RunGpsimport({"import", kTwoRovers, "--station", "STAZ", "--format", "table"});
  ASSERT_TRUE(EndedWith(outcome, 0));
  EXPECT_NE(outcome.out.find("STAZ"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("\nR1 "), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("\nR2 "), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("10.2500"), std::string::npos) << outcome.out;
}

// A value too wide for its column keeps its magnitude in exponent form, and the cells beside it
// keep their places; a value that shows as zero shows no sign.
TEST(e2eFormat, TableKeepsEveryNumbersMagnitudeInItsColumn) {
  const Outcome outcome =
      RunGpsimport({"import", Fixture("overflowing_baseline.txt"), "--station", "STAZ", "--format", "table"});
  ASSERT_TRUE(EndedWith(outcome, 0));
  EXPECT_NE(outcome.out.find("Station STAZ  X -1.700000000000e+308  Y 850174.5000"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("     10.2500     -0.5000        0.0000      -10.2500       -0.5000    0.000   0.0\n"),
            std::string::npos)
      << outcome.out;
}

// ---------------------------------------------------------------------------------------------
// The grid database, read back with SQLite itself.

struct GridRow {
  std::string stationName;
  std::string roverName;
  double deltaX;
};

// The rows of the grid file at `path` in their order; none when the file or its table is
// missing, since an import that stores nothing need not create either.
std::vector<GridRow> GridRows(const fs::path& path) {
  std::vector<GridRow> rows;
  if (!fs::exists(path)) return rows;
  sqlite3* database = nullptr;
  if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(database);
    sqlite3_close(database);
    return rows;
  }
  sqlite3_stmt* query = nullptr;
  const char* sql = "SELECT stationName, roverName, deltaX FROM grid_rows ORDER BY id";
  if (sqlite3_prepare_v2(database, sql, -1, &query, nullptr) == SQLITE_OK) {
    while (sqlite3_step(query) == SQLITE_ROW) {
      const auto text = [query](int column) {
        const unsigned char* value = sqlite3_column_text(query, column);
        return value == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(value));
      };
      rows.push_back({text(0), text(1), sqlite3_column_double(query, 2)});
    }
  } else if (std::string(sqlite3_errmsg(database)).find("no such table") == std::string::npos) {
    ADD_FAILURE() << "cannot read " << path << ": " << sqlite3_errmsg(database);
  }
  sqlite3_finalize(query);
  sqlite3_close(database);
  return rows;
}

TEST(e2eGrid, KeepsTheRowsOfAnImport) {
  const fs::path grid = scratch::Path("grid.sqlite");
  ASSERT_TRUE(EndedWith(RunGpsimport({"import", kTwoRovers, "--station", "STAZ", "--grid", grid.string()}), 0));
  const std::vector<GridRow> rows = GridRows(grid);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].stationName, "STAZ");
  EXPECT_EQ(rows[0].roverName, "R1");
  EXPECT_EQ(rows[0].deltaX, 10.25);
  EXPECT_EQ(rows[1].stationName, "");
  EXPECT_EQ(rows[1].roverName, "R2");
  EXPECT_EQ(rows[1].deltaX, -11.25);
  fs::remove(grid);
}

// --max-pdop leaves out of the grid, the rows and the report every rover whose PDOP is above it
// or is none (missing, which reads 0, or beyond the doubles), says so in the notice and lists
// them in the report; the station's name, given in the first row alone, goes with the first kept.
TEST(e2eGrid, RoversAboveTheHighestPdopAreLeftOut) {
  const std::string file = Fixture("rovers_of_poor_pdop.txt");
  const struct {
    const char* highest;
    std::vector<std::string> kept;
    const char* notice;
    const char* report;
  } kCases[] = {
      {"4", {"R2", "R3", "R6"}, "gpsimport: 2 rows above PDOP 4.0 and 2 rows without a PDOP left out (--max-pdop)\n",
       "rovers above PDOP 4.0 or without a PDOP: R1 (5.2), R4 (\u221E), R5 (0.0), R7 (9.9)"},
      {"3.95", {"R2", "R6"}, "gpsimport: 3 rows above PDOP 3.95 and 2 rows without a PDOP left out (--max-pdop)\n",
       "rovers above PDOP 3.95 or without a PDOP: R1 (5.2), R3 (4.0), R4 (\u221E), R5 (0.0), R7 (9.9)"},
      {"99", {"R1", "R2", "R3", "R6", "R7"}, "gpsimport: 2 rows without a PDOP left out (--max-pdop)\n",
       "rovers above PDOP 99.0 or without a PDOP: R4 (\u221E), R5 (0.0)"},
  };
  // The check's notice comes first: the PDOP beyond the doubles and the one missing are warnings.
  const std::string checkNotice = "gpsimport: 8 lines: 1 station, 7 rovers, 0 passed over, 0 repeated names dropped, "
                                  "2 warnings; run `gpsimport check " + file + "` for the details\n";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.highest);
    const fs::path grid = scratch::Path("pdop.sqlite"), report = scratch::Path("pdop.html");
    const Outcome outcome = RunGpsimport({"import", file, "--station", "STAZ", "--max-pdop", c.highest, "--format",
                                          "csv", "--grid", grid.string(), "--report", report.string()});
    ASSERT_TRUE(EndedWith(outcome, 0));
    EXPECT_EQ(outcome.err, checkNotice + c.notice);
    Csv csv;
    ASSERT_TRUE(csv.Parse(outcome.out, kGridColumns));
    const std::vector<GridRow> rows = GridRows(grid);
    ASSERT_EQ(csv.RowCount(), c.kept.size());
    ASSERT_EQ(rows.size(), c.kept.size());
    for (std::size_t i = 0; i < c.kept.size(); ++i) {
      EXPECT_EQ(csv.Text(i, "roverName"), c.kept[i]);
      EXPECT_EQ(rows[i].roverName, c.kept[i]);
      EXPECT_EQ(csv.Text(i, "stationName"), i == 0 ? "STAZ" : "");
      EXPECT_EQ(rows[i].stationName, i == 0 ? "STAZ" : "");
    }
    std::ifstream html(report);
    const std::string reportText((std::istreambuf_iterator<char>(html)), std::istreambuf_iterator<char>());
    EXPECT_NE(reportText.find(c.report), std::string::npos) << reportText;
    fs::remove(grid);
    fs::remove(report);
  }
  // A highest PDOP that is none is refused in one sentence.
  for (const char* bad : {"", "x", "0", "-2", "4e1", "nan", "inf", "4,5"}) {
    SCOPED_TRACE(bad);
    const Outcome refused = RunGpsimport({"import", file, "--station", "STAZ", "--max-pdop", bad});
    ASSERT_TRUE(EndedWith(refused, 2));
    EXPECT_TRUE(refused.err.starts_with("gpsimport: --max-pdop: X is the highest PDOP kept, a positive number in "
                                        "decimals: ")) << refused.err;
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
  }
}

TEST(e2eGrid, TwoImportsAddUp) {
  const fs::path grid = scratch::Path("grid.sqlite");
  ASSERT_TRUE(EndedWith(RunGpsimport({"import", kTwoRovers, "--station", "STAZ", "--grid", grid.string()}), 0));
  ASSERT_TRUE(EndedWith(
      RunGpsimport({"import", Fixture("duplicate_names.txt"), "--station", "STAZ", "--grid", grid.string()}), 0));
  const std::vector<GridRow> rows = GridRows(grid);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1].roverName, "R2");
  // The second import's first row names its station again.
  EXPECT_EQ(rows[2].stationName, "STAZ");
  EXPECT_EQ(rows[2].roverName, "P7");
  EXPECT_EQ(rows[3].roverName, "Q");
  fs::remove(grid);
}

// A grid file is made for rows to keep: an import that keeps none leaves no new file, and an
// existing grid exactly as it was.
TEST(e2eGrid, AnImportThatKeepsNoRowLeavesNoFile) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> options;
    int status;
  };
  const Case cases[] = {
      // A preview shows its rows but never stores them.
      {"preview", kTwoRovers, {"--preview", "100", "--station", "STAZ"}, 0},
      {"cancel", kTwoRovers, {"--cancel", "--station", "STAZ"}, 1},
      {"unknown station", kTwoRovers, {"--station", "NOPE"}, 2},
      {"no rover", Fixture("station_only.txt"), {"--station", "STAZ"}, 0},
  };
  // Of another export: one of the same content would be refused before the dialog.
  const fs::path existing = scratch::Path("existing.sqlite");
  ASSERT_TRUE(EndedWith(RunGpsimport({"import", Fixture("carriage_return_line_ends.txt"), "--station", "STAZ", "--grid",
                                      existing.string()}),
                        0));
  const std::string before = ReadWhole(existing);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = scratch::Path("grid");
    fs::create_directory(folder);
    for (const fs::path& grid : {folder / "new.sqlite", existing}) {
      std::vector<std::string> args{"import", c.file, "--grid", grid.string()};
      args.insert(args.end(), c.options.begin(), c.options.end());
      EXPECT_TRUE(EndedWith(RunGpsimport(args), c.status));
    }
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(ReadWhole(existing), before);
  }
}

// The longest name a file in `folder` may have.
std::size_t LongestName(const fs::path& folder) {
  const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
  EXPECT_GT(longest, 0) << folder;
  return static_cast<std::size_t>(longest);
}

// A grid is the file of the name given, in the folder the program runs in: never read as a URI
// nor as a database in memory, which would keep the rows in another file or in none.
TEST(e2eGrid, AGridIsTheFileOfTheNameGiven) {
  const fs::path folder = scratch::Path("literal");
  fs::create_directory(folder);
  const std::string names[] = {"file:other.sqlite", ":memory:", "file:x?mode=memory", "file::memory:?cache=shared",
                               // its journal's name just as long as the folder takes
                               std::string(LongestName(folder) - std::strlen("-journal"), 'g')};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    fs::remove_all(folder);
    fs::create_directory(folder);
    const Outcome outcome = child::Run({"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", folder.string(), GPSIMPORT_BIN,
                                        "import", kTwoRovers, "--station", "STAZ", "--grid", name});
    ASSERT_TRUE(EndedWith(outcome, 0));
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(folder), {}), std::vector<fs::path>{folder / name});
    EXPECT_EQ(GridRows(folder / name).size(), 2u);
  }
}

// A grid path that cannot be used is refused before the plug-in reads the file or asks for the
// station: the sentence names the grid, not the station that no point bears.
TEST(e2eGrid, AnUnusablePathIsRefusedBeforeTheImport) {
  const fs::path folder = scratch::Path("unusable");
  fs::create_directory(folder);
  std::ofstream(folder / "notes.txt") << "not a database\n";
  // SQLite makes the journal, the grid's name and "-journal", only with the first row.
  const fs::path noRoomForTheJournal = folder / std::string(LongestName(folder) - std::strlen("-journal") + 1, 'g');
  const fs::path cases[] = {folder, folder / "missing" / "grid.sqlite", folder / "notes.txt",
                            folder / "notes.txt" / "grid.sqlite", noRoomForTheJournal};
  for (const fs::path& grid : cases) {
    SCOPED_TRACE(grid);
    const Outcome outcome = RunGpsimport({"import", kTwoRovers, "--station", "NOPE", "--grid", grid.string()});
    EXPECT_TRUE(EndedWith(outcome, 2));
    EXPECT_EQ(outcome.err.rfind("gpsimport: the grid database " + grid.string() + " cannot be used: ", 0), 0u)
        << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  }
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(folder), {}), std::vector<fs::path>{folder / "notes.txt"});
  EXPECT_EQ(ReadWhole(folder / "notes.txt"), "not a database\n");
}

// ---------------------------------------------------------------------------------------------
// The example export of a real survey, CRLF line ends.

TEST(e2eExample, CantiereNordGivesOneRowPerRover) {
  Csv csv;
  ASSERT_TRUE(ImportCsv(Example("cantiere_nord.txt"), {"--station", "BASE_NORD"}, csv));
  // 41 rover lines, point 0007 measured twice: 40 rovers besides the station.
  ASSERT_EQ(csv.RowCount(), 40u);
  std::set<std::string> names;
  std::size_t seven = csv.RowCount();
  for (std::size_t r = 0; r < csv.RowCount(); ++r) {
    const std::string name = csv.Text(r, "roverName");
    EXPECT_TRUE(names.insert(name).second) << "rover " << name << " twice";
    EXPECT_EQ(csv.Text(r, "stationName"), r == 0 ? "BASE_NORD" : "") << "row " << r;
    if (name == "7") seven = r;
  }
  EXPECT_EQ(csv.Text(0, "roverName"), "1");  // 0001, its leading zeros dropped
  EXPECT_TRUE(names.count("PT7"));
  EXPECT_EQ(csv.Text(2, "roverCode"), "SPIGOLO FABBR");  // no carriage return at its end
  EXPECT_EQ(csv.Text(0, "firstDate"), "16-05-2024");
  EXPECT_EQ(csv.Text(0, "firstTime"), "07:38");
  EXPECT_EQ(csv.Text(0, "lastDate"), "17-05-2024");
  EXPECT_EQ(csv.Text(0, "lastTime"), "08:33");
  // Point 7 keeps its first reading, taken at 08:23, not the one of 11:26.
  ASSERT_LT(seven, csv.RowCount());
  EXPECT_EQ(csv.Number(seven, "deltaX"), 4362826.4133 - 4364341.7178);
  EXPECT_EQ(csv.Number(seven, "roverPdop"), 1.8);
}

// ---------------------------------------------------------------------------------------------
// Texts that a terminal would take as commands, or lay out out of order, in messages and in the
// table: shown visibly, never sent raw.

struct HostileName {
  const char* what;
  std::string bytes, shown;
};

const HostileName kHostileNames[] = {
    {"an escape sequence", "E\x1b[2J", "E\\x1b[2J"},
    {"a bell", "BEL\x07", "BEL\\x07"},
    {"the C1 CSI as a Latin-1 byte", "C\x9b" "2J", "C\\x9b2J"},
    {"the C1 CSI in UTF-8", "U\xc2\x9b" "2J", "U\\u009b2J"},
    {"a right-to-left override", "R\xe2\x80\xae" "ABC", "R\\u202eABC"},
    {"a line separator", "L\xe2\x80\xa8" "X", "L\\u2028X"},
};

// An export of a station STAZ and a rover for each hostile name, a metre apart.
std::string HostileExport() {
  const fs::path path = scratch::Path("hostile_names.txt");
  std::ofstream out(path, std::ios::binary);
  out << "|IRE\\STAZ |HR \\1.500|WGX\\4364341.75|WGY\\ 850174.50|WGZ\\4557802.25|EHT\\  251.3720|DAS\\20240516|ORS\\07:38|\n";
  for (const HostileName& name : kHostileNames) {
    out << "|IRO\\" << name.bytes
        << " |HR \\1.500|WGX\\4364342.75|WGY\\ 850174.50|WGZ\\4557802.25|EHT\\  251.3720|DAS\\20240516|ORS\\07:38|\n";
  }
  return path.string();
}

// Printable ASCII and line ends alone: every name above shows in those.
testing::AssertionResult OnlyPrintableAscii(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte != '\n' && (byte < 0x20 || byte >= 0x7f)) {
      return testing::AssertionFailure() << "byte " << unsigned(byte) << " at " << i << " in\n" << text;
    }
  }
  return testing::AssertionSuccess();
}

TEST(e2eHostileNames, TheMissingStationsMessageShowsThePointsRead) {
  const std::string file = HostileExport();
  const struct {
    const char* what;
    std::vector<std::string> extra;
    std::string read;  // what the message says was read
  } kCases[] = {
      {"the whole file", {}, "in " + file},
      {"a preview", {"--preview", "100"}, "in the first 100 lines of " + file},
  };
  // The station typed holds them too: it is quoted in the same sentence.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args{"import", file, "--station", "NO\x1b]0;T\x07\xe2\x80\xae"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const Outcome outcome = RunGpsimport(args);
    ASSERT_TRUE(EndedWith(outcome, 2));
    EXPECT_TRUE(OnlyPrintableAscii(outcome.err));
    const std::string message = outcome.err.substr(outcome.err.rfind("gpsimport: no point named"));
    std::string names = "STAZ";
    for (const HostileName& name : kHostileNames) names += ", " + name.shown;
    EXPECT_EQ(message, "gpsimport: no point named \"NO\\x1b]0;T\\x07\\u202e\" " + c.read + "; the points read are " +
                           names + " (7 in all)\n");
  }
}

// Each row's columns stand where the heading's do, an escape counted as the characters it shows.
TEST(e2eHostileNames, TheTableShowsThemVisiblyInItsColumns) {
  const Outcome outcome = RunGpsimport({"import", HostileExport(), "--station", "STAZ", "--format", "table"});
  ASSERT_TRUE(EndedWith(outcome, 0));
  EXPECT_TRUE(OnlyPrintableAscii(outcome.out));
  std::istringstream lines(outcome.out);
  std::string head, range, blank, columns;
  std::getline(lines, head), std::getline(lines, range), std::getline(lines, blank), std::getline(lines, columns);
  for (const HostileName& name : kHostileNames) {
    SCOPED_TRACE(name.what);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line.rfind(name.shown + " ", 0), 0u) << line;
    EXPECT_EQ(line.size(), columns.size()) << line;
  }
}

// ---------------------------------------------------------------------------------------------
// An export without one valid stamp: every output that shows the time range says there is none,
// the rows keep the range's texts as the host record carries them.

TEST(e2eNoValidStamp, SaidWhereTheRangeIsShown) {
  const std::string noDates = Fixture("no_dates.txt");
  const std::string kSaid = "no valid date and time in the export";
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* file;  // the output read, named FILE among the arguments, when not the standard output
    std::string has;
    bool boundsShown;  // the start values stay, as in the rows
  } kCases[] = {
      {"table", {"--format", "table"}, nullptr, "\nMeasured: " + kSaid + "\n", false},
      {"GeoJSON", {"--format", "geojson"}, nullptr, "\"timeRange\": \"" + kSaid + "\"", false},
      {"KML", {"--format", "kml"}, nullptr, "<SimpleData name=\"timeRange\">" + kSaid + "</SimpleData>", false},
      {"report", {"--format", "csv", "--report", "FILE"}, "report.html", kSaid, false},
      {"plan", {"--format", "csv", "--plot", "FILE"}, "plan.svg", kSaid, false},
      {"CSV", {"--format", "csv"}, nullptr, "31-12-2099,23:59,01-01-1970,00:00", true},
      {"JSON", {"--format", "json"}, nullptr, "\"firstDate\": \"31-12-2099\"", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const fs::path document = scratch::Path(c.file ? c.file : c.what);
    std::vector<std::string> args{"import", noDates, "--station", "STAZ"};
    for (const std::string& arg : c.args) args.push_back(arg == "FILE" ? document.string() : arg);
    const Outcome outcome = RunGpsimport(args);
    ASSERT_TRUE(EndedWith(outcome, 0));
    const std::string text = c.file ? ReadWhole(document) : outcome.out;
    EXPECT_NE(text.find(c.has), std::string::npos) << text;
    EXPECT_EQ(text.find("2099") != std::string::npos, c.boundsShown) << text;
  }
}

}  // namespace

