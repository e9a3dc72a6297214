// The plan's layout: one conventional print scale from the points' extent, ticks and scale bar of
// round lengths, symbols by code, and names placed greedily, each tested against a grid of the
// cells already covered.
#include "drawings/plan_layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "decimal_text.hpp"
#include "shown_text.hpp"

namespace gpsimport::drawings {

namespace {

constexpr PlanBox kFrame{kFrameLeft, kFrameTop, kFrameRight, kFrameBottom};
// No point lies closer to the frame's edges, so that its dot is drawn whole.
constexpr double kInset = 12;
// The frame spans this many metres at least: a station alone, or points on one spot, are drawn
// at a scale that still reads as a survey's.
constexpr double kSmallestSpan = 10;
// Ticks lie at least this many pixels apart; the scale bar is at most this part of the frame.
constexpr double kTickSpacing = 80;
constexpr double kScaleBarShare = 0.25;
// A name's box above and below its baseline, in parts of the font size.
constexpr double kAscent = 0.8, kDescent = 0.25;
// The side of a cell of the grid that tells where names may go, and the gap between a point's
// mark and its name, wider than a cell so that the two never share one.
constexpr double kCell = 2;
constexpr double kLabelGap = 3;
constexpr double kStationClearance = kStationSize + kLabelGap, kRoverClearance = kRoverRadius + kLabelGap;
// Where no place close to its mark is free, a name is tried on rings this much further out each
// time, this many of them, and drawn with a leader.
constexpr double kLeaderStep = 8;
constexpr int kLeaderRings = 6;
// A bar of this many metres or more is stated in kilometres.
constexpr double kMetresPerKilometre = 1000;

// 1, 2 or 5 × 10^exponent metres.
struct RoundLength {
  double metres;
  int exponent;
  int Decimals() const { return std::max(0, -exponent); }
};

// The largest round length up to `metres`, or the smallest from it on.
RoundLength RoundLengthNear(double metres, bool atMost) {
  // A length of a round number of metres, reckoned in pixels, may fall a hair short of it: one
  // part in a billion is taken as equal.
  constexpr double kSlack = 1e-9;
  const int exponent = static_cast<int>(std::floor(std::log10(metres) + kSlack));
  const double power = std::pow(10.0, exponent);
  if (atMost) {
    for (const double m : {5.0, 2.0}) {
      if (m * power <= metres * (1 + kSlack)) return {m * power, exponent};
    }
    return {power, exponent};
  }
  for (const double m : {1.0, 2.0, 5.0}) {
    if (m * power >= metres * (1 - kSlack)) return {m * power, exponent};
  }
  return {10 * power, exponent + 1};
}

// The print scale's denominator: the smallest of 1, 2, 2.5 or 5 × 10^k from `least` on, as maps
// are printed.
double ConventionalScale(double least) {
  const double power = std::pow(10.0, std::floor(std::log10(least)));
  for (const double m : {1.0, 2.0, 2.5, 5.0}) {
    if (m * power >= least) return m * power;
  }
  return 10 * power;
}

// The cells of the drawing that marks and names cover.
class Occupancy {
public:
  Occupancy()
      : columns_(static_cast<std::size_t>(std::ceil(kPlanWidth / kCell))),
        cells_(columns_ * static_cast<std::size_t>(std::ceil(kPlanHeight / kCell))) {}

  bool Free(const PlanBox& box) const {
    bool free = true;
    ForCells(box, [&](std::size_t cell) { free = free && !cells_[cell]; });
    return free;
  }
  void Take(const PlanBox& box) {
    ForCells(box, [&](std::size_t cell) { cells_[cell] = true; });
  }

private:
  // Every cell that `box`, within the drawing, touches: two boxes that share no cell are apart.
  template <class Visit>
  void ForCells(const PlanBox& box, Visit visit) const {
    const auto cell = [](double at, double end) {
      return static_cast<std::size_t>(std::clamp(std::floor(at / kCell), 0.0, std::ceil(end / kCell) - 1));
    };
    const std::size_t right = cell(box.right, kPlanWidth), bottom = cell(box.bottom, kPlanHeight);
    for (std::size_t row = cell(box.top, kPlanHeight); row <= bottom; ++row) {
      for (std::size_t column = cell(box.left, kPlanWidth); column <= right; ++column) visit(row * columns_ + column);
    }
  }

