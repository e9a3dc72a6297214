// The survey of an import's rows: the station from the first row, each baseline's length, local
// components, end, height step, horizontal distance and azimuth (held against GeographicLib's),
// the reference the rows were made to, and nothing made up for an import without rows.
#include "survey/survey.hpp"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/LocalCartesian.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "wgs84.hpp"

namespace {

using namespace gpsimport::survey;

ImpGpsData Row(const char* rover, double dx, double dy, double dz) {
  ImpGpsData row;
  row.EmptyAll();
  row.stationX = 4364341.75, row.stationY = 850174.5, row.stationZ = 4557802.25;
  row.deltaX = dx, row.deltaY = dy, row.deltaZ = dz;
  std::strcpy(row.roverName, rover);
  std::strcpy(row.lastDate, "16-05-2024");
  return row;
}

TEST(Survey, StationFromTheFirstRowAndEachBaselineInTheLocalFrame) {
  std::vector<ImpGpsData> rows{Row("R1", 10.25, -10.25, 0.5), Row("R2", -21.5, 35.75, 8.25)};
  std::strcpy(rows[0].stationName, "STAZ");
  rows[1].roverAntennaHeight = 1.8;
  const Survey survey = SurveyOf(rows);
  ASSERT_TRUE(survey.station);
  EXPECT_EQ(survey.station->name, "STAZ");
  EXPECT_EQ(survey.lastDate, "16-05-2024");
  EXPECT_TRUE(survey.phaseCentre);
  ASSERT_EQ(survey.baselines.size(), 2u);
  const Place& mark = survey.station->mark;
  EXPECT_NEAR(mark.latitude, 45.901, 0.001);
  EXPECT_NEAR(mark.longitude, 11.023, 0.001);
  for (const SurveyBaseline& b : survey.baselines) {
    SCOPED_TRACE(b.roverName);
    EXPECT_NEAR(b.east * b.east + b.north * b.north + b.up * b.up, b.length * b.length, 1e-9 * b.length * b.length);
    // The end converted back lands on the station plus the baseline.
    double x, y, z;
    GeodeticToXyz(b.end.longitude * std::numbers::pi / 180, b.end.latitude * std::numbers::pi / 180, b.end.height, x, y, z);
    EXPECT_NEAR(x, mark.x + b.dx, 1e-6);
    EXPECT_NEAR(y, mark.y + b.dy, 1e-6);
    EXPECT_NEAR(z, mark.z + b.dz, 1e-6);
    EXPECT_NEAR(b.up, b.end.height - mark.height, 1e-3);  // short baselines: up is the height step
  }
}

// The rows say where their deltas end: a rover's antenna height is 0 when they end at its ground
// mark, and the height when at its phase centre. Whatever the command line's reference was, the
// survey's is that of the rows, and with every antenna height 0 both name the same points.
TEST(Survey, TheReferenceIsTheOneTheRowsWereMadeTo) {
  const struct {
    const char* what;
    double antennaHeights[3];
    bool phaseCentre;
  } kCases[] = {
      {"every rover raised", {1.8, 2.0, 1.5}, true},
      {"one rover raised, the others with no antenna height", {0.0, 0.0, 1.5}, true},
      {"a rover lowered by a negative height", {0.0, -0.25, 0.0}, true},
      {"no rover raised", {0.0, 0.0, 0.0}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<ImpGpsData> rows{Row("R1", 1, 2, 3), Row("R2", 4, 5, 6), Row("R3", 7, 8, 9)};
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].roverAntennaHeight = c.antennaHeights[i];
    EXPECT_EQ(SurveyOf(rows).phaseCentre, c.phaseCentre);
    // As the rows arrive, whatever the outputs need of the survey.
    SurveyMaker maker({});
    for (const ImpGpsData& row : rows) maker.Add(row);
    EXPECT_EQ(maker.Finish().phaseCentre, c.phaseCentre);
  }
}

// Each row's baseline is the same made alone or among others, kept or streamed; its end and
// height step only where asked for.
TEST(Survey, EachBaselineOnceForEveryOutput) {
  const std::vector<ImpGpsData> rows{Row("R1", 10.25, -10.25, 0.5), Row("R2", -21.5, 35.75, 8.25)};
  const Survey kept = SurveyOf(rows);
  SurveyMaker streamed({});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Baseline& b = streamed.Add(rows[i]);
    EXPECT_EQ(b.length, kept.baselines[i].length);
    EXPECT_EQ(b.east, kept.baselines[i].east);
    EXPECT_EQ(b.north, kept.baselines[i].north);
    EXPECT_EQ(b.up, kept.baselines[i].up);
    EXPECT_EQ(b.horizontal, kept.baselines[i].horizontal);
    EXPECT_EQ(b.azimuth, kept.baselines[i].azimuth);
    EXPECT_EQ(b.end.height, 0.0);
    // The height step comes with the end: unknown, never a level baseline, where it was not asked for.
    EXPECT_TRUE(std::isnan(b.deltaH));
    EXPECT_FALSE(std::isnan(kept.baselines[i].deltaH));
  }
  EXPECT_TRUE(streamed.Finish().baselines.empty());
}

// GeographicLib's WGS84 with the product's eccentricity, so that heights agree to the micrometre.
const GeographicLib::Geocentric& Earth() {
  static const GeographicLib::Geocentric earth(wgs84::kA, 1 - std::sqrt(1 - wgs84::kE2));
  return earth;
}

