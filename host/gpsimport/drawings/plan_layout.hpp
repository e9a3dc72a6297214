// The plan of a survey laid out on its drawing, in the drawing's pixels: where the station, the
// rovers and the names that have room go, the axes' ticks and the scale bar. Draws nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "survey/survey.hpp"

namespace gpsimport::drawings {

using survey::Survey;

// The drawing, in pixels, y growing downwards: the title above the frame that holds the plan,
// the ticks and the scale bar below it and left of it.
inline constexpr double kPlanWidth = 800, kPlanHeight = 780;
inline constexpr double kFrameLeft = 72, kFrameTop = 64, kFrameRight = 784, kFrameBottom = 712;

// Names are drawn in a monospaced font of this size, whose characters advance by this part of
// it: what a name's box is reckoned from.
inline constexpr double kLabelFontSize = 11;
inline constexpr double kLabelAdvance = 0.61;

// A rover is a dot of this radius; the station a triangle this far from its centre to its corners,
// wide enough inside to hold a dot.
inline constexpr double kRoverRadius = 2.5, kStationSize = 8;

struct PlanPoint {
  double x, y;
};

struct PlanBox {
  double left, top, right, bottom;
  // The boxes share more than their edges.
  bool Overlaps(const PlanBox& other) const;
};

// Where a name's text is anchored: its start, its middle or its end at `x`.
enum class TextAnchor { Start, Middle, End };

// A name drawn beside its point: `text` as shown, its baseline starting, centred or ending at
// (x, y), and the box it covers.
struct PlanLabel {
  std::string text;
  double x, y;
  TextAnchor anchor;
  PlanBox box;
};

// The box of a name of `characters` characters anchored at (x, y) on its baseline.
PlanBox LabelBox(double x, double y, TextAnchor anchor, std::size_t characters);

// A tick on an axis: where it lies along the axis, in pixels, and its value in metres as shown.
struct PlanTick {
  double at;
  std::string text;
};

struct PlanLayout {
  double metresPerPixel;
  PlanPoint station;
  std::vector<PlanPoint> rovers;           // one per baseline, in the survey's order
  std::optional<PlanLabel> stationLabel;   // none without a station's name, or without room
  std::vector<PlanLabel> roverLabels;      // the names that found room, in the survey's order
  std::vector<PlanTick> eastTicks, northTicks;
  double scaleBarPixels;                   // the bar's length, a round number of metres
  std::string scaleBarText;
};

// Lays out the plan of `survey` (a station with no baseline too) at one scale for east and
// north, every point inside the frame. Names go beside their points where they cover no point
// and no other name; those without room are left out, and their points stay.
PlanLayout LayOutPlan(const Survey& survey);

}  // namespace gpsimport::drawings
