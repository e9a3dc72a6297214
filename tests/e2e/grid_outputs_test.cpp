// The drawing, the report and the import's notice in a national grid and above the geoid, end to
// end: read by ezdxf and GDAL, held against `--format points` of the same import and against pyproj.
#include <GeographicLib/LocalCartesian.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "csv_records.hpp"
#include "grid_sites.hpp"

namespace {

namespace fs = std::filesystem;
using child::EndedWith;
using child::Outcome;
using namespace grid_sites;

// Where ours and PROJ's programs must agree: a millimetre in the grid and in height.
constexpr double kMetres = 1e-3;
// What the notice and the drawing say where PROJ finds no operation: a CRS of Mars, which PROJ
// will not reach from the earth's.
constexpr const char* kMars = "IAU_2015:49910";
constexpr const char* kMarsNamed = "IAU_2015:49910 (Mars (2015) - Sphere / Ocentric / Equirectangular, clon = 0)";
constexpr const char* kNoOperation =
    ": PROJ finds no operation to it from WGS84 where the station lies; no point has an easting or northing";

std::string Fixture(const std::string& name) { return std::string(FIXTURES_DIR) + "/" + name; }

Outcome RunGpsimport(std::vector<std::string> args) {
  args.insert(args.begin(), GPSIMPORT_BIN);
  return child::Run(args);
}

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The drawing as ezdxf reads it (Debian's python3: the first on PATH may lack ezdxf).
nlohmann::json ReadDxf(const fs::path& file) {
  const Outcome read = child::Run({DEBIAN_PYTHON3, DXF_READ, file.string()});
  EXPECT_TRUE(EndedWith(read, 0)) << read.err;
  return nlohmann::json::parse(read.out);
}

std::vector<nlohmann::json> OfType(const nlohmann::json& drawing, const char* type) {
  std::vector<nlohmann::json> found;
  for (const nlohmann::json& e : drawing["entities"]) {
    if (e["type"] == type) found.push_back(e);
  }
  return found;
}

// The points GDAL reads in the drawing, the labels (features with a text) left out.
std::vector<std::vector<double>> OgrPoints(const fs::path& file) {
  const Outcome outcome = child::Run({OGRINFO, "-ro", "-al", file.string()});
  EXPECT_TRUE(EndedWith(outcome, 0));
  std::vector<std::vector<double>> points;
  std::optional<std::vector<double>> at;
  bool labelled = false;
  auto keep = [&] {
    if (at && !labelled) points.push_back(*at);
    at.reset();
    labelled = false;
  };
  std::istringstream lines(outcome.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("OGRFeature(")) keep();
    if (line.starts_with("  Text (String) = ")) labelled = true;
    if (line.starts_with("  POINT Z (")) {
      std::istringstream numbers(line.substr(line.find('(') + 1));
      at.emplace(3);
      numbers >> (*at)[0] >> (*at)[1] >> (*at)[2];
    }
  }
  keep();
  return points;
}

struct GridCase {
  Site site;
  std::optional<std::string> crs;
  bool geoid;
};

void PrintTo(const GridCase& c, std::ostream* out) {
  *out << c.site.name << " in " << c.crs.value_or("the local horizon") << (c.geoid ? " above the geoid" : "");
}

class e2eGridOutputs : public testing::TestWithParam<GridCase> {};

// Each point at its ground mark (the rovers' baselines end at their phase centres here, which a
// drawing's heights must not take for the ground's): where `--format points` and pyproj put it,
// or east and north of the station in its horizon without a CRS; its z the orthometric height
// above the geoid, or the ellipsoidal height. The note says
// which; the report gives the same numbers as the points.
TEST_P(e2eGridOutputs, TheDrawingAndTheReportAtThePointsOfTheSameImport) {
  const GridCase& c = GetParam();
  const std::vector<Mark> marks = SurveyAt(c.site);
  const fs::path file = ExportOf(marks), drawing = scratch::Path("grid.dxf"), report = scratch::Path("grid.html");
  std::vector<std::string> options{"import", file.string(), "--station", "STAZ", "--reference", "phase"};
  if (c.crs) options.insert(options.end(), {"--crs", *c.crs});
  if (c.geoid) options.insert(options.end(), {"--geoid", kGeoid});
  std::vector<std::string> asPoints = options, asDrawing = options;
  asPoints.insert(asPoints.end(), {"--format", "points"});
  asDrawing.insert(asDrawing.end(), {"--format", "dxf", "--report", report.string()});
  const Outcome points = RunGpsimport(asPoints), drawn = RunGpsimport(asDrawing);
  ASSERT_TRUE(EndedWith(points, 0));
  ASSERT_TRUE(EndedWith(drawn, 0));
  std::ofstream(drawing, std::ios::binary) << drawn.out;
  Csv csv;
  ASSERT_TRUE(csv.Parse(points.out, 6 + (c.crs ? 2 : 0) + (c.geoid ? 2 : 0)));
  ASSERT_EQ(csv.RowCount(), marks.size());
  const auto pyproj = c.crs ? PyprojGrid(marks, *c.crs) : std::vector<std::vector<double>>{};
  const std::vector<double> undulations = c.geoid ? CctUndulations(marks) : std::vector<double>{};
  const GeographicLib::LocalCartesian horizon(marks[0].latitude, marks[0].longitude, marks[0].height);

  const nlohmann::json read = ReadDxf(drawing);
  EXPECT_EQ(read["problems"], nlohmann::json::array());
  const std::vector<nlohmann::json> drawnPoints = OfType(read, "POINT"), lines = OfType(read, "LINE");
  const std::vector<std::vector<double>> ogr = OgrPoints(drawing);
  ASSERT_EQ(drawnPoints.size(), marks.size());
  ASSERT_EQ(ogr.size(), marks.size());
  ASSERT_EQ(lines.size(), marks.size() - 1);
  const std::string html = FileText(report);
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const Mark& m = marks[i];
    SCOPED_TRACE(m.name);
    double x, y, up;
    horizon.Forward(m.latitude, m.longitude, m.height, x, y, up);
    double z = m.height;
    if (c.crs) {
      x = csv.Number(i, "easting"), y = csv.Number(i, "northing");
      EXPECT_NEAR(x, pyproj[i][0], kMetres);
      EXPECT_NEAR(y, pyproj[i][1], kMetres);
      EXPECT_NE(html.find(">" + csv.Text(i, "easting") + "<"), std::string::npos);
      EXPECT_NE(html.find(">" + csv.Text(i, "northing") + "<"), std::string::npos);
    }
    if (c.geoid) {
      z = csv.Number(i, "orthometricHeight");
      EXPECT_NEAR(z, m.height - undulations[i], kMetres);
      EXPECT_NE(html.find(">" + csv.Text(i, "orthometricHeight") + "<"), std::string::npos);
      EXPECT_NE(html.find(">" + csv.Text(i, "geoidUndulation") + "<"), std::string::npos);
    }
    const std::vector<double> expected{x, y, z};
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(drawnPoints[i]["at"][axis], expected[axis], kMetres);
      EXPECT_NEAR(ogr[i][axis], expected[axis], kMetres);
      if (i > 0) {
        EXPECT_NEAR(lines[i - 1]["from"][axis], drawnPoints[0]["at"][axis], kMetres);
        EXPECT_NEAR(lines[i - 1]["to"][axis], drawnPoints[i]["at"][axis], kMetres);
      }
    }
  }

  // The note tells what x, y and z are; the report and the notice which operation PROJ chose.
  std::string note;
  for (const nlohmann::json& text : OfType(read, "TEXT")) {
    if (text["layer"] == "NOTES") note = text["text"];
  }
  const std::string xy = c.crs ? "x easting, y northing of each ground mark in " + *c.crs + " ("
                               : "x east, y north of each ground mark: metres from the station STAZ in its local horizon";
  const std::string z = c.geoid ? std::string("z: orthometric height in metres, above the geoid of the grid ") + kGeoid
                                : "z: ellipsoidal height (WGS84) in metres, not above sea level";
  EXPECT_TRUE(note.starts_with(xy)) << note;
  EXPECT_TRUE(note.ends_with(z)) << note;
  if (c.crs) {
    const std::size_t end = note.find("; z: ");
    ASSERT_NE(end, std::string::npos);
    const std::string statement = note.substr(xy.size() - c.crs->size() - 2, end - (xy.size() - c.crs->size() - 2));
    EXPECT_NE(statement.find(") by "), std::string::npos) << statement;
    EXPECT_NE(statement.find(", accuracy "), std::string::npos) << statement;
    EXPECT_EQ(drawn.err, "gpsimport: coordinates: " + statement + "\n");
    EXPECT_NE(html.find("<td>" + statement + "</td>"), std::string::npos) << statement;
  } else {
    EXPECT_EQ(drawn.err, "");
  }
  // The ground marks' own table comes with their grid coordinates or heights above the geoid.
  EXPECT_EQ(html.find("<table class=\"marks\">") != std::string::npos, c.crs || c.geoid);
}

