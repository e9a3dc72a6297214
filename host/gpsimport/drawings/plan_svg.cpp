// The plan drawn from its layout: the frame with its grid and ticks, the baselines faint as one
// path, the rovers by the symbols of their codes, the station as a triangle, the names that have
// room with their leaders, the scale bar, the print scale, a north arrow and the codes' legend;
// colours and fonts that print as well as they show.
#include "drawings/plan_svg.hpp"

#include <array>
#include <numbers>
#include <numeric>
#include <string>
#include <string_view>

#include "decimal_text.hpp"
#include "drawings/plan_layout.hpp"
#include "shown_text.hpp"

namespace gpsimport::drawings {

namespace {

constexpr char kSvgNamespace[] = "http://www.w3.org/2000/svg";
constexpr char kFont[] = "DejaVu Sans, Arial, sans-serif";
constexpr char kLabelFont[] = "DejaVu Sans Mono, Consolas, monospace";
constexpr char kInk[] = "#222222", kSecondInk[] = "#555555", kGridInk[] = "#e2e2e2";
constexpr char kBaselineInk[] = "#c9d6e6", kLeaderInk[] = "#777777", kStationInk[] = "#c0392b";
constexpr char kBaselineWidth[] = "0.5", kLeaderWidth[] = "0.6";

// The codes' symbols: shapes and colours cycling apart, so that the legend's codes each have
// their own pair of the two, none the station's red; those of the other codes grey, and the
// rovers without a code hollow.
enum class Shape { Dot, Square, Diamond, Triangle };
constexpr std::array kShapes{Shape::Dot, Shape::Square, Shape::Diamond, Shape::Triangle};
constexpr std::array kSymbolInks{"#1f4e99", "#d35400", "#2e8b57", "#8e44ad", "#8b5a2b", "#138d90"};
constexpr char kOtherCodesInk[] = "#999999";
// The density of the rovers too many to draw each: cells of one ink, from faint for the fewest to
// dark for the fullest, under the points and their names; the legend's sample at half way.
constexpr char kDensityInk[] = "#34495e";
constexpr double kFaintestShade = 0.12, kDarkestShade = 0.8, kSampleShade = 0.5;
static_assert(std::lcm(kShapes.size(), kSymbolInks.size()) >= kLegendCodes, "two codes of the legend share a symbol");

// The north arrow stands in the title's band, over the frame's right end; the scale bar lies
// below the east axis's name.
constexpr double kNorthX = kFrameRight - 12, kNorthTip = 22, kNorthHead = 14, kNorthTail = 56;
constexpr double kScaleBarY = kFrameBottom + 54, kScaleBarEnds = 6;
// A legend's row: its symbol's middle this far above the text's baseline, the text this far right
// of it.
constexpr double kLegendFirstBaseline = kPlanHeight + 4, kLegendSymbolRise = 4, kLegendTextIndent = 12;

std::string Point(double x, double y) { return FixedText(x, 1) + " " + FixedText(y, 1); }

void TextAt(io::XmlWriter& w, double x, double y, std::string_view text, const char* anchor = nullptr) {
  w.Start("text");
  w.Attribute("x", x);
  w.Attribute("y", y);
  if (anchor) w.Attribute("text-anchor", anchor);
  w.Text(text);
  w.End();
}

const char* AnchorName(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::Start: break;
    case TextAnchor::Middle: return "middle";
    case TextAnchor::End: return "end";
  }
  return nullptr;  // start is SVG's own default
}

// An import without rows made no delta: it has no reference to state.
std::string Title(const Survey& survey, const PlanRovers& rovers) {
  if (!survey.station) return "Station alone \u2014 no rover";
  const std::string reference = std::string(", deltas to \"") + ReferenceName(survey.phaseCentre) + "\"";
  const std::size_t n = rovers.Count();
  return "Station " + MarkupText(survey.station->name) + " \u2014 " + std::to_string(n) + (n == 1 ? " rover" : " rovers") +
         reference;
}

std::string Subtitle(const Survey& survey, const PlanLayout& plan) {
  std::string text;
  if (survey.noValidStamp) {
    text = std::string(survey::kNoValidStamp) + " \u00B7 ";
  } else if (!survey.firstDate.empty()) {
    text = MarkupText(survey.firstDate + " " + survey.firstTime) + " \u2013 " +
           MarkupText(survey.lastDate + " " + survey.lastTime) + " \u00B7 ";
  }
  if (plan.inGrid && survey.crs) return text + "E, N: the ground marks' easting and northing in " + MarkupText(survey::CrsText(*survey.crs));
  return text + "\u0394E, \u0394N: metres east and north of the station, in its local frame";
}

void WriteAxes(io::XmlWriter& w, const PlanLayout& plan) {
  const char* east = plan.inGrid ? "Easting (m)" : "\u0394E (m)";
  const char* north = plan.inGrid ? "Northing (m)" : "\u0394N (m)";
  std::string grid;
  for (const PlanTick& t : plan.eastTicks) grid += "M" + Point(t.at, kFrameTop) + "V" + FixedText(kFrameBottom, 1);
  for (const PlanTick& t : plan.northTicks) grid += "M" + Point(kFrameLeft, t.at) + "H" + FixedText(kFrameRight, 1);
  w.Start("path");
  w.Attribute("class", "grid");
  w.Attribute("d", grid);
  w.Attribute("fill", "none");
  w.Attribute("stroke", kGridInk);
  w.End();

  w.Start("rect");
  w.Attribute("class", "frame");
  w.Attribute("x", kFrameLeft);
  w.Attribute("y", kFrameTop);
  w.Attribute("width", kFrameRight - kFrameLeft);
  w.Attribute("height", kFrameBottom - kFrameTop);
  w.Attribute("fill", "none");
  w.Attribute("stroke", kSecondInk);
  w.End();

  w.Start("g");
  w.Attribute("class", "ticks");
  w.Attribute("font-size", "10");
  w.Attribute("fill", kSecondInk);
  for (const PlanTick& t : plan.eastTicks) TextAt(w, t.at, kFrameBottom + 15, t.text, "middle");
  for (const PlanTick& t : plan.northTicks) TextAt(w, kFrameLeft - 6, t.at + 3.5, t.text, "end");
  w.End();

  w.Start("g");
  w.Attribute("font-size", "11");
  w.Attribute("fill", kInk);
  TextAt(w, (kFrameLeft + kFrameRight) / 2, kFrameBottom + 32, east, "middle");
  const double middleY = (kFrameTop + kFrameBottom) / 2;
  w.Start("text");
  w.Attribute("transform", "rotate(-90 18 " + FixedText(middleY, 1) + ")");
  w.Attribute("x", 18.0);
  w.Attribute("y", middleY);
  w.Attribute("text-anchor", "middle");
  w.Text(north);
  w.End();
  w.End();
}

// The symbol `symbol` (PlanLayout::roverSymbols) centred on (x, y).
void WriteSymbol(io::XmlWriter& w, std::size_t symbol, double x, double y) {
  const double r = kRoverRadius;
  if (symbol >= kLegendCodes) {
    w.Start("circle");
    w.Attribute("cx", x);
    w.Attribute("cy", y);
    w.Attribute("r", r);
    if (symbol == kOtherCodesSymbol) {
      w.Attribute("fill", kOtherCodesInk);
    } else {
      w.Attribute("fill", "#ffffff");
      w.Attribute("stroke", kInk);
    }
    w.End();
    return;
  }
  const char* ink = kSymbolInks[symbol % kSymbolInks.size()];
  switch (kShapes[symbol % kShapes.size()]) {
    case Shape::Dot:
      w.Start("circle");
      w.Attribute("cx", x);
      w.Attribute("cy", y);
      w.Attribute("r", r);
      break;
    case Shape::Square:
      w.Start("rect");
      w.Attribute("x", x - r);
      w.Attribute("y", y - r);
      w.Attribute("width", 2 * r);
      w.Attribute("height", 2 * r);
      break;
    case Shape::Diamond:
      w.Start("path");
      w.Attribute("d", "M" + Point(x, y - r) + "L" + Point(x + r, y) + "L" + Point(x, y + r) + "L" + Point(x - r, y) + "Z");
      break;
    case Shape::Triangle:
      w.Start("path");
      w.Attribute("d", "M" + Point(x, y + r) + "L" + Point(x + r, y - r) + "H" + FixedText(x - r, 1) + "Z");
      break;
  }
  w.Attribute("fill", ink);
  w.End();
}

// A square of the density's ink at `shade` (PlanCell::shade).
void WriteShade(io::XmlWriter& w, const PlanBox& box, double shade) {
  w.Start("rect");
  w.Attribute("x", box.left);
  w.Attribute("y", box.top);
  w.Attribute("width", box.right - box.left);
  w.Attribute("height", box.bottom - box.top);
  w.Attribute("fill", kDensityInk);
  w.Attribute("fill-opacity", FixedText(kFaintestShade + (kDarkestShade - kFaintestShade) * shade, 2));
  w.End();
}

void WriteDensity(io::XmlWriter& w, const PlanLayout& plan) {
  if (plan.density.empty()) return;
  w.Start("g");
  w.Attribute("class", "density");
  for (const PlanCell& cell : plan.density) WriteShade(w, cell.box, cell.shade);
  w.End();
}

void WritePoints(io::XmlWriter& w, const PlanLayout& plan, const PlanStyle& style) {
  WriteDensity(w, plan);
  std::string lines;
  const std::string station = "M" + Point(plan.station.x, plan.station.y) + "L";
  for (const PlanPoint& p : plan.rovers) lines += station + Point(p.x, p.y);
  if (style.baselines && !lines.empty()) {
    w.Start("path");
    w.Attribute("class", "baselines");
    w.Attribute("d", lines);
    w.Attribute("fill", "none");
    w.Attribute("stroke", kBaselineInk);
    w.Attribute("stroke-width", kBaselineWidth);
    w.End();
  }

  w.Start("g");
  w.Attribute("class", "rovers");
  for (std::size_t i = 0; i < plan.rovers.size(); ++i) WriteSymbol(w, plan.roverSymbols[i], plan.rovers[i].x, plan.rovers[i].y);
  w.End();

  // An upright triangle with its centre on the mark, over the dots so that a crowd does not hide
  // it, and hollow so that a rover on the mark shows within it.
  const double x = plan.station.x, y = plan.station.y, half = kStationSize * std::numbers::sqrt3 / 2;
  w.Start("path");
  w.Attribute("class", "station");
  w.Attribute("d", "M" + Point(x, y - kStationSize) + "L" + Point(x + half, y + kStationSize / 2) + "L" +
                       Point(x - half, y + kStationSize / 2) + "Z");
  w.Attribute("fill", "none");
  w.Attribute("stroke", kStationInk);
  w.Attribute("stroke-width", "2");
  w.End();
}

void WriteLabels(io::XmlWriter& w, const PlanLayout& plan) {
  std::string leaders;
  const auto lead = [&](const PlanLabel& l) {
    if (l.leader) leaders += "M" + Point(l.leader->from.x, l.leader->from.y) + "L" + Point(l.leader->to.x, l.leader->to.y);
  };
  if (plan.stationLabel) lead(*plan.stationLabel);
  for (const PlanLabel& l : plan.roverLabels) lead(l);
  if (!leaders.empty()) {
    w.Start("path");
    w.Attribute("class", "leaders");
    w.Attribute("d", leaders);
    w.Attribute("fill", "none");
    w.Attribute("stroke", kLeaderInk);
    w.Attribute("stroke-width", kLeaderWidth);
    w.End();
  }

  w.Start("g");
  w.Attribute("class", "labels");
  w.Attribute("font-family", kLabelFont);
  w.Attribute("font-size", FixedText(kLabelFontSize, 0));
  w.Attribute("fill", kInk);
  if (plan.stationLabel) {
    const PlanLabel& l = *plan.stationLabel;
    w.Start("text");
    w.Attribute("class", "station");
    w.Attribute("x", l.x);
    w.Attribute("y", l.y);
    if (const char* anchor = AnchorName(l.anchor)) w.Attribute("text-anchor", anchor);
    w.Attribute("font-weight", "bold");
    w.Attribute("fill", kStationInk);
    w.Text(l.text);
    w.End();
  }
  for (const PlanLabel& l : plan.roverLabels) TextAt(w, l.x, l.y, l.text, AnchorName(l.anchor));
  w.End();
}

void WriteScaleAndNorth(io::XmlWriter& w, const PlanLayout& plan, const PlanStyle& style) {
  w.Start("g");
  w.Attribute("class", "scale");
  w.Attribute("font-size", "11");
  w.Attribute("fill", kInk);
  w.Start("path");
  const double end = kFrameLeft + plan.scaleBarPixels;
  w.Attribute("d", "M" + Point(kFrameLeft, kScaleBarY - kScaleBarEnds) + "V" + FixedText(kScaleBarY, 1) + "H" +
                       FixedText(end, 1) + "V" + FixedText(kScaleBarY - kScaleBarEnds, 1));
  w.Attribute("fill", "none");
  w.Attribute("stroke", kInk);
  w.Attribute("stroke-width", "1.5");
  w.End();
  TextAt(w, end + 8, kScaleBarY + 4,
         style.printScale ? plan.scaleBarText + " \u00B7 " + plan.printScaleText : plan.scaleBarText);
  w.End();

  w.Start("g");
  w.Attribute("class", "north");
  w.Attribute("fill", kInk);
  w.Start("path");
  w.Attribute("d", "M" + Point(kNorthX, kNorthTip) + "L" + Point(kNorthX + 6, kNorthTip + kNorthHead) + "H" +
                       FixedText(kNorthX - 6, 1) + "Z");
  w.End();
  w.Start("path");
  w.Attribute("d", "M" + Point(kNorthX, kNorthTip + kNorthHead) + "V" + FixedText(kNorthTail, 1));
  w.Attribute("stroke", kInk);
  w.Attribute("stroke-width", "2");
  w.End();
  w.Start("text");
  w.Attribute("x", kNorthX);
  w.Attribute("y", kNorthTip - 4);
  w.Attribute("text-anchor", "middle");
  w.Attribute("font-size", "13");
  w.Attribute("font-weight", "bold");
  w.Text("N");
  w.End();
  w.End();
}

// The codes' symbols in rows of columns below the scale bar, the commonest first; below them the
// line of the density, where there is one.
void WriteLegend(io::XmlWriter& w, const PlanLayout& plan) {
  if (plan.legend.empty() && plan.densityText.empty()) return;
  w.Start("g");
  w.Attribute("class", "legend");
  w.Attribute("font-size", "11");
  w.Attribute("fill", kInk);
  for (std::size_t i = 0; i < plan.legend.size(); ++i) {
    const double x = kFrameLeft + static_cast<double>(i % kLegendColumns) * kLegendColumnWidth;
    const double y = kLegendFirstBaseline + static_cast<double>(i / kLegendColumns) * kLegendRow;
    WriteSymbol(w, plan.legend[i].symbol, x + kRoverRadius, y - kLegendSymbolRise);
    TextAt(w, x + kLegendTextIndent, y, plan.legend[i].text);
  }
  if (!plan.densityText.empty()) {
    const std::size_t legendRows = (plan.legend.size() + kLegendColumns - 1) / kLegendColumns;
    const double y = kLegendFirstBaseline + static_cast<double>(legendRows) * kLegendRow, middle = y - kLegendSymbolRise;
    WriteShade(w, {kFrameLeft, middle - kRoverRadius, kFrameLeft + 2 * kRoverRadius, middle + kRoverRadius}, kSampleShade);
    TextAt(w, kFrameLeft + kLegendTextIndent, y, plan.densityText);
  }
  w.End();
}

}  // namespace

