// `--format points` end to end: every ground mark in a national grid and above the geoid, judged
// against PROJ's own programs (pyproj, cct) and GeographicLib, at sites where grids go wrong.
#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/LocalCartesian.hpp>
#include <GeographicLib/UTMUPS.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
  std::string crs;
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
                           std::string name = info.param.site.name + "_" + info.param.crs;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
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