struct Geocentric {
  double x, y, z;
};

Geocentric At(double latitude, double longitude, double height) {
  Geocentric p{};
  Earth().Forward(latitude, longitude, height, p.x, p.y, p.z);
  return p;
}

// Rovers placed by the geodesic from the station, at heights of their own and, under the phase
// reference, raised by their antenna heights along their normals: the height step is that of the
// ground marks, whatever the deltas end at; the horizontal distance and azimuth are those of
// GeographicLib's local frame at the station. The up component is no height step: at 3.5 km it
// lies below it by the earth's curve, about a metre.
TEST(Survey, HeightStepHorizontalDistanceAndAzimuthAgainstGeographicLib) {
  constexpr double kLatitude = 45.9013, kLongitude = 11.0231, kHeight = 251.372;
  const GeographicLib::Geodesic& geodesic = GeographicLib::Geodesic::WGS84();
  const Geocentric station = At(kLatitude, kLongitude, kHeight);
  const GeographicLib::LocalCartesian horizon(kLatitude, kLongitude, kHeight, Earth());
  const struct {
    double distance, azimuth, height, antennaHeight;
  } kRovers[] = {
      {10, 0, 251.372, 0},       {25.5, 45, 260.1, 1.8},      {300, 90, 240.25, 0},   {1000, 135.5, 300, 2.0},
      {3500, 180, 251.372, 0},   {3500, 225.25, 270, 1.5},    {3500, 270, 200, 0},   {8000, 315, 251.372, -0.25},
      {50, 359.99, 251.4, 0},    {2, 0.01, 255, 1.8},
  };
  for (const auto& r : kRovers) {
    SCOPED_TRACE(testing::Message() << r.distance << " m at " << r.azimuth << " degrees, antenna " << r.antennaHeight);
    double latitude = 0, longitude = 0;
    geodesic.Direct(kLatitude, kLongitude, r.azimuth, r.distance, latitude, longitude);
    const Geocentric end = At(latitude, longitude, r.height + r.antennaHeight);
    ImpGpsData row = Row("R", end.x - station.x, end.y - station.y, end.z - station.z);
    row.stationX = station.x, row.stationY = station.y, row.stationZ = station.z;
    row.roverAntennaHeight = r.antennaHeight;
    const Survey survey = SurveyOf({row});
    const SurveyBaseline& b = survey.baselines.at(0);

    EXPECT_NEAR(b.deltaH, r.height - kHeight, 1e-6);
    double east = 0, north = 0, up = 0;
    horizon.Forward(latitude, longitude, r.height + r.antennaHeight, east, north, up);
    EXPECT_NEAR(b.horizontal, std::hypot(east, north), 1e-6);
    ASSERT_TRUE(b.azimuth);
    double expected = std::atan2(east, north) * 180 / std::numbers::pi;
    if (expected < 0) expected += 360;
    EXPECT_NEAR(*b.azimuth, expected, 1e-9);
    EXPECT_GE(*b.azimuth, 0.0);
    EXPECT_LT(*b.azimuth, 360.0);
    // Within a few kilometres the horizon's azimuth is the geodesic's to far less than it shows.
    EXPECT_NEAR(std::remainder(*b.azimuth - r.azimuth, 360.0), 0.0, 1e-4);
    // The up component drops below the height step as the square of the distance over the
    // earth's diameter (its radius here about 6378 km), and ends where the deltas end.
    const double curve = r.distance * r.distance / (2 * 6378e3);
    EXPECT_NEAR(b.deltaH + r.antennaHeight - b.up, curve, 0.01 * curve + 1e-6);
  }
}

// Straight above or below the station, or within what the metres show of it, a rover has no
// direction: no azimuth, never a 0 that points north. Just beyond, it has one.
TEST(Survey, NoAzimuthStraightAboveOrBelowTheStation) {
  const Geocentric station = At(45.9013, 11.0231, 251.372);
  const struct {
    const char* what;
    double up, east;  // metres along the station's normal and due east
    bool azimuth;
  } kCases[] = {
      {"at the station", 0, 0, false},         {"an antenna straight above", 1.8, 0, false},
      {"a mark 20 m below", -20, 0, false},    {"0.04 mm off the normal", 5, 0.00004, false},
      {"0.1 mm off the normal", 5, 0.0001, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const Geocentric to = At(45.9013, 11.0231, 251.372 + c.up);
    const double eastX = -std::sin(11.0231 * std::numbers::pi / 180), eastY = std::cos(11.0231 * std::numbers::pi / 180);
    ImpGpsData row = Row("R", to.x - station.x + c.east * eastX, to.y - station.y + c.east * eastY, to.z - station.z);
    row.stationX = station.x, row.stationY = station.y, row.stationZ = station.z;
    const Survey survey = SurveyOf({row});
    const SurveyBaseline& b = survey.baselines.at(0);
    EXPECT_NEAR(b.horizontal, c.east, 1e-9);
    EXPECT_EQ(b.azimuth.has_value(), c.azimuth);
    if (b.azimuth) {
      EXPECT_NEAR(*b.azimuth, 90.0, 0.1);
    }
    EXPECT_NEAR(b.deltaH, c.up, 1e-6);
  }
}

TEST(Survey, NoRowsNoStation) {
  const Survey survey = SurveyOf({});
  EXPECT_FALSE(survey.station);
  EXPECT_TRUE(survey.baselines.empty());
}

}  // namespace
