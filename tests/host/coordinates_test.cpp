// The survey's coordinates through PROJ: the operation stated as PROJ weighs it where the
// station lies, a null datum shift told, and no point given a place PROJ could not find.
#include "survey/coordinates.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "io/file_path.hpp"
#include "scratch.hpp"
#include "survey/survey.hpp"
#include "wgs84.hpp"

namespace {

using namespace gpsimport::survey;

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

Place At(double latitude, double longitude, double height) {
  double x, y, z;
  GeodeticToXyz(longitude * kRadiansPerDegree, latitude * kRadiansPerDegree, height, x, y, z);
  return PlaceOf(x, y, z);
}

std::unique_ptr<Coordinates> Opened(const CoordinateOptions& options) {
  auto opened = Coordinates::Open(options);
  if (auto* why = std::get_if<std::string>(&opened)) ADD_FAILURE() << *why;
  auto* coordinates = std::get_if<std::unique_ptr<Coordinates>>(&opened);
  return coordinates ? std::move(*coordinates) : nullptr;
}

// Sets the environment variable `name` to `value`, or removes it when `value` is empty.
void SetEnvironment(const char* name, const std::string& value) {
#if defined(_WIN32)
  _putenv_s(name, value.c_str());
#else
  if (value.empty()) unsetenv(name);
  else setenv(name, value.c_str(), 1);
#endif
}

// A user's own PROJ_DATA is where PROJ looks, before any data the program carries; a folder without
// PROJ's database is told as such, never as a CRS that PROJ does not know.
TEST(CoordinatesOpen, AUsersProjDataWinsAndAMissingDatabaseIsTold) {
  SetEnvironment("PROJ_DATA", gpsimport::io::PathText(scratch::Folder()));
  const auto opened = Coordinates::Open({.crs = "EPSG:6707", .geoid = std::nullopt});
  SetEnvironment("PROJ_DATA", "");
  const auto* why = std::get_if<std::string>(&opened);
  ASSERT_NE(why, nullptr);
  EXPECT_EQ(*why, "--crs EPSG:6707: PROJ finds no database (proj.db) where it looks, in the folder PROJ_DATA "
                  "names when it is set");
}

// What PROJ 9 says of the best operation from WGS84 geocentric at each station: RDN2008 is
// reached from WGS84 by a transformation of zero parameters that EPSG gives 1 m.
TEST(CoordinatesStatement, TheOperationAsPROJWeighsItWhereTheStationLies) {
  struct Stated {
    const char* crs;
    Place station;
    const char* crsText;
    const char* operation;
    const char* accuracy;
  };
  const Stated cases[] = {
      {"EPSG:6707", At(45.9, 11.02, 250), "EPSG:6707 (RDN2008 / UTM zone 32N (N-E))",
       "Conversion from WGS 84 (geocentric) to WGS 84 (geog2D) + Inverse of RDN2008 to WGS 84 (1) + UTM zone 32N",
       "accuracy 1 m; its datum shift is null, which may hide about half a metre"},
      {"EPSG:32632", At(45.9, 11.02, 250), "EPSG:32632 (WGS 84 / UTM zone 32N)",
       "Conversion from WGS 84 (geocentric) to WGS 84 (geog2D) + UTM zone 32N", "accuracy 0 m"},
  };
  for (const Stated& c : cases) {
    SCOPED_TRACE(c.crs);
    const auto coordinates = Opened({.crs = c.crs, .geoid = std::nullopt});
    ASSERT_TRUE(coordinates);
    EXPECT_FALSE(coordinates->Statement());
    coordinates->ChooseFor(c.station);
    ASSERT_TRUE(coordinates->Statement());
    EXPECT_EQ(coordinates->Statement()->crs, c.crsText);
    EXPECT_EQ(coordinates->Statement()->operation, c.operation);
    EXPECT_EQ(AccuracyText(*coordinates->Statement()), c.accuracy);
  }
}

TEST(CoordinatesStatement, UnknownWhereEPSGGivesNone) {
  EXPECT_EQ(AccuracyText({.crs = "", .operation = "", .accuracy = std::nullopt, .nullShift = false}),
            "accuracy unknown");
  EXPECT_EQ(AccuracyText({.crs = "", .operation = "", .accuracy = std::nullopt, .nullShift = true}),
            "accuracy unknown; its datum shift is null, which may hide about half a metre");
}

// How the choice is told: the CRS and PROJ's name for it as asked, the operation and its accuracy,
// or, where PROJ reaches the CRS by no operation (one of Mars), that no point has a place in it.
TEST(CoordinatesStatement, ToldWithTheOperationOrThatThereIsNone) {
  struct Told {
    const char* crs;
    const char* text;
  };
  const Told cases[] = {
      {"EPSG:32632", "EPSG:32632 (WGS 84 / UTM zone 32N) by Conversion from WGS 84 (geocentric) to WGS 84 (geog2D) + "
                     "UTM zone 32N, accuracy 0 m"},
      {"IAU_2015:49910", "IAU_2015:49910 (Mars (2015) - Sphere / Ocentric / Equirectangular, clon = 0): PROJ finds no "
                         "operation to it from WGS84 where the station lies; no point has an easting or northing"},
  };
  for (const Told& c : cases) {
    SCOPED_TRACE(c.crs);
    const auto coordinates = Opened({.crs = c.crs, .geoid = std::nullopt});
    ASSERT_TRUE(coordinates);
    coordinates->ChooseFor(At(45.9, 11.02, 250));
    EXPECT_EQ(GridText(*coordinates->Crs(), coordinates->Statement()), c.text);
    EXPECT_TRUE(std::isnan(coordinates->Of(At(45.9, 11.03, 260)).easting) == !coordinates->Statement());
  }
}

// A point beyond what the projection or the grid covers is left without a place, never at zero.
TEST(CoordinatesOf, NothingWherePROJHasNoValue) {
  const auto coordinates = Opened({.crs = "EPSG:32632", .geoid = "egm96_15.gtx"});
  ASSERT_TRUE(coordinates);
  coordinates->ChooseFor(At(45.9, 11.02, 250));
  const GridPosition near = coordinates->Of(At(45.9, 11.03, 260));
  EXPECT_TRUE(std::isfinite(near.easting) && std::isfinite(near.northing));
  EXPECT_NEAR(near.orthometricHeight, 260 - near.undulation, 1e-9);
  // On the equator 90 degrees from the zone's meridian, where the transverse Mercator has none.
  const GridPosition far = coordinates->Of(At(0, 9 + 90, 0));
  EXPECT_TRUE(std::isnan(far.easting));
  EXPECT_TRUE(std::isnan(far.northing));
}

// Nothing asked, nothing given.
TEST(CoordinatesOf, OnlyWhatTheOptionsAsk) {
  const auto coordinates = Opened({});
  ASSERT_TRUE(coordinates);
  EXPECT_FALSE(coordinates->Projected());
  EXPECT_FALSE(coordinates->Geoid());
  coordinates->ChooseFor(At(45.9, 11.02, 250));
  const GridPosition none = coordinates->Of(At(45.9, 11.02, 250));
  EXPECT_TRUE(std::isnan(none.easting) && std::isnan(none.undulation) && std::isnan(none.orthometricHeight));
  EXPECT_FALSE(coordinates->Statement());
}

}  // namespace
