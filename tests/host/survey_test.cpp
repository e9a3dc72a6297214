// The survey of an import's rows: the station from the first row, each baseline's length, local
// components and end, the reference the rows were made to, and nothing made up for an import
// without rows.
#include "survey/survey.hpp"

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

// Each row's baseline is the same made alone or among others, kept or streamed; its end only
// where asked for.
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
    EXPECT_EQ(b.end.height, 0.0);
  }
  EXPECT_TRUE(streamed.Finish().baselines.empty());
}

TEST(Survey, NoRowsNoStation) {
  const Survey survey = SurveyOf({});
  EXPECT_FALSE(survey.station);
  EXPECT_TRUE(survey.baselines.empty());
}

}  // namespace
