// `--format points` through the run that drives it in an import: the station first, each rover
// at its ground mark whichever end its deltas have, and nothing where PROJ gives nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "formats/registry.hpp"
#include "survey/coordinates.hpp"
#include "wgs84.hpp"

namespace {

using namespace gpsimport;
using namespace gpsimport::formats;

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// A station at (latitude, longitude) and a rover 10 m above it, with the rover's antenna
// height: 0 where the deltas end at its ground mark.
ImpGpsData Row(double latitude, double longitude, double antennaHeight) {
  ImpGpsData row;
  row.EmptyAll();
  GeodeticToXyz(longitude * kRadiansPerDegree, latitude * kRadiansPerDegree, 100, row.stationX, row.stationY,
                row.stationZ);
  double x, y, z;
  GeodeticToXyz(longitude * kRadiansPerDegree, latitude * kRadiansPerDegree, 110 + antennaHeight, x, y, z);
  row.deltaX = x - row.stationX, row.deltaY = y - row.stationY, row.deltaZ = z - row.stationZ;
  row.roverAntennaHeight = antennaHeight;
  std::strcpy(row.stationName, "STAZ");
  std::strcpy(row.roverName, "R1");
  std::strcpy(row.roverCode, "PALO, NORD");
  return row;
}

std::string Points(const std::vector<ImpGpsData>& rows, survey::Coordinates* coordinates) {
  std::ostringstream out;
  OutputRun run(coordinates);
  run.Take(FindOutput("points")->toStandardOutput(out, {}), Target::StandardOutput);
  for (const ImpGpsData& row : rows) run.Add(row);
  run.End(Target::StandardOutput, {});
  return out.str();
}

std::unique_ptr<survey::Coordinates> Opened(const survey::CoordinateOptions& options) {
  auto opened = survey::Coordinates::Open(options);
  return std::move(std::get<std::unique_ptr<survey::Coordinates>>(opened));
}

TEST(PointsOutput, TheRoversGroundMarkWhicheverEndItsDeltasHave) {
  for (const double antennaHeight : {0.0, 1.8}) {
    SCOPED_TRACE(antennaHeight);
    EXPECT_EQ(Points({Row(45.9, 11.02, antennaHeight)}, nullptr),
              "name,role,code,latitude,longitude,ellipsoidalHeight\n"
              "STAZ,station,,45.9000000000,11.0200000000,100.0000\n"
              "R1,rover,\"PALO, NORD\",45.9000000000,11.0200000000,110.0000\n");
  }
}

TEST(PointsOutput, AHeaderAloneForAnImportWithoutRows) {
  const auto coordinates = Opened({.crs = "EPSG:32632", .geoid = "egm96_15.gtx"});
  EXPECT_EQ(Points({}, coordinates.get()),
            "name,role,code,latitude,longitude,ellipsoidalHeight,easting,northing,geoidUndulation,"
            "orthometricHeight\n");
}

// On the equator 90 degrees from zone 32's meridian the transverse Mercator has no value: the
// easting and northing stay empty, never zero, while the geoid still gives its own.
TEST(PointsOutput, EmptyFieldsWherePROJHasNoValue) {
  const auto coordinates = Opened({.crs = "EPSG:32632", .geoid = "egm96_15.gtx"});
  std::istringstream lines(Points({Row(0, 99, 0)}, coordinates.get()));
  std::string header, station;
  std::getline(lines, header), std::getline(lines, station);
  std::vector<std::string> fields;
  std::istringstream in(station);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  ASSERT_EQ(fields.size(), 10u) << station;
  EXPECT_EQ(fields[5], "100.0000");
  EXPECT_EQ(fields[6], "");
  EXPECT_EQ(fields[7], "");
  EXPECT_NE(fields[8], "");
  EXPECT_NE(fields[9], "");
}

// Thousands of rovers are written a batch at a time, two batches at once on two threads: every
// rover's line is the one that an import of fewer rows, written on one thread, gives it, and in
// the order the rows came.
TEST(PointsOutput, ManyRoversAsAFewAtATimeGiveThem) {
  const auto coordinates = Opened({.crs = "EPSG:6707", .geoid = "egm96_15.gtx"});
  std::vector<ImpGpsData> rows;
  for (int i = 0; i < 4500; ++i) {
    // One station, the rovers spread about 600 m around it; one in 500 where the transverse
    // Mercator has no value, its easting and northing empty.
    ImpGpsData row = Row(45.9, 11.02, i % 3 == 0 ? 1.8 : 0.0);
    const bool beyond = i % 500 == 499;
    double x, y, z;
    GeodeticToXyz((beyond ? 99 : 11.02 + (i % 61) * 1e-4) * kRadiansPerDegree,
                  (beyond ? 0 : 45.9 + (i % 59) * 1e-4) * kRadiansPerDegree, 110 + i % 7 + row.roverAntennaHeight, x,
                  y, z);
    row.deltaX = x - row.stationX, row.deltaY = y - row.stationY, row.deltaZ = z - row.stationZ;
    std::snprintf(row.roverName, sizeof row.roverName, "R%d", i);
    rows.push_back(row);
  }
  // Where the rovers' lines begin: past the header and the station's line.
  const auto roversStart = [](const std::string& text) { return text.find('\n', text.find('\n') + 1) + 1; };
  constexpr std::size_t kFew = 500;  // fewer than a batch
  std::string head, few;
  for (std::size_t first = 0; first < rows.size(); first += kFew) {
    const std::vector<ImpGpsData> part(rows.begin() + first, rows.begin() + std::min(first + kFew, rows.size()));
    const std::string text = Points(part, coordinates.get());
    head = text.substr(0, roversStart(text));
    few += text.substr(roversStart(text));
  }
  const std::string all = Points(rows, coordinates.get());
  EXPECT_EQ(all.substr(0, roversStart(all)), head);
  EXPECT_TRUE(all.substr(roversStart(all)) == few) << "the rovers' lines differ";
}

}  // namespace