  std::size_t columns_;
  std::vector<bool> cells_;
};

bool Inside(const PlanBox& box, const PlanBox& frame) {
  return box.left >= frame.left && box.right <= frame.right && box.top >= frame.top && box.bottom <= frame.bottom;
}

PlanBox MarkBox(PlanPoint p, double size) { return {p.x - size, p.y - size, p.x + size, p.y + size}; }

// The places round a point for a name of `characters` characters, `clearance` from its centre:
// right of it, left, above, below, then at the corners; the first of them inside the frame whose
// box `fits`. None when none does.
template <class Fits>
std::optional<PlanLabel> PlaceBeside(const std::string& text, std::size_t characters, PlanPoint p,
                                     double clearance, Fits fits) {
  // Beside the mark, the box's middle level with the point's. Above and below, and at the
  // corners, the box clear of those beside by a cell as well as clear of the mark.
  const double level = p.y + (kAscent - kDescent) / 2 * kLabelFontSize;
  const double c = clearance, v = std::max(c, (kAscent + kDescent) / 2 * kLabelFontSize + kCell);
  const double above = p.y - v - kDescent * kLabelFontSize, below = p.y + v + kAscent * kLabelFontSize;
  const struct {
    TextAnchor anchor;
    double x, y;
  } places[] = {
      {TextAnchor::Start, p.x + c, level}, {TextAnchor::End, p.x - c, level},
      {TextAnchor::Middle, p.x, above},    {TextAnchor::Middle, p.x, below},
      {TextAnchor::Start, p.x + c, above}, {TextAnchor::Start, p.x + c, below},
      {TextAnchor::End, p.x - c, above},   {TextAnchor::End, p.x - c, below},
  };
  for (const auto& place : places) {
    const PlanBox box = LabelBox(place.x, place.y, place.anchor, characters);
    if (Inside(box, kFrame) && fits(box)) return PlanLabel{text, place.x, place.y, place.anchor, box, std::nullopt};
  }
  return std::nullopt;
}

// The points along the line from `a` to `b`, a cell apart: every cell it passes holds one.
template <class Visit>
void AlongLine(PlanPoint a, PlanPoint b, Visit visit) {
  const int steps = static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / kCell));
  for (int i = 0; i <= steps; ++i) {
    const double t = steps == 0 ? 0 : static_cast<double>(i) / steps;
    const double x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y);
    visit(PlanBox{x, y, x, y});
  }
}

bool LineFree(PlanPoint a, PlanPoint b, const Occupancy& taken) {
  bool free = true;
  AlongLine(a, b, [&](const PlanBox& cell) { free = free && taken.Free(cell); });
  return free;
}

void TakeLine(PlanPoint a, PlanPoint b, Occupancy& taken) {
  AlongLine(a, b, [&](const PlanBox& cell) { taken.Take(cell); });
}

// The leader from the edge of the mark at `p`, `markSize` from its centre, to the nearest point of
// the name's box.
PlanLeader LeaderTo(PlanPoint p, double markSize, const PlanBox& box) {
  const PlanPoint to{std::clamp(p.x, box.left, box.right), std::clamp(p.y, box.top, box.bottom)};
  const double length = std::hypot(to.x - p.x, to.y - p.y);
  return {{p.x + (to.x - p.x) * markSize / length, p.y + (to.y - p.y) * markSize / length}, to};
}

// The names and the marks: `taken` every cell covered, `names` those of the names alone, which a
// leader must not cross.
struct Covered {
  Occupancy taken, names;
};

