// The plan of a survey laid out on its drawing, in the drawing's pixels: where the station, the
// rovers and the names that have room go, each rover's symbol and the legend of its codes, the
// axes' ticks, the scale bar and the print scale. Draws nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "drawings/plan_rovers.hpp"
#include "survey/survey.hpp"

namespace gpsimport::drawings {

using survey::Survey;

// The drawing, in pixels, y growing downwards: the title above the frame that holds the plan,
// the ticks and the scale bar below it and left of it, and the legend, where there is one, below
// them all (PlanLayout::height).
inline constexpr double kPlanWidth = 800, kPlanHeight = 780;
inline constexpr double kFrameLeft = 72, kFrameTop = 64, kFrameRight = 784, kFrameBottom = 712;

// Names are drawn in a monospaced font of this size, whose characters advance by this part of
// it: what a name's box is reckoned from.
inline constexpr double kLabelFontSize = 11;
inline constexpr double kLabelAdvance = 0.61;

// The legend: its rows this far apart, in columns this wide from the frame's left, below the
// drawing's band of the scale bar.
inline constexpr double kLegendRow = 18, kLegendColumnWidth = 356;
inline constexpr std::size_t kLegendColumns = 2;

// The plan is printed in the report on A4 portrait, 210 mm wide, within margins of 12 mm: the
// whole drawing this many millimetres wide. Its print scale is reckoned from that.
inline constexpr double kPrintedWidthMm = 210 - 2 * 12;

// A rover's symbol is a dot of this radius or a shape as wide; the station a triangle this far from its centre to its corners,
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

// A thin line from a point's mark to its name, where the name had to move away from it.
struct PlanLeader {
  PlanPoint from, to;
};

// A name drawn beside its point: `text` as shown, its baseline starting, centred or ending at
// (x, y), and the box it covers; with a leader where it lies further out.
struct PlanLabel {
  std::string text;
  double x, y;
  TextAnchor anchor;
  PlanBox box;
  std::optional<PlanLeader> leader;
};

// The box of a name of `characters` characters anchored at (x, y) on its baseline.
PlanBox LabelBox(double x, double y, TextAnchor anchor, std::size_t characters);

// A tick on an axis: where it lies along the axis, in pixels, and its value in metres as shown.
struct PlanTick {
  double at;
  std::string text;
};

// The rovers' symbols: one for each of the commonest codes, in the order of their counts, at most
// this many; one for the rovers of every other code; one for those without a code.
inline constexpr std::size_t kLegendCodes = 12;
inline constexpr std::size_t kOtherCodesSymbol = kLegendCodes, kNoCodeSymbol = kLegendCodes + 1;

// A line of the legend: a symbol and what it stands for, with how many rovers have it.
struct PlanLegendEntry {
  std::size_t symbol;
  std::string text;  // as shown: "PALO (12)"
};

// What the plan draws beyond its points and names, as the command line chose.
struct PlanStyle {
  bool baselines = true;  // a faint line from the station to each rover
  // The print scale beside the bar, which holds where the plan is printed across A4's width
  // (kPrintedWidthMm): the report prints it smaller, to keep it on the first page, and states
  // the bar alone, which holds at any size.
  bool printScale = true;
};

// A cell of the density of the rovers too many to draw each with its symbol: its box, within the
// frame, and its shade, above 0 and up to 1 for the fullest, growing with the log of its count.
struct PlanCell {
  PlanBox box;
  double shade;
};

struct PlanLayout {
  double height;                           // the drawing's, the legend's rows below kPlanHeight
  // Metres on the ground per pixel: the print scale's, a conventional one.
  double metresPerPixel;
  // Whether the axes are the grid's easting and northing, the points at their ground marks in
  // it; or else metres east and north of the station in its local frame.
  bool inGrid;
  PlanPoint station;
  std::vector<PlanPoint> rovers;           // one per baseline, in the survey's order
  std::vector<std::size_t> roverSymbols;   // and the symbol of each
  std::vector<PlanLegendEntry> legend;     // the codes' symbols, commonest first; none without rovers
  // The rovers' density where they are too many to list (PlanRovers): its cells, and the line below
  // the legend that says how many they are and that their names are not shown.
  std::vector<PlanCell> density;
  std::string densityText;
  std::optional<PlanLabel> stationLabel;   // none without a station's name, or without room
  std::vector<PlanLabel> roverLabels;      // the names that found room, in the survey's order
  std::vector<PlanTick> eastTicks, northTicks;
  double scaleBarPixels;                   // the bar's length, a round number of metres
  std::string scaleBarText;                // "200 m", "10 km"
  std::string printScaleText;              // "1:2500 on A4"
};

// Lays out the plan of `survey` (a station with no baseline too) and its `rovers` at one scale for
// east and north, every point inside the frame, in the grid where the survey's marks are in one.
// Names go beside their points where they cover no point and no other name, or further out with a
// leader; those without room are left out, and their points stay.
PlanLayout LayOutPlan(const Survey& survey, const PlanRovers& rovers);

}  // namespace gpsimport::drawings
