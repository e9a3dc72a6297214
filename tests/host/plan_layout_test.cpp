// The plan's layout: a round scale bar and round ticks at every extent, from a station alone to a
// continent, every point inside the frame, and names that go round points on one spot.
#include "drawings/plan_layout.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace gpsimport::survey;
using namespace gpsimport::drawings;

// Builds a baseline whose other fields are value-initialised, so only the rover's name and its
// east and north offsets from the station are set.
SurveyBaseline Rover(const std::string& name, double east, double north) {
  SurveyBaseline b{};
  b.roverName = name;
  b.east = east, b.north = north;
  return b;
}

// Gives the survey a station named BASE, unlike the empty Survey{} of the first scale case, and
// makes the given rovers its baselines.
Survey WithRovers(std::vector<SurveyBaseline> rovers) {
  Survey survey;
  survey.station = SurveyStation{"BASE", "", {}, 1.5, 0};
  survey.baselines = std::move(rovers);
  return survey;
}

// Lays the plan out with the rovers taken from the same survey.
PlanLayout LaidOut(const Survey& survey) { return LayOutPlan(survey, RoversOf(survey)); }

// Reads the leading number and scales it by 1000 only when exactly " km" follows, so "500 km"
// gives 500000, "2 m" gives 2 and "2000 on A4" gives 2000. Text with no leading number gives 0.
double Metres(const std::string& text) {
  double v = 0;
  const auto end = std::from_chars(text.data(), text.data() + text.size(), v).ptr;
  return std::string_view(end) == " km" ? v * 1000 : v;
}

// 1, 2 or 5 times a power of ten.
bool IsRound(double metres) {
  // Divides by the largest power of ten not above the value. The 1e-9 lifts a log10 that falls
  // just short, such as 2.9999999 for 1000, to the right power. For 200, floor(2.301) is 2 and the
  // mantissa is 2. Zero gives a NaN mantissa, so it is never round.
  const double mantissa = metres / std::pow(10.0, std::floor(std::log10(metres) + 1e-9));
  for (const double m : {1.0, 2.0, 5.0}) {
    if (std::abs(mantissa - m) < 1e-9) return true;
  }
  return false;
}

// The frame's y grows downward, so the top bound is the smallest y. The margin keeps the whole
// mark, not just its centre, inside.
bool InFrame(PlanPoint p, double margin) {
  return p.x - margin >= kFrameLeft && p.x + margin <= kFrameRight && p.y - margin >= kFrameTop &&
         p.y + margin <= kFrameBottom;
}

struct ScaleCase {
  const char* what;
  Survey survey;
  const char* scaleBar;
};

TEST(PlanLayout, RoundScaleBarAndTicksWithEveryPointInsideTheFrame) {
  const ScaleCase cases[] = {
      {"a station alone, which the rows do not name", Survey{}, "2 m"},
      {"rovers at the station's mark", WithRovers({Rover("A", 0, 0), Rover("B", 0, 0)}), "2 m"},
      {"a rover 40 cm away", WithRovers({Rover("A", 0.3, -0.25)}), "2 m"},
      {"rovers on one spot 25 m north", WithRovers({Rover("A", 0, 25), Rover("B", 0, 25), Rover("C", 0, 25)}), "5 m"},
      {"a kilometre east and north", WithRovers({Rover("A", 1000, 1000), Rover("B", -3, 2)}), "200 m"},
      {"across a continent", WithRovers({Rover("A", -3.0e6, 10), Rover("B", 1, -2.0e5)}), "500 km"},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.what);
    const PlanLayout plan = LaidOut(c.survey);
    EXPECT_EQ(plan.scaleBarText, c.scaleBar);
    const double bar = Metres(plan.scaleBarText);
    // The bar's drawn length times the plan's scale must give back the metres its text states,
    // within a relative 1e-9.
    EXPECT_NEAR(plan.scaleBarPixels * plan.metresPerPixel, bar, bar * 1e-9);
    EXPECT_TRUE(InFrame(plan.station, kStationSize));
    ASSERT_EQ(plan.rovers.size(), c.survey.baselines.size());
    for (std::size_t i = 0; i < plan.rovers.size(); ++i) {
      EXPECT_TRUE(InFrame(plan.rovers[i], kRoverRadius)) << c.survey.baselines[i].roverName;
      // East is right and north up, at one scale for both.
      EXPECT_NEAR(plan.rovers[i].x - plan.station.x, c.survey.baselines[i].east / plan.metresPerPixel, 1e-6);
      // Screen y decreases northward, so the north offset is the station's y minus the rover's.
      EXPECT_NEAR(plan.station.y - plan.rovers[i].y, c.survey.baselines[i].north / plan.metresPerPixel, 1e-6);
    }
    for (const auto* ticks : {&plan.eastTicks, &plan.northTicks}) {
      ASSERT_GE(ticks->size(), 2u);
      // The step is the difference of the first two ticks. Its absolute value is tested because
      // the tick values may run in either direction along an axis.
      const double step = Metres((*ticks)[1].text) - Metres((*ticks)[0].text);
      EXPECT_TRUE(IsRound(std::abs(step))) << (*ticks)[0].text << ", " << (*ticks)[1].text;
      for (const PlanTick& t : *ticks) {
        // Each tick lies where its value does, measured from the station.
        const double fromStation = ticks == &plan.eastTicks ? t.at - plan.station.x : plan.station.y - t.at;
        EXPECT_NEAR(fromStation * plan.metresPerPixel, Metres(t.text), std::abs(step) * 1e-6) << t.text;
        EXPECT_GE(t.at, ticks == &plan.eastTicks ? kFrameLeft : kFrameTop);
        EXPECT_LE(t.at, ticks == &plan.eastTicks ? kFrameRight : kFrameBottom);
      }
    }
  }
}