const GridCase kGridCases[] = {
    {{"Trentino", 45.9013, 11.0232, 251.4}, "EPSG:6707", true},
    {{"Trentino", 45.9013, 11.0232, 251.4}, "EPSG:32632", false},
    {{"Rome", 41.9, 12.5, 40}, std::nullopt, true},
    {{"Rome", 41.9, 12.5, 40}, std::nullopt, false},
};

INSTANTIATE_TEST_SUITE_P(Sites, e2eGridOutputs, testing::ValuesIn(kGridCases),
                         [](const testing::TestParamInfo<GridCase>& info) {
                           return TestName(std::string(info.param.site.name) + "_" +
                                           info.param.crs.value_or("local") + (info.param.geoid ? "_geoid" : ""));
                         });

// The operation is told once after an import with --crs, and only then: not without rows kept,
// not for a geoid alone. Where PROJ finds none the import is kept (its points without easting
// and northing, as any point beyond the projection's reach) and the notice says so.
TEST(e2eGridNotice, TellsTheOperationOrThatThereIsNone) {
  struct Told {
    std::vector<std::string> options;
    int exit;
    std::string err;
  };
  const Told cases[] = {
      {{}, 0, ""},
      {{"--geoid", kGeoid}, 0, ""},
      {{"--crs", "EPSG:6707"},
       0,
       "gpsimport: coordinates: EPSG:6707 (RDN2008 / UTM zone 32N (N-E)) by Conversion from WGS 84 (geocentric) to "
       "WGS 84 (geog2D) + Inverse of RDN2008 to WGS 84 (1) + UTM zone 32N, accuracy 1 m; its datum shift is null, "
       "which may hide about half a metre\n"},
      {{"--crs", "EPSG:32632", "--preview", "1"},
       0,
       "gpsimport: preview: read 1 of the 3 lines of " + Fixture("station_and_two_rovers.txt") +
           "; 0 rows shown, nothing stored\n"},
      {{"--crs", "EPSG:32632", "--preview", "2"},
       0,
       "gpsimport: coordinates: EPSG:32632 (WGS 84 / UTM zone 32N) by Conversion from WGS 84 (geocentric) to WGS 84 "
       "(geog2D) + UTM zone 32N, accuracy 0 m\ngpsimport: preview: read 2 of the 3 lines of " +
           Fixture("station_and_two_rovers.txt") + "; 1 row shown, nothing stored\n"},
      {{"--crs", "EPSG:6707", "--cancel"}, 1, "gpsimport: nothing imported: the dialog was answered with Annulla (--cancel)\n"},
      {{"--crs", kMars}, 0, std::string("gpsimport: coordinates: ") + kMarsNamed + kNoOperation + "\n"},
  };
  for (const Told& c : cases) {
    std::vector<std::string> args{"import", Fixture("station_and_two_rovers.txt"), "--station", "STAZ"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(testing::PrintToString(c.options));
    const Outcome outcome = RunGpsimport(args);
    EXPECT_TRUE(EndedWith(outcome, c.exit));
    EXPECT_EQ(outcome.err, c.err);
  }
}

// Where PROJ finds no operation, no point is drawn at a made-up place: the note says why and
// names each point, the points have empty fields and the report's cells say none.
TEST(e2eGridNotice, NoOperationDrawsNoPointAndSaysWhy) {
  const fs::path drawing = scratch::Path("mars.dxf"), report = scratch::Path("mars.html");
  const std::vector<std::string> import{"import", Fixture("station_and_two_rovers.txt"), "--station", "STAZ",
                                        "--crs", kMars};
  std::vector<std::string> asDrawing = import, asPoints = import;
  asDrawing.insert(asDrawing.end(), {"--format", "dxf", "--report", report.string()});
  asPoints.insert(asPoints.end(), {"--format", "points"});
  const Outcome drawn = RunGpsimport(asDrawing), points = RunGpsimport(asPoints);
  ASSERT_TRUE(EndedWith(drawn, 0));
  ASSERT_TRUE(EndedWith(points, 0));
  std::ofstream(drawing, std::ios::binary) << drawn.out;
  const nlohmann::json read = ReadDxf(drawing);
  EXPECT_EQ(read["problems"], nlohmann::json::array());
  EXPECT_TRUE(OfType(read, "POINT").empty());
  EXPECT_TRUE(OfType(read, "LINE").empty());
  std::vector<std::string> notes;
  for (const nlohmann::json& text : OfType(read, "TEXT")) notes.push_back(text["text"]);
  EXPECT_EQ(notes, (std::vector<std::string>{
                       std::string("x easting, y northing of each ground mark in ") + kMarsNamed + kNoOperation +
                           "; z: ellipsoidal height (WGS84) in metres, not above sea level",
                       "not drawn, PROJ gives it no easting and northing: STAZ",
                       "not drawn, PROJ gives it no easting and northing: R1",
                       "not drawn, PROJ gives it no easting and northing: R2"}));
  Csv csv;
  ASSERT_TRUE(csv.Parse(points.out, 8));
  for (std::size_t i = 0; i < csv.RowCount(); ++i) {
    EXPECT_EQ(csv.Text(i, "easting"), "");
    EXPECT_EQ(csv.Text(i, "northing"), "");
  }
  const std::string html = FileText(report);
  EXPECT_NE(html.find(std::string(kMarsNamed) + kNoOperation), std::string::npos);
  EXPECT_EQ(html.find("nan"), std::string::npos);
  EXPECT_NE(html.find("<td class=\"number\">none</td>"), std::string::npos);
}

}  // namespace