// `name` beside its mark at `p`, of `markSize` from its centre: at `closest` from its centre,
// or, where that has no room, at `further` too; or else further out still on rings with a
// leader that crosses no other name. None without room, or for an empty name.
std::optional<PlanLabel> LabelBeside(const std::string& name, PlanPoint p, double markSize, double closest,
                                     double further, Covered& covered) {
  const std::string text = MarkupText(name);
  const std::size_t characters = CharacterCount(text);
  if (characters == 0) return std::nullopt;
  const auto free = [&](const PlanBox& box) { return covered.taken.Free(box); };
  std::optional<PlanLabel> label = PlaceBeside(text, characters, p, closest, free);
  if (!label) label = PlaceBeside(text, characters, p, further, free);
  // The leader may cross marks, as thin as it is, but no name: it would strike it through.
  for (int ring = 1; !label && ring <= kLeaderRings; ++ring) {
    label = PlaceBeside(text, characters, p, further + ring * kLeaderStep, [&](const PlanBox& box) {
      const PlanLeader leader = LeaderTo(p, markSize, box);
      return free(box) && LineFree(leader.from, leader.to, covered.names);
    });
    if (label) {
      label->leader = LeaderTo(p, markSize, label->box);
      TakeLine(label->leader->from, label->leader->to, covered.taken);
    }
  }
  if (label) {
    covered.taken.Take(label->box);
    covered.names.Take(label->box);
  }
  return label;
}

// The ticks of one axis over the metres from `low` to `high`, every `step`, at the pixels
// `pixelOf` gives.
template <class PixelOf>
std::vector<PlanTick> Ticks(double low, double high, RoundLength step, PixelOf pixelOf) {
  std::vector<PlanTick> ticks;
  for (auto k = static_cast<long long>(std::ceil(low / step.metres));; ++k) {
    const double metres = static_cast<double>(k) * step.metres;
    if (metres > high) break;
    ticks.push_back({pixelOf(metres), FixedText(metres, step.Decimals())});
  }
  return ticks;
}

}  // namespace

bool PlanBox::Overlaps(const PlanBox& other) const {
  return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
}

PlanBox LabelBox(double x, double y, TextAnchor anchor, std::size_t characters) {
  const double width = static_cast<double>(characters) * kLabelAdvance * kLabelFontSize;
  const double left = anchor == TextAnchor::Start ? x : anchor == TextAnchor::Middle ? x - width / 2 : x - width;
  return {left, y - kAscent * kLabelFontSize, left + width, y + kDescent * kLabelFontSize};
}

