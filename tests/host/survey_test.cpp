// The survey of an import's rows: the station from the first row, each baseline's length, local
// components and end, and nothing made up for an import without rows.
#include "survey/survey.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "wgs84.hpp"

namespace {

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
  const Survey survey = SurveyOf(rows, true);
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

TEST(Survey, NoRowsNoStation) {
  const Survey survey = SurveyOf({}, false);
  EXPECT_FALSE(survey.station);
  EXPECT_TRUE(survey.baselines.empty());
}

}  // namespace
