// The rovers a plan and a report draw, taken as the rows arrive in memory bounded whatever their
// number: each in full while they are few enough to list, else all as a density of cells.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "survey/survey.hpp"

namespace gpsimport::drawings {

// The most rovers the report lists and the plan draws each with its symbol and name: a browser
// still opens and prints a file of that many rows, and a survey beyond it is read with the tools
// made for rows. The plan shows those past them as a density, and the legend tells apart as many
// codes.
inline constexpr std::size_t kListedRoversAtMost = 10000;

// A point farther off than this, which no survey reaches (the rows may hold any finite number),
// is drawn this far off in its direction, so that extents and scale stay within the doubles.
inline constexpr double kFarthest = 1e15;
inline double WithinFarthest(double metres) { return std::clamp(metres, -kFarthest, kFarthest); }

// The counts of points in square cells around a centre, the square doubling about it whenever a
// point falls outside, four cells then one: its memory fixed, every point counted in its cell.
class DensityFold {
public:
  // The cells along each side: a multiple of 4, so that a doubled square's cells are whole
  // blocks of two by two of the old.
  static constexpr std::size_t kSide = 64;
  // The square's half side before any point widened it, in metres: a power of two, so that the
  // cells' edges stay exact through every doubling.
  static constexpr double kLeastHalfSide = 1;

  DensityFold(double centreEast, double centreNorth) : centreEast_(centreEast), centreNorth_(centreNorth) {}

  // Counts the point (east, north), each within kFarthest; one with a NaN is counted unplaced.
  void Add(double east, double north);

  double CentreEast() const { return centreEast_; }
  double CentreNorth() const { return centreNorth_; }
  double HalfSide() const { return halfSide_; }
  // The points in the cell `column` from the west and `row` from the south.
  std::uint64_t Count(std::size_t column, std::size_t row) const { return counts_[row * kSide + column]; }
  std::uint64_t Placed() const { return placed_; }
  std::uint64_t Unplaced() const { return unplaced_; }
  // The extent of the placed points, where there are some.
  double West() const { return west_; }
  double East() const { return east_; }
  double South() const { return south_; }
  double North() const { return north_; }

private:
  void Double();

  double centreEast_, centreNorth_;
  double halfSide_ = kLeastHalfSide;
  std::vector<std::uint64_t> counts_ = std::vector<std::uint64_t>(kSide * kSide);
  std::uint64_t placed_ = 0, unplaced_ = 0;
  double west_ = 0, east_ = 0, south_ = 0, north_ = 0;
};

// The rovers of a survey as the plan and the report draw them: kept whole, in the grid's order,
// while they are at most kListedRoversAtMost; past that every one of them, those kept before too,
// folded into the density of the frames the plan may be drawn in, and none kept. Each is counted,
// by code too (as many codes as that).
class PlanRovers {
public:
  // Around the station of `head`; without one (an import without rows) the rovers are none.
  explicit PlanRovers(const survey::SurveyHead& head);

  // The next rover, from the row and its baseline as the import hands them over.
  void Add(const ImpGpsData& row, const survey::Baseline& baseline);
  // The next rover, kept whole already.
  void Add(survey::SurveyBaseline rover);

  std::size_t Count() const { return count_; }
  // Every rover, where they are at most kListedRoversAtMost; else none.
  const std::vector<survey::SurveyBaseline>& Listed() const { return listed_; }
  // Every rover, where they are more than that, in the station's local frame (metres east and
  // north of it); in the grid too, where the survey is in one and the station has a place in it.
  const DensityFold& LocalDensity() const { return localDensity_; }
  const std::optional<DensityFold>& GridDensity() const { return gridDensity_; }
  // Whether every rover's ground mark has a place in the grid, where the survey is in one.
  bool AllInGrid() const { return allInGrid_; }

  // The rovers of each code counted, up to kListedRoversAtMost codes; those of codes past them
  // counted together, and those without a code.
  const std::map<std::string, std::size_t, std::less<>>& CodeCounts() const { return codeCounts_; }
  std::size_t UncountedCodeRovers() const { return uncountedCodeRovers_; }
  std::size_t Uncoded() const { return uncoded_; }

private:
  // A rover past those that can be listed.
  void Pass(std::string_view code, double east, double north, const survey::GridPosition& markGrid);
  void Tally(std::string_view code, const survey::GridPosition& markGrid);
  void Fold(double east, double north, const survey::GridPosition& markGrid);

  std::size_t count_ = 0;
  std::vector<survey::SurveyBaseline> listed_;
  DensityFold localDensity_{0, 0};
  std::optional<DensityFold> gridDensity_;
  bool allInGrid_;
  std::map<std::string, std::size_t, std::less<>> codeCounts_;
  std::size_t uncountedCodeRovers_ = 0, uncoded_ = 0;
};

// The rovers of a survey that kept every baseline.
PlanRovers RoversOf(const survey::Survey& survey);

}  // namespace gpsimport::drawings
