// The plan's layout: one scale from the points' extent, ticks and scale bar of round lengths, and
// names placed greedily, each tested against a grid of the cells already covered.
#include "drawings/plan_layout.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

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
// A point farther off than this, which no survey reaches (the rows may hold any finite number),
// is drawn this far off in its direction, so that extents and scale stay within the doubles.
constexpr double kFarthest = 1e15;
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
// right of it, left, above, below, then at the corners; the first of them inside the frame that
// covers nothing taken. None when none is.
std::optional<PlanLabel> PlaceBeside(const std::string& text, std::size_t characters, PlanPoint p,
                                     double clearance, Occupancy& taken) {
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
    if (Inside(box, kFrame) && taken.Free(box)) {
      taken.Take(box);
      return PlanLabel{text, place.x, place.y, place.anchor, box};
    }
  }
  return std::nullopt;
}

// `name` beside its mark at `p`, at the first of the `clearances` from its centre that has room.
// None without room, or for an empty name.
std::optional<PlanLabel> LabelBeside(const std::string& name, PlanPoint p, std::initializer_list<double> clearances,
                                     Occupancy& taken) {
  const std::string text = MarkupText(name);
  const std::size_t characters = CharacterCount(text);
  if (characters == 0) return std::nullopt;
  for (const double ring : clearances) {
    if (auto label = PlaceBeside(text, characters, p, ring, taken)) return label;
  }
  return std::nullopt;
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

PlanLayout LayOutPlan(const Survey& survey) {
  const auto within = [](double metres) { return std::clamp(metres, -kFarthest, kFarthest); };
  // The extent of the points, the station's mark at the origin among them.
  double west = 0, east = 0, south = 0, north = 0;
  for (const survey::SurveyBaseline& b : survey.baselines) {
    west = std::min(west, within(b.east)), east = std::max(east, within(b.east));
    south = std::min(south, within(b.north)), north = std::max(north, within(b.north));
  }
  const double innerWidth = kFrameRight - kFrameLeft - 2 * kInset;
  const double innerHeight = kFrameBottom - kFrameTop - 2 * kInset;
  PlanLayout plan;
  plan.metresPerPixel = std::max({(east - west) / innerWidth, (north - south) / innerHeight,
                                  kSmallestSpan / std::min(innerWidth, innerHeight)});
  const double s = plan.metresPerPixel;
  const double middleEast = (west + east) / 2, middleNorth = (south + north) / 2;
  const double middleX = (kFrameLeft + kFrameRight) / 2, middleY = (kFrameTop + kFrameBottom) / 2;
  const auto x = [&](double metresEast) { return middleX + (metresEast - middleEast) / s; };
  const auto y = [&](double metresNorth) { return middleY - (metresNorth - middleNorth) / s; };

  plan.station = {x(0), y(0)};
  plan.rovers.reserve(survey.baselines.size());
  for (const survey::SurveyBaseline& b : survey.baselines) plan.rovers.push_back({x(within(b.east)), y(within(b.north))});

  // Every mark first, so that no name covers one; then the names, the station's first.
  Occupancy taken;
  taken.Take(MarkBox(plan.station, kStationSize));
  for (const PlanPoint& p : plan.rovers) taken.Take(MarkBox(p, kRoverRadius));
  if (survey.station) plan.stationLabel = LabelBeside(survey.station->name, plan.station, {kStationClearance}, taken);
  // A rover's name close round its dot, or else as far out as the station's: a rover on the
  // station's mark, whose close places the triangle covers, is named too.
  for (std::size_t i = 0; i < survey.baselines.size(); ++i) {
    const std::string& name = survey.baselines[i].roverName;
    if (auto label = LabelBeside(name, plan.rovers[i], {kRoverClearance, kStationClearance}, taken)) {
      plan.roverLabels.push_back(std::move(*label));
    }
  }

  const RoundLength step = RoundLengthNear(kTickSpacing * s, false);
  plan.eastTicks = Ticks(middleEast + (kFrameLeft - middleX) * s, middleEast + (kFrameRight - middleX) * s, step, x);
  plan.northTicks = Ticks(middleNorth - (kFrameBottom - middleY) * s, middleNorth - (kFrameTop - middleY) * s, step, y);
  const RoundLength bar = RoundLengthNear(kScaleBarShare * (kFrameRight - kFrameLeft) * s, true);
  plan.scaleBarPixels = bar.metres / s;
  plan.scaleBarText = FixedText(bar.metres, bar.Decimals()) + " m";
  return plan;
}

}  // namespace gpsimport::drawings
