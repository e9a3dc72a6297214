// `--format points` end to end: every ground mark in a national grid and above the geoid, judged
// against PROJ's own programs (pyproj, cct) and GeographicLib, at sites where grids go wrong; and
// `--format landxml`, the same points read back from the document by Python's XML parser.
#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/LocalCartesian.hpp>
#include <GeographicLib/UTMUPS.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "csv_records.hpp"
#include "grid_sites.hpp"
#include "shown_text.hpp"

namespace {

namespace fs = std::filesystem;
using child::EndedWith;
using child::Outcome;
using namespace grid_sites;

// Where ours and PROJ's programs must agree: a millimetre in the grid and in height.
constexpr double kMetres = 1e-3;
// Degrees and ellipsoidal heights against GeographicLib, as printed (10 and 4 decimals) and
// on the product's ellipsoid, whose heights differ from WGS84's by 0.05 mm at most.
constexpr double kDegrees = 1e-9, kHeight = 2e-4;

std::string Fixture(const std::string& name) { return std::string(FIXTURES_DIR) + "/" + name; }

Outcome RunGpsimport(std::vector<std::string> args) {
  args.insert(args.begin(), GPSIMPORT_BIN);
  return child::Run(args);
}

struct GridCase {
  Site site;
  const char* crs;
  std::optional<int> utmZone;  // a plain UTM zone of WGS84, which GeographicLib projects too
};

void PrintTo(const GridCase& c, std::ostream* out) { *out << c.site.name << " in " << c.crs; }

class e2ePoints : public testing::TestWithParam<GridCase> {};

TEST_P(e2ePoints, EachGroundMarkAsPROJAndGeographicLibPlaceIt) {
  const GridCase& c = GetParam();
  const std::vector<Mark> marks = SurveyAt(c.site);
  const fs::path file = ExportOf(marks);
  const auto grid = PyprojGrid(marks, c.crs);
  const std::vector<double> undulations = CctUndulations(marks);
  ASSERT_EQ(grid.size(), marks.size());
  ASSERT_EQ(undulations.size(), marks.size());
  // The rovers' ground marks, whichever end their deltas have.
  for (const char* reference : {"ground", "phase"}) {
    SCOPED_TRACE(reference);
    const Outcome outcome = RunGpsimport({"import", file.string(), "--station", "STAZ", "--reference", reference,
                                          "--format", "points", "--crs", c.crs, "--geoid", kGeoid});
    ASSERT_TRUE(EndedWith(outcome, 0));
    Csv csv;
    ASSERT_TRUE(csv.Parse(outcome.out, 10));
    ASSERT_EQ(csv.RowCount(), marks.size());
    for (std::size_t i = 0; i < marks.size(); ++i) {
      const Mark& m = marks[i];
      SCOPED_TRACE(m.name);
      EXPECT_EQ(csv.Text(i, "name"), m.name);
      EXPECT_EQ(csv.Text(i, "role"), i == 0 ? "station" : "rover");
      if (i > 0) {
        EXPECT_EQ(csv.Text(i, "code"), m.code);
      }
      EXPECT_NEAR(csv.Number(i, "latitude"), m.latitude, kDegrees);
      EXPECT_NEAR(csv.Number(i, "longitude"), m.longitude, kDegrees);
      EXPECT_NEAR(csv.Number(i, "ellipsoidalHeight"), m.height, kHeight);
      ASSERT_EQ(grid[i].size(), 2u);
      EXPECT_NEAR(csv.Number(i, "easting"), grid[i][0], kMetres);
      EXPECT_NEAR(csv.Number(i, "northing"), grid[i][1], kMetres);
      if (c.utmZone) {
        int zone;
        bool north;
        double easting, northing;
        GeographicLib::UTMUPS::Forward(m.latitude, m.longitude, zone, north, easting, northing, *c.utmZone);
        EXPECT_NEAR(csv.Number(i, "easting"), easting, kMetres);
        EXPECT_NEAR(csv.Number(i, "northing"), northing, kMetres);
      }
      EXPECT_NEAR(csv.Number(i, "geoidUndulation"), undulations[i], kMetres);
      EXPECT_NEAR(csv.Number(i, "orthometricHeight"), m.height - undulations[i], kMetres);
    }
  }
}

const GridCase kGridCases[] = {
    {{"Trentino", 45.9013, 11.0232, 251.4}, "EPSG:32632", 32},
    {{"Trentino", 45.9013, 11.0232, 251.4}, "EPSG:6707", std::nullopt},
    {{"Rome", 41.9, 12.5, 40}, "EPSG:32633", 33},
    {{"Rome", 41.9, 12.5, 40}, "EPSG:6708", std::nullopt},
    {{"the dateline", 51.95, 179.995, 20}, "EPSG:32660", 60},
    {{"Svalbard", 79.0, 15.0, 30}, "EPSG:32633", 33},
};

INSTANTIATE_TEST_SUITE_P(Sites, e2ePoints, testing::ValuesIn(kGridCases),
                         [](const testing::TestParamInfo<GridCase>& info) {
                           return TestName(std::string(info.param.site.name) + "_" + info.param.crs);
                         });

// Without --crs and --geoid, the marks alone; with one of them, its columns alone.
TEST(e2ePointsColumns, FollowTheOptionsGiven) {
  struct ColumnsCase {
    std::vector<std::string> options;
    std::string header;
  };
  const std::string base = "name,role,code,latitude,longitude,ellipsoidalHeight";
  const ColumnsCase cases[] = {
      {{}, base},
      {{"--crs", "EPSG:32632"}, base + ",easting,northing"},
      {{"--geoid", kGeoid}, base + ",geoidUndulation,orthometricHeight"},
  };
  for (const ColumnsCase& c : cases) {
    std::vector<std::string> args{"import", Fixture("station_and_two_rovers.txt"), "--station", "STAZ", "--format",
                                  "points"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Outcome outcome = RunGpsimport(args);
    ASSERT_TRUE(EndedWith(outcome, 0));
    EXPECT_EQ(outcome.out.substr(0, outcome.out.find('\n')), c.header);
  }
}

// A CRS or a grid that cannot serve: one sentence on stderr, exit 2, nothing printed or written.
TEST(e2ePointsRefused, ACrsOrGridThatCannotServe) {
  struct Refused {
    std::vector<std::string> options;
    std::string told;
  };
  const Refused cases[] = {
      {{"--crs", "EPSG:99999"}, "--crs EPSG:99999: PROJ knows no such coordinate reference system"},
      {{"--crs", "EPSG:4326"}, "--crs EPSG:4326 (WGS 84) is not a projected CRS"},
      {{"--crs", "EPSG:2225"}, "--crs EPSG:2225 (NAD83 / California zone 1 (ftUS)) is in US survey foot, not in metres"},
      {{"--crs", "Amersfoort"}, "--crs Amersfoort: a CRS is named by its authority and code, as EPSG:6707"},
      {{"--geoid", scratch::Path("missing.gtx").string()}, "PROJ cannot open it as a vertical grid"},
      {{"--geoid", Fixture("station_and_two_rovers.txt")}, "PROJ cannot open it as a vertical grid"},
      // PROJ would take these for a list of grids, the second optional: a missing grid read as N = 0.
      {{"--geoid", "@missing.gtx"}, "a comma or a leading @"},
      {{"--geoid", std::string(kGeoid) + ",@missing.gtx"}, "a comma or a leading @"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.told);
    const fs::path plan = scratch::Path("plan.svg");
    std::vector<std::string> args{"import", Fixture("station_and_two_rovers.txt"), "--station", "STAZ", "--format",
                                  "points", "--plot", plan.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Outcome outcome = RunGpsimport(args);
    ASSERT_TRUE(EndedWith(outcome, 2));
    EXPECT_EQ(outcome.out, "");
    EXPECT_FALSE(fs::exists(plan));
    EXPECT_NE(outcome.err.find(c.told), std::string::npos) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  }
  EXPECT_FALSE(fs::exists(scratch::Path("missing.gtx")));
}

// Names and codes that break CSV or a terminal: each field as `--format csv` gives it, by the
// one rule for texts, and every record whole.
TEST(e2ePointsHostileNames, ShownAndQuotedAsInTheCsv) {
  struct Hostile {
    const char *fixture, *station;
  };
  const Hostile cases[] = {{"markup_names.txt", "STAZ"},
                           {"markup_quotes_and_controls.txt", "A&B<C>\"D'E,F"},
                           {"latin1_names.txt", "CITT\xC0"}};
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string file = Fixture(c.fixture);
    const Outcome rows = RunGpsimport({"import", file, "--station", c.station, "--format", "csv"});
    const Outcome points = RunGpsimport({"import", file, "--station", c.station, "--format", "points"});
    ASSERT_TRUE(EndedWith(rows, 0));
    ASSERT_TRUE(EndedWith(points, 0));
    Csv csv, listed;
    ASSERT_TRUE(csv.Parse(rows.out, 29));
    ASSERT_TRUE(listed.Parse(points.out, 6));
    ASSERT_EQ(listed.RowCount(), csv.RowCount() + 1);
    EXPECT_EQ(listed.Text(0, "name"), csv.Text(0, "stationName"));
    EXPECT_EQ(listed.Text(0, "code"), csv.Text(0, "stationCode"));
    for (std::size_t r = 0; r < csv.RowCount(); ++r) {
      EXPECT_EQ(listed.Text(r + 1, "name"), csv.Text(r, "roverName"));
      EXPECT_EQ(listed.Text(r + 1, "code"), csv.Text(r, "roverCode"));
    }
  }
}

}  // namespace

namespace {

// The document as a LandXML reader takes it: well-formed for xmllint, then read by Python's
// ElementTree (expat) by its namespace, each CgPoint with its attributes and its text ("at"), and
// the points it says it left out. Debian's python3, as for pyproj.
nlohmann::json ReadLandXml(const std::string& document) {
  const fs::path file = scratch::Path("points.xml");
  std::ofstream(file, std::ios::binary) << document;
  EXPECT_TRUE(EndedWith(child::Run({XMLLINT, "--noout", file.string()}), 0));
  const char* script =
      "import sys, json, xml.etree.ElementTree as ET\n"
      "ns = {'lx': 'http://www.landxml.org/schema/LandXML-1.2'}\n"
      "root = ET.parse(sys.argv[1]).getroot()\n"
      "attributes = lambda path: [e.attrib for e in root.findall(path, ns)]\n"
      "print(json.dumps({'version': root.get('version'), 'metric': attributes('lx:Units/lx:Metric'),\n"
      "  'crs': attributes('lx:CoordinateSystem'),\n"
      "  'points': [dict(p.attrib, at=p.text) for p in root.findall('lx:CgPoints/lx:CgPoint', ns)],\n"
      "  'leftOut': attributes(\"lx:CgPoints/lx:Feature[@name='pointsLeftOut']/lx:Property\"),\n"
      "  'renamed': attributes(\"lx:CgPoints/lx:Feature[@name='pointsRenamed']/lx:Property\")}))\n";
  const Outcome read = child::Run({DEBIAN_PYTHON3, "-c", script, file.string()});
  EXPECT_TRUE(EndedWith(read, 0)) << read.err;
  return nlohmann::json::parse(read.out, nullptr, false);
}

// Each point of `--format points` in the document, in its order: its name as XML shows it, or,
// where an earlier point shows the same, that name numbered and listed as renamed; its code, its
// role, and its northing, easting and elevation as the points output prints them. A point
// without northing and easting, or without the elevation asked, is left out and listed so.
// Gives the names the document lists as left out.
std::vector<std::string> ExpectTheSamePoints(const Csv& points, const nlohmann::json& landxml, bool aboveGeoid) {
  std::set<std::string> names, renamed, leftOut;
  for (const auto& p : landxml["renamed"]) renamed.insert(p["label"].get<std::string>());
  std::vector<std::string> leftOutInOrder;
  for (const auto& p : landxml["leftOut"]) leftOutInOrder.push_back(p["label"].get<std::string>());
  leftOut.insert(leftOutInOrder.begin(), leftOutInOrder.end());
  const nlohmann::json& written = landxml["points"];
  std::size_t next = 0;
  for (std::size_t i = 0; i < points.RowCount(); ++i) {
    const std::string shown = MarkupText(points.Text(i, "name"));
    SCOPED_TRACE(shown);
    const std::string elevation = points.Text(i, aboveGeoid ? "orthometricHeight" : "ellipsoidalHeight");
    if (points.Text(i, "easting").empty() || elevation.empty()) {
      EXPECT_TRUE(leftOut.contains(shown)) << "not said to be left out";
      continue;
    }
    if (next == written.size()) {
      ADD_FAILURE() << "not in the document";
      break;
    }
    const nlohmann::json& p = written[next++];
    const std::string name = p.value("name", "");
    if (name != shown) {
      EXPECT_TRUE(name.starts_with(shown + " (")) << name;
      EXPECT_TRUE(renamed.contains(name)) << name << " not said to be renamed";
    }
    EXPECT_TRUE(names.insert(name).second) << "a name written twice: " << name;
    EXPECT_EQ(p.value("code", ""), MarkupText(points.Text(i, "code")));
    EXPECT_EQ(p.value("desc", ""), points.Text(i, "role"));
    EXPECT_EQ(p.value("at", ""), points.Text(i, "northing") + " " + points.Text(i, "easting") + " " + elevation);
  }
  EXPECT_EQ(next, written.size());
  return leftOutInOrder;
}

// The import with `options` as points and as LandXML, the one read back against the other.
struct LandXmlRun {
  Csv points;
  nlohmann::json landxml;
};

LandXmlRun RunBoth(std::vector<std::string> args) {
  LandXmlRun run;
  args.insert(args.end(), {"--format", "points"});
  const Outcome points = RunGpsimport(args);
  args.back() = "landxml";
  const Outcome landxml = RunGpsimport(args);
  EXPECT_TRUE(EndedWith(points, 0));
  EXPECT_TRUE(EndedWith(landxml, 0));
  // The marks' six, easting and northing, and the geoid's two where asked.
  const bool geoid = std::find(args.begin(), args.end(), "--geoid") != args.end();
  const std::size_t columns = geoid ? 10 : 8;
  EXPECT_TRUE(run.points.Parse(points.out, columns));
  run.landxml = ReadLandXml(landxml.out);
  return run;
}

// Every point of `--format points` in the document, in the CRS asked, its elevation above the
// geoid where one is given, else above the ellipsoid as the document says; where the projection
// cannot reach a point (the equator 81 degrees from UTM zone 32's meridian, where PROJ stops) it
// is left out, named, never written as a zero.
TEST(e2eLandXml, ThePointsOfThePointsOutputInTheGridAsked) {
  const struct {
    Site site;
    std::string crs, epsgCode;
    bool geoid;
    std::vector<std::string> leftOut;
  } kCases[] = {
      {{"Trentino", 45.9013, 11.0232, 251.4}, "EPSG:6707", "6707", true, {}},
      {{"Rome", 41.9, 12.5, 40}, "EPSG:32633", "32633", false, {}},
      {{"the dateline", 51.95, 179.995, 20}, "EPSG:32660", "32660", true, {}},
      // R1, 800 m east of the station, lies past 90 degrees east, where PROJ gives nothing.
      {{"the equator", 0.0, 89.995, 10}, "EPSG:32632", "32632", true, {"R1"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.site.name);
    const fs::path file = ExportOf(SurveyAt(c.site));
    std::vector<std::string> args{"import", file.string(), "--station", "STAZ", "--crs", c.crs};
    if (c.geoid) args.insert(args.end(), {"--geoid", kGeoid});
    const LandXmlRun run = RunBoth(args);
    const nlohmann::json& landxml = run.landxml;
    ASSERT_TRUE(landxml.is_object());
    EXPECT_EQ(landxml["version"], "1.2");
    ASSERT_EQ(landxml["metric"].size(), 1u);
    for (const char* unit : {"linearUnit", "areaUnit", "volumeUnit", "temperatureUnit", "pressureUnit"}) {
      EXPECT_TRUE(landxml["metric"][0].contains(unit)) << unit;
    }
    EXPECT_EQ(landxml["metric"][0]["linearUnit"], "meter");
    ASSERT_EQ(landxml["crs"].size(), 1u);
    EXPECT_EQ(landxml["crs"][0]["epsgCode"], c.epsgCode);
    EXPECT_EQ(landxml["crs"][0]["verticalDatum"], c.geoid ? "egm96_15.gtx" : "WGS84 ellipsoid");
    EXPECT_EQ(ExpectTheSamePoints(run.points, landxml, c.geoid), c.leftOut);
  }
}

// Without --crs the points have no grid to be in: one sentence, exit 2, nothing printed or written.
TEST(e2eLandXml, RefusedWithoutACrs) {
  for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--geoid", kGeoid}}) {
    const fs::path plan = scratch::Path("plan.svg");
    std::vector<std::string> args{"import", Fixture("station_and_two_rovers.txt"), "--station", "STAZ",
                                  "--format", "landxml", "--plot", plan.string()};
    args.insert(args.end(), options.begin(), options.end());
    const Outcome outcome = RunGpsimport(args);
    ASSERT_TRUE(EndedWith(outcome, 2));
    EXPECT_EQ(outcome.out, "");
    EXPECT_FALSE(fs::exists(plan));
    EXPECT_EQ(outcome.err, "gpsimport: --format landxml gives the points in a national grid: name its CRS with "
                           "--crs, as --crs EPSG:6707\n");
  }
}

// Names and codes that break XML, a terminal or LandXML's one point per name: each as the
// points output gives it, as XML shows it, and names that show alike told apart.
TEST(e2eLandXml, HostileNamesKeepTheDocumentValidAndEveryPointApart) {
  const struct {
    const char *fixture, *station;
    std::vector<std::string> renamed;
  } kCases[] = {{"markup_names.txt", "STAZ", {}},
                {"markup_quotes_and_controls.txt", "A&B<C>\"D'E,F", {}},
                {"latin1_names.txt", "CITT\xC0", {}},
                {"names_shown_alike.txt", "STAZ", {"CITT\xC3\x80 (2)", "R\\x1b (2)"}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fixture);
    const LandXmlRun run = RunBoth({"import", Fixture(c.fixture), "--station", c.station, "--crs", "EPSG:32632"});
    ASSERT_TRUE(run.landxml.is_object());
    EXPECT_EQ(ExpectTheSamePoints(run.points, run.landxml, false), std::vector<std::string>{});
    std::vector<std::string> renamed;
    for (const auto& p : run.landxml["renamed"]) renamed.push_back(p["label"].get<std::string>());
    EXPECT_EQ(renamed, c.renamed);
  }
}

}  // namespace