TEST(PlanLayout, APrintScaleOfMapsOnA4AndTheBarInKilometresPastOne) {
  const struct {
    const char* what;
    Survey survey;
    const char* printScale;
    const char* scaleBar;
  } cases[] = {
      {"a 300 m site", WithRovers({Rover("A", -150, 20), Rover("B", 150, -20)}), "1:2000 on A4", "50 m"},
      {"a 30 km site", WithRovers({Rover("A", -15000, 20), Rover("B", 15000, -20)}), "1:200000 on A4", "5 km"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PlanLayout plan = LaidOut(c.survey);
    EXPECT_EQ(plan.printScaleText, c.printScale);
    EXPECT_EQ(plan.scaleBarText, c.scaleBar);
    // The plan is drawn at that very scale: its pixels, printed, are that many times smaller.
    const double scale = Metres(plan.printScaleText.substr(2));
    // kPrintedWidthMm / 1000 / kPlanWidth is the paper's metres per pixel, so the ground's metres
    // per pixel divided by it is the scale's denominator. For the 300 m site that must be 2000.
    EXPECT_NEAR(plan.metresPerPixel / (kPrintedWidthMm / 1000 / kPlanWidth), scale, scale * 1e-9);
  }
}

TEST(PlanLayout, PointsAsFarAsTheDoublesReachAreDrawnAtTheEdge) {
  // The east spread between E and W exceeds the largest double. The checks ask only for a finite
  // scale, a round bar, enough ticks and every rover inside the frame.
  const PlanLayout plan = LaidOut(WithRovers({Rover("E", 1.7e308, 5), Rover("W", -1.7e308, -1e308), Rover("N", 3, 40)}));
  EXPECT_TRUE(std::isfinite(plan.metresPerPixel));
  EXPECT_TRUE(IsRound(Metres(plan.scaleBarText))) << plan.scaleBarText;
  EXPECT_GE(plan.eastTicks.size(), 2u);
  EXPECT_GE(plan.northTicks.size(), 2u);
  for (const PlanPoint& p : plan.rovers) EXPECT_TRUE(InFrame(p, kRoverRadius)) << p.x << ", " << p.y;
  // Even when drawn at the edge, W stays west of the station and E east of it.
  EXPECT_LT(plan.rovers[1].x, plan.station.x);
  EXPECT_GT(plan.rovers[0].x, plan.station.x);
}

TEST(PlanLayout, NamesOfPointsOnOneSpotGoRoundItWithoutCoveringAMark) {
  const struct {
    const char* what;
    double east, north;
  } spots[] = {{"amid the plan", 40, -30}, {"on the station's mark", 0, 0}};
  for (const auto& spot : spots) {
    SCOPED_TRACE(spot.what);
    // Another rover beyond, so that the spot lies amid the plan, away from its edges.
    std::vector<SurveyBaseline> rovers{Rover("FAR", 80, -60)};
    for (int i = 0; i < 12; ++i) rovers.push_back(Rover("P" + std::to_string(i), spot.east, spot.north));
    PlanLayout plan = LaidOut(WithRovers(rovers));
    ASSERT_TRUE(plan.stationLabel);
    EXPECT_EQ(plan.stationLabel->text, "BASE");
    ASSERT_FALSE(plan.roverLabels.empty());
    // FAR is added first, so its label leads. Removing it lets label i be checked against rover
    // Pi.
    EXPECT_EQ(plan.roverLabels.front().text, "FAR");
    plan.roverLabels.erase(plan.roverLabels.begin());
    // Right, left, above and below it at least, if not at its corners as well.
    EXPECT_GE(plan.roverLabels.size(), 4u);
    // All twelve P rovers share one position, so the last one stands for the spot. Each label must
    // miss both its dot and the station's triangle.
    const PlanPoint p = plan.rovers.back(), s = plan.station;
    const PlanBox marks[] = {{p.x - kRoverRadius, p.y - kRoverRadius, p.x + kRoverRadius, p.y + kRoverRadius},
                             {s.x - kStationSize, s.y - kStationSize, s.x + kStationSize, s.y + kStationSize}};
    for (std::size_t i = 0; i < plan.roverLabels.size(); ++i) {
      const PlanLabel& l = plan.roverLabels[i];
      EXPECT_EQ(l.text, "P" + std::to_string(i));
      for (const PlanBox& mark : marks) EXPECT_FALSE(l.box.Overlaps(mark)) << l.text;
      EXPECT_FALSE(l.box.Overlaps(plan.stationLabel->box)) << l.text;
      for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(l.box.Overlaps(plan.roverLabels[j].box)) << l.text;
      // Near its point: a few pixels off.
      EXPECT_LT(std::max({l.box.left - p.x, p.x - l.box.right, l.box.top - p.y, p.y - l.box.bottom}), 15) << l.text;
    }
  }
}

}  // namespace