namespace {

// Where the points lie in metres, east and north: in the grid at their ground marks where every
// mark has a place in it, or else around the station in its local frame; the rovers each, or
// where they are too many to list, by their density.
struct PlanPositions {
  bool inGrid;
  PlanPoint station;
  std::vector<PlanPoint> rovers;
  const DensityFold* density;
};

PlanPositions PositionsOf(const Survey& survey, const PlanRovers& rovers) {
  const bool inGrid = survey.inGrid && rovers.AllInGrid();
  PlanPositions positions{inGrid, {0, 0}, {}, inGrid ? &*rovers.GridDensity() : &rovers.LocalDensity()};
  if (inGrid) positions.station = {survey.station->markGrid.easting, survey.station->markGrid.northing};
  positions.rovers.reserve(rovers.Listed().size());
  for (const survey::SurveyBaseline& b : rovers.Listed()) {
    positions.rovers.push_back(inGrid ? PlanPoint{b.markGrid.easting, b.markGrid.northing} : PlanPoint{b.east, b.north});
  }
  return positions;
}

// The rovers' symbols and the legend that tells them: a symbol for each of the commonest codes,
// ties in the codes' order; one for all the others; one for the rovers without a code.
void SymboliseCodes(const PlanRovers& rovers, PlanLayout& plan) {
  const auto& counts = rovers.CodeCounts();
  std::vector<std::pair<std::string, std::size_t>> commonest(counts.begin(), counts.end());
  std::stable_sort(commonest.begin(), commonest.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::map<std::string, std::size_t, std::less<>> symbolOf;
  std::size_t others = rovers.UncountedCodeRovers(), otherCodes = 0;
  for (std::size_t i = 0; i < commonest.size(); ++i) {
    const auto& [code, count] = commonest[i];
    if (i < kLegendCodes) {
      symbolOf[code] = i;
      plan.legend.push_back({i, MarkupText(code) + " (" + std::to_string(count) + ")"});
    } else {
      others += count, ++otherCodes;
    }
  }
  // Codes past those counted each are more than the others counted: how many more is not known.
  if (others > 0) {
    const std::string codes = std::to_string(otherCodes) + " other codes (";
    plan.legend.push_back({kOtherCodesSymbol, (rovers.UncountedCodeRovers() > 0 ? "more than " + codes : codes) +
                                                  std::to_string(others) + ")"});
  }
  if (rovers.Uncoded() > 0) plan.legend.push_back({kNoCodeSymbol, "no code (" + std::to_string(rovers.Uncoded()) + ")"});
  plan.roverSymbols.reserve(rovers.Listed().size());
  for (const survey::SurveyBaseline& b : rovers.Listed()) {
    const auto symbol = symbolOf.find(b.roverCode);
    plan.roverSymbols.push_back(b.roverCode.empty() ? kNoCodeSymbol : symbol == symbolOf.end() ? kOtherCodesSymbol : symbol->second);
  }
}

// What the line below the legend says of the rovers drawn as a density.
std::string DensityText(const DensityFold& density) {
  std::string text = std::to_string(density.Placed()) + " rovers, more than " + std::to_string(kListedRoversAtMost) +
                     " to draw each with its name, drawn as shaded cells, darker where more lie";
  if (density.Unplaced() > 0) text += "; " + std::to_string(density.Unplaced()) + " more have no place to be drawn";
  return text;
}

// The density's cells that hold rovers, in the drawing's pixels that `x` and `y` give of metres
// east and north, within the frame: every rover lies inside it, a cell may reach beyond.
template <class X, class Y>
std::vector<PlanCell> DensityCells(const DensityFold& density, X x, Y y) {
  std::uint64_t fullest = 0;
  for (std::size_t row = 0; row < DensityFold::kSide; ++row) {
    for (std::size_t column = 0; column < DensityFold::kSide; ++column) fullest = std::max(fullest, density.Count(column, row));
  }
  std::vector<PlanCell> cells;
  const double side = 2 * density.HalfSide() / DensityFold::kSide;
  const double west = density.CentreEast() - density.HalfSide(), south = density.CentreNorth() - density.HalfSide();
  for (std::size_t row = 0; row < DensityFold::kSide; ++row) {
    for (std::size_t column = 0; column < DensityFold::kSide; ++column) {
      const std::uint64_t count = density.Count(column, row);
      if (count == 0) continue;
      const double cellWest = west + static_cast<double>(column) * side, cellSouth = south + static_cast<double>(row) * side;
      const PlanBox box{std::max(x(cellWest), kFrame.left), std::max(y(cellSouth + side), kFrame.top),
                        std::min(x(cellWest + side), kFrame.right), std::min(y(cellSouth), kFrame.bottom)};
      cells.push_back({box, std::log1p(static_cast<double>(count)) / std::log1p(static_cast<double>(fullest))});
    }
  }
  return cells;
}

// A length for the scale bar: in kilometres from one on.
std::string LengthText(RoundLength length) {
  if (length.metres >= kMetresPerKilometre) {
    return FixedText(length.metres / kMetresPerKilometre, std::max(0, 3 - length.exponent)) + " km";
  }
  return FixedText(length.metres, length.Decimals()) + " m";
}

}  // namespace

PlanLayout LayOutPlan(const Survey& survey, const PlanRovers& rovers) {
  PlanPositions positions = PositionsOf(survey, rovers);
  positions.station = {WithinFarthest(positions.station.x), WithinFarthest(positions.station.y)};
  for (PlanPoint& p : positions.rovers) p = {WithinFarthest(p.x), WithinFarthest(p.y)};
  // The extent of the points, the station's mark among them, and those of the density.
  double west = positions.station.x, east = west, south = positions.station.y, north = south;
  for (const PlanPoint& p : positions.rovers) {
    west = std::min(west, p.x), east = std::max(east, p.x);
    south = std::min(south, p.y), north = std::max(north, p.y);
  }
  const DensityFold& density = *positions.density;
  if (density.Placed() > 0) {
    west = std::min(west, density.West()), east = std::max(east, density.East());
    south = std::min(south, density.South()), north = std::max(north, density.North());
  }
  const double innerWidth = kFrameRight - kFrameLeft - 2 * kInset;
  const double innerHeight = kFrameBottom - kFrameTop - 2 * kInset;
  PlanLayout plan;
  plan.inGrid = positions.inGrid;
  // The scale that fits the points, then the conventional one next smaller, printed on A4.
  const double fits = std::max({(east - west) / innerWidth, (north - south) / innerHeight,
                                kSmallestSpan / std::min(innerWidth, innerHeight)});
  const double printedMetresPerPixel = kPrintedWidthMm / 1000 / kPlanWidth;
  const double scale = ConventionalScale(fits / printedMetresPerPixel);
  plan.metresPerPixel = scale * printedMetresPerPixel;
  plan.printScaleText = "1:" + FixedText(scale, 0) + " on A4";
  const double s = plan.metresPerPixel;
  const double middleEast = (west + east) / 2, middleNorth = (south + north) / 2;
  const double middleX = (kFrameLeft + kFrameRight) / 2, middleY = (kFrameTop + kFrameBottom) / 2;
  const auto x = [&](double metresEast) { return middleX + (metresEast - middleEast) / s; };
  const auto y = [&](double metresNorth) { return middleY - (metresNorth - middleNorth) / s; };

  plan.station = {x(positions.station.x), y(positions.station.y)};
  plan.rovers.reserve(positions.rovers.size());
  for (const PlanPoint& p : positions.rovers) plan.rovers.push_back({x(p.x), y(p.y)});
  SymboliseCodes(rovers, plan);
  if (density.Placed() + density.Unplaced() > 0) {
    plan.density = DensityCells(density, x, y);
    plan.densityText = DensityText(density);
  }
  const std::size_t legendRows = (plan.legend.size() + kLegendColumns - 1) / kLegendColumns;
  plan.height = kPlanHeight + static_cast<double>(legendRows + (plan.densityText.empty() ? 0 : 1)) * kLegendRow;

  // Every mark first, so that no name covers one; then the names, the station's first.
  Covered covered;
  covered.taken.Take(MarkBox(plan.station, kStationSize));
  for (const PlanPoint& p : plan.rovers) covered.taken.Take(MarkBox(p, kRoverRadius));
  if (survey.station) {
    plan.stationLabel =
        LabelBeside(survey.station->name, plan.station, kStationSize, kStationClearance, kStationClearance, covered);
  }
  // A rover's name close round its dot, or else as far out as the station's: a rover on the
  // station's mark, whose close places the triangle covers, is named too.
  for (std::size_t i = 0; i < rovers.Listed().size(); ++i) {
    const std::string& name = rovers.Listed()[i].roverName;
    if (auto label = LabelBeside(name, plan.rovers[i], kRoverRadius, kRoverClearance, kStationClearance, covered)) {
      plan.roverLabels.push_back(std::move(*label));
    }
  }

  const RoundLength step = RoundLengthNear(kTickSpacing * s, false);
  plan.eastTicks = Ticks(middleEast + (kFrameLeft - middleX) * s, middleEast + (kFrameRight - middleX) * s, step, x);
  plan.northTicks = Ticks(middleNorth - (kFrameBottom - middleY) * s, middleNorth - (kFrameTop - middleY) * s, step, y);
  const RoundLength bar = RoundLengthNear(kScaleBarShare * (kFrameRight - kFrameLeft) * s, true);
  plan.scaleBarPixels = bar.metres / s;
  plan.scaleBarText = LengthText(bar);
  return plan;
}

}  // namespace gpsimport::drawings
