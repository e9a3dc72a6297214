// The plan's rovers in bounded memory: the density of those past the listed, its counts exact
// through every doubling of its square, a far rover and one with no place; and the codes counted
// as far as their table goes, the rest told as more than the codes it saw.
#include "drawings/plan_rovers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "drawings/plan_layout.hpp"

namespace {

using namespace gpsimport::survey;
using namespace gpsimport::drawings;

constexpr std::size_t kSide = DensityFold::kSide;

std::uint64_t Total(const DensityFold& fold) {
  std::uint64_t total = 0;
  for (std::size_t row = 0; row < kSide; ++row) {
    for (std::size_t column = 0; column < kSide; ++column) total += fold.Count(column, row);
  }
  return total;
}

TEST(DensityFold, CountsStayInTheirCellsAsTheSquareDoubles) {
  DensityFold fold(100, 200);
  // Within the first square of 1 m each side of the centre, its cells 1/32 m wide.
  fold.Add(100.01, 200.01);
  fold.Add(99.01, 199.01);
  fold.Add(100.01, 200.01);
  EXPECT_EQ(fold.HalfSide(), 1);
  EXPECT_EQ(fold.Count(32, 32), 2u);
  EXPECT_EQ(fold.Count(0, 0), 1u);
  // A point on the square's edge lies outside it; 3 m east doubles it twice, to cells of 1/8 m,
  // the corner's cell moved to the middle half's corner.
  fold.Add(101, 200);
  EXPECT_EQ(fold.HalfSide(), 2);
  fold.Add(103, 200);
  EXPECT_EQ(fold.HalfSide(), 4);
  const struct {
    std::size_t column, row;
    std::uint64_t count;
  } cells[] = {{32, 32, 2}, {24, 24, 1}, {40, 32, 1}, {56, 32, 1}};
  for (const auto& c : cells) EXPECT_EQ(fold.Count(c.column, c.row), c.count) << c.column << ", " << c.row;
  EXPECT_EQ(Total(fold), 5u);
  EXPECT_EQ(fold.Placed(), 5u);
  EXPECT_EQ(fold.West(), 99.01);
  EXPECT_EQ(fold.East(), 103);
  EXPECT_EQ(fold.South(), 199.01);
  EXPECT_EQ(fold.North(), 200.01);
}

TEST(DensityFold, AFarRoverWidensTheSquareToItAndOneWithoutAPlaceIsCountedApart) {
  DensityFold fold(0, 0);
  for (int i = 0; i < 1000; ++i) fold.Add(0.5 + i * 0.001, -0.25);
  fold.Add(kFarthest, -kFarthest);
  fold.Add(std::numeric_limits<double>::quiet_NaN(), 3);
  // 2^50 m is the least power of two beyond 10^15 m.
  EXPECT_EQ(fold.HalfSide(), std::ldexp(1.0, 50));
  EXPECT_EQ(fold.Count(32, 31), 1000u);
  EXPECT_EQ(fold.Count(60, 3), 1u);
  EXPECT_EQ(Total(fold), 1001u);
  EXPECT_EQ(fold.Placed(), 1001u);
  EXPECT_EQ(fold.Unplaced(), 1u);
}

SurveyBaseline Rover(int i, std::string code) {
  SurveyBaseline b{};
  b.roverName = "R" + std::to_string(i);
  b.roverCode = std::move(code);
  b.east = i % 100, b.north = i / 100;
  return b;
}

Survey Station() {
  Survey survey;
  survey.station = SurveyStation{"BASE", "", {}, 1.5, 0};
  return survey;
}

TEST(PlanRovers, ListsThemAllOrFoldsThemAllCountingEveryRover) {
  const Survey survey = Station();
  PlanRovers few(survey), many(survey);
  for (std::size_t i = 0; i < kListedRoversAtMost; ++i) few.Add(Rover(static_cast<int>(i), i % 2 ? "PALO" : ""));
  EXPECT_EQ(few.Count(), kListedRoversAtMost);
  EXPECT_EQ(few.Listed().size(), kListedRoversAtMost);
  EXPECT_EQ(few.LocalDensity().Placed(), 0u);

  const std::size_t total = kListedRoversAtMost + 57;
  for (std::size_t i = 0; i < total; ++i) many.Add(Rover(static_cast<int>(i), i % 2 ? "PALO" : ""));
  EXPECT_EQ(many.Count(), total);
  EXPECT_TRUE(many.Listed().empty());
  EXPECT_EQ(many.LocalDensity().Placed(), total);
  EXPECT_EQ(Total(many.LocalDensity()), total);
  EXPECT_EQ(many.CodeCounts().at("PALO") + many.Uncoded(), many.Count());

  const PlanLayout plan = LayOutPlan(survey, many);
  EXPECT_TRUE(plan.rovers.empty());
  EXPECT_TRUE(plan.roverLabels.empty());
  EXPECT_FALSE(plan.density.empty());
  EXPECT_EQ(plan.densityText, "10057 rovers, more than 10000 to draw each with its name, drawn as shaded cells, darker "
                              "where more lie");
  const auto inFrame = [](const PlanBox& b) {
    return b.left >= kFrameLeft && b.right <= kFrameRight && b.top >= kFrameTop && b.bottom <= kFrameBottom &&
           b.left < b.right && b.top < b.bottom;
  };
  for (const PlanCell& cell : plan.density) {
    EXPECT_TRUE(inFrame(cell.box));
    EXPECT_GT(cell.shade, 0);
    EXPECT_LE(cell.shade, 1);
  }
}

// Codes past those the table holds are counted with the other codes, whose number is then more
// than the table saw; the rovers of each code it holds stay exact.
TEST(PlanRovers, CodesPastTheTableAreCountedAsMoreThanTheOtherCodes) {
  const Survey survey = Station();
  const struct {
    const char* what;
    std::size_t distinctCodes;
    std::string lastEntry;
  } cases[] = {
      {"every code counted", kListedRoversAtMost, "9988 other codes (9988)"},
      {"codes past the table", kListedRoversAtMost + 5, "more than 9988 other codes (9993)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlanRovers rovers(survey);
    // "A" on ten rovers, the commonest; then each rover a code of its own.
    for (int i = 0; i < 10; ++i) rovers.Add(Rover(i, "A"));
    for (std::size_t i = 1; i < c.distinctCodes; ++i) rovers.Add(Rover(static_cast<int>(i), "C" + std::to_string(i)));
    const PlanLayout plan = LayOutPlan(survey, rovers);
    ASSERT_EQ(plan.legend.size(), kLegendCodes + 1);
    EXPECT_EQ(plan.legend.front().text, "A (10)");
    EXPECT_EQ(plan.legend.back().text, c.lastEntry);
  }
}

}  // namespace