const char* ReferenceName(bool phaseCentre) { return phaseCentre ? "centro di fase" : "punto a terra"; }

void WritePlan(io::XmlWriter& w, const Survey& survey, const PlanRovers& rovers, const PlanStyle& style) {
  const PlanLayout plan = LayOutPlan(survey, rovers);
  const std::string width = FixedText(kPlanWidth, 0), height = FixedText(plan.height, 0);
  w.Start("svg");
  w.Attribute("xmlns", kSvgNamespace);
  w.Attribute("version", "1.1");
  w.Attribute("width", width);
  w.Attribute("height", height);
  w.Attribute("viewBox", "0 0 " + width + " " + height);
  w.Attribute("font-family", kFont);
  const std::string title = Title(survey, rovers);
  w.Start("title");
  w.Text(title);
  w.End();

  w.Start("rect");
  w.Attribute("width", width);
  w.Attribute("height", height);
  w.Attribute("fill", "#ffffff");
  w.End();
  w.Start("text");
  w.Attribute("x", kPlanWidth / 2);
  w.Attribute("y", 26.0);
  w.Attribute("text-anchor", "middle");
  w.Attribute("font-size", "16");
  w.Attribute("font-weight", "bold");
  w.Attribute("fill", kInk);
  w.Text(title);
  w.End();
  w.Start("text");
  w.Attribute("x", kPlanWidth / 2);
  w.Attribute("y", 46.0);
  w.Attribute("text-anchor", "middle");
  w.Attribute("font-size", "11");
  w.Attribute("fill", kSecondInk);
  w.Text(Subtitle(survey, plan));
  w.End();

  WriteAxes(w, plan);
  WritePoints(w, plan, style);
  WriteLabels(w, plan);
  WriteScaleAndNorth(w, plan, style);
  WriteLegend(w, plan);
  w.End();
}

std::string PlanSvg(const Survey& survey, const PlanRovers& rovers, const PlanStyle& style) {
  io::XmlWriter w;
  w.Declaration();
  WritePlan(w, survey, rovers, style);
  return w.Finish();
}

}  // namespace gpsimport::drawings
