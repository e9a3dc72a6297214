// The plan drawn from its layout: the frame with its grid and ticks, the baselines as one path,
// the rovers as dots, the station as a triangle, the names that have room, the scale bar and a
// north arrow; colours and fonts that print as well as they show.
#include "drawings/plan_svg.hpp"

#include <numbers>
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
constexpr char kBaselineInk[] = "#8fa8c8", kRoverInk[] = "#1f4e99", kStationInk[] = "#c0392b";

// The north arrow stands in the title's band, over the frame's right end; the scale bar lies
// below the east axis's name.
constexpr double kNorthX = kFrameRight - 12, kNorthTip = 22, kNorthHead = 14, kNorthTail = 56;
constexpr double kScaleBarY = kFrameBottom + 54, kScaleBarEnds = 6;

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
std::string Title(const Survey& survey) {
  if (!survey.station) return "Station alone \u2014 no rover";
  const std::string reference = std::string(", deltas to \"") + ReferenceName(survey.phaseCentre) + "\"";
  const std::size_t n = survey.baselines.size();
  return "Station " + MarkupText(survey.station->name) + " \u2014 " + std::to_string(n) + (n == 1 ? " rover" : " rovers") +
         reference;
}

std::string Subtitle(const Survey& survey) {
  std::string text;
  if (survey.noValidStamp) {
    text = std::string(survey::kNoValidStamp) + " \u00B7 ";
  } else if (!survey.firstDate.empty()) {
    text = MarkupText(survey.firstDate + " " + survey.firstTime) + " \u2013 " +
           MarkupText(survey.lastDate + " " + survey.lastTime) + " \u00B7 ";
  }
  return text + "\u0394E, \u0394N: metres east and north of the station, in its local frame";
}

void WriteAxes(io::XmlWriter& w, const PlanLayout& plan) {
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
  TextAt(w, (kFrameLeft + kFrameRight) / 2, kFrameBottom + 32, "\u0394E (m)", "middle");
  const double middleY = (kFrameTop + kFrameBottom) / 2;
  w.Start("text");
  w.Attribute("transform", "rotate(-90 18 " + FixedText(middleY, 1) + ")");
  w.Attribute("x", 18.0);
  w.Attribute("y", middleY);
  w.Attribute("text-anchor", "middle");
  w.Text("\u0394N (m)");
  w.End();
  w.End();
}

void WritePoints(io::XmlWriter& w, const PlanLayout& plan) {
  std::string lines;
  const std::string station = "M" + Point(plan.station.x, plan.station.y) + "L";
  for (const PlanPoint& p : plan.rovers) lines += station + Point(p.x, p.y);
  if (!lines.empty()) {
    w.Start("path");
    w.Attribute("class", "baselines");
    w.Attribute("d", lines);
    w.Attribute("fill", "none");
    w.Attribute("stroke", kBaselineInk);
    w.Attribute("stroke-width", "0.75");
    w.End();
  }

  w.Start("g");
  w.Attribute("class", "rovers");
  w.Attribute("fill", kRoverInk);
  for (const PlanPoint& p : plan.rovers) {
    w.Start("circle");
    w.Attribute("cx", p.x);
    w.Attribute("cy", p.y);
    w.Attribute("r", kRoverRadius);
    w.End();
  }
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

void WriteScaleAndNorth(io::XmlWriter& w, const PlanLayout& plan) {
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
  TextAt(w, end + 8, kScaleBarY + 4, plan.scaleBarText);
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

}  // namespace

const char* ReferenceName(bool phaseCentre) { return phaseCentre ? "centro di fase" : "punto a terra"; }

void WritePlan(io::XmlWriter& w, const Survey& survey) {
  const PlanLayout plan = LayOutPlan(survey);
  const std::string width = FixedText(kPlanWidth, 0), height = FixedText(kPlanHeight, 0);
  w.Start("svg");
  w.Attribute("xmlns", kSvgNamespace);
  w.Attribute("version", "1.1");
  w.Attribute("width", width);
  w.Attribute("height", height);
  w.Attribute("viewBox", "0 0 " + width + " " + height);
  w.Attribute("font-family", kFont);
  const std::string title = Title(survey);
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
  w.Text(Subtitle(survey));
  w.End();

  WriteAxes(w, plan);
  WritePoints(w, plan);
  WriteLabels(w, plan);
  WriteScaleAndNorth(w, plan);
  w.End();
}

std::string PlanSvg(const Survey& survey) {
  io::XmlWriter w;
  w.Declaration();
  WritePlan(w, survey);
  return w.Finish();
}

}  // namespace gpsimport::drawings
