// The report written through the XML writer, the plan inline as the same SVG that --plot writes;
// one style sheet for the screen and for A4, with nothing in it that needs escaping.
#include "drawings/report_html.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "decimal_text.hpp"
#include "drawings/plan_svg.hpp"
#include "survey/decimals.hpp"
#include "shown_text.hpp"
#include "io/file_path.hpp"
#include "io/xml_writer.hpp"

namespace gpsimport::drawings {

namespace {

constexpr char kXhtmlNamespace[] = "http://www.w3.org/1999/xhtml";

// Written unescaped (a browser reads no entity in a style element), and so without what could end
// the element. Each font with those a Windows or Mac machine has after it.
constexpr char kStyle[] = R"(
body { font-family: "DejaVu Sans", "Segoe UI", Arial, sans-serif; font-size: 10.5pt; color: #222; max-width: 70em;
       margin: 1.5em auto; padding: 0 1em; }
h1 { font-size: 1.45em; margin-bottom: 0.2em; }
h2 { font-size: 1.15em; margin-top: 1.6em; border-bottom: 1px solid #bbb; }
table { border-collapse: collapse; margin: 0.4em 0; }
table.baselines { font-size: 9pt; }
caption { caption-side: bottom; text-align: left; color: #555; padding-top: 0.3em; }
th, td { padding: 0.12em 0.6em; border-bottom: 1px solid #e6e6e6; text-align: left; vertical-align: top; }
thead th { border-bottom: 1px solid #888; }
.number { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
.name { font-family: "DejaVu Sans Mono", Consolas, "Courier New", monospace; white-space: pre-wrap; }
.code { white-space: nowrap; }
tr.note td { color: #777; }
.plan svg { display: block; max-width: 100%; height: auto; }
@media print {
  body { max-width: none; margin: 0; padding: 0; font-size: 8.5pt; }
  h2 { margin-top: 1.1em; break-after: avoid; }
  tr, .plan { break-inside: avoid; }
  .plan svg { width: 100%; height: 118mm; }
  table.baselines { font-size: 7pt; }
}
)";
static_assert(io::IsLiteral(kStyle));

// A4 with the export's name and the page's number in the foot of every page, in its margin;
// the plan's height above is what page 1 holds below the summary of a survey with few findings.
constexpr char kPageStart[] = R"(@page {
  size: A4; margin: 12mm 12mm 16mm;
  font-family: "DejaVu Sans", "Segoe UI", Arial, sans-serif; font-size: 7.5pt; color: #555;
  @bottom-right { content: "Page " counter(page) " of " counter(pages); }
  @bottom-left { content: )";
constexpr char kPageEnd[] = R"(; }
}
)";

// `text` as a CSS string: each ASCII character but a letter, a digit or a space as its hex
// escape, which leaves nothing that could end the string, the rule or the style element; the
// rest, UTF-8 as MarkupText gives it, as it is.
std::string CssString(std::string_view text) {
  std::string css = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
    if (plain) {
      css += c;
    } else {
      constexpr char kHex[] = "0123456789abcdef";
      css += {'\\', kHex[byte >> 4], kHex[byte & 0xf], ' '};
    }
  }
  return css + "\"";
}

// Geocentric and local metres, and degrees for a person (survey/decimals.hpp).
constexpr int kMetres = survey::decimals::kMetres, kDegrees = survey::decimals::kReportDegrees;

// What the baselines' columns a surveyor could take for one another are.
constexpr char kBaselinesCaption[] =
    "Horizontal: the distance in the station's horizon; azimuth: its direction in degrees clockwise from north, "
    "none where the rover is straight above or below the station. "
    "\u0394h: the rover's ground mark above the station's, the difference of their ellipsoidal heights. "
    "\u0394U: the baseline's end above the plane of the station's horizon, from which the curved earth falls away "
    "(\u0394U is about 1 m below \u0394h at 3.5 km); it ends at the phase centre where the baselines do.";

// What the ground marks' table says of its numbers, where it has them: which mark, and where the
// station's table tells in which grid and above which geoid.
constexpr char kMarksCaption[] =
    "Each rover's ground mark, even where its baseline ends at the phase centre, in the grid and above the geoid "
    "the station's table names: H is the orthometric height, the ellipsoidal height less the geoid's undulation N. "
    "None where PROJ gives no value.";

// What stands in for the lists of a survey of more rovers.
std::string NotListedText(std::size_t rovers) {
  return "The " + std::to_string(rovers) + " rovers are more than the " + std::to_string(kListedRoversAtMost) +
         " this report lists: each baseline is in the grid (--grid) and printed by --format csv, each rover's ground "
         "mark by --format points.";
}

// What a cell says where PROJ gives no value (GridPosition), never a made-up number.
constexpr char kNoValue[] = "none";

// An element of text alone, closed with its end tag.
void Element(io::XmlWriter& w, const char* name, std::string_view text, const char* className = nullptr) {
  w.Start(name);
  if (className) w.Attribute("class", className);
  w.Text(text);
  w.EndWithTag();
}

void Cell(io::XmlWriter& w, std::string_view text) { Element(w, "td", text); }
void NumberCell(io::XmlWriter& w, std::string_view text) { Element(w, "td", text, "number"); }
void NameCell(io::XmlWriter& w, const std::string& bytes) { Element(w, "td", MarkupText(bytes), "name"); }

// A two-column table: what, and its value.
class FactTable {
public:
  explicit FactTable(io::XmlWriter& w, const char* className) : w_(w) {
    w_.Start("table");
    w_.Attribute("class", className);
    w_.Start("tbody");
  }
  ~FactTable() {
    w_.EndWithTag();
    w_.EndWithTag();
  }
  FactTable(const FactTable&) = delete;
  FactTable& operator=(const FactTable&) = delete;

  void Row(std::string_view what, std::string_view value, bool number = false) {
    w_.Start("tr");
    w_.Start("th");
    w_.Attribute("scope", "row");
    w_.Text(what);
    w_.EndWithTag();
    if (number) NumberCell(w_, value);
    else Cell(w_, value);
    w_.EndWithTag();
  }

private:
  io::XmlWriter& w_;
};

void HeadRow(io::XmlWriter& w, const std::vector<std::pair<const char*, bool>>& columns) {
  w.Start("thead");
  w.Start("tr");
  for (const auto& [title, number] : columns) {
    w.Start("th");
    if (number) w.Attribute("class", "number");
    w.Text(title);
    w.EndWithTag();
  }
  w.EndWithTag();
  w.EndWithTag();
}

// What the rows were made to; an import without rows made no delta, and says so.
std::string ReferenceText(const Survey& survey) {
  if (!survey.station) return "none: no baseline was handed over";
  return std::string("\"") + ReferenceName(survey.phaseCentre) + "\": the baselines end at the rovers' " +
         (survey.phaseCentre ? "antenna phase centres" : "ground marks");
}

// The rovers --max-pdop left out, each with its PDOP: the rows and the plan lack them.
std::string LeftOutText(const survey::PdopLimit& limit) {
  std::string text = "rovers above PDOP " + limit.HighestText() + " or without a PDOP: ";
  if (limit.leftOut.empty()) return text + "none";
  for (std::size_t i = 0; i < limit.leftOut.size(); ++i) {
    const survey::PdopLimit::Rover& rover = limit.leftOut[i];
    text += (i == 0 ? "" : ", ") + MarkupText(rover.name) + " (" + survey::PdopLimit::PdopText(rover.pdop) + ")";
  }
  return text;
}

// The fields the person importing gave, where any.
void WriteHeading(io::XmlWriter& w, const ReportFacts& facts) {
  if (facts.heading.empty()) return;
  FactTable table(w, "heading");
  for (const auto& [key, value] : facts.heading) table.Row(MarkupText(key), MarkupText(value));
}

void WriteImport(io::XmlWriter& w, const ReportFacts& facts, const Survey& survey) {
  FactTable table(w, "import");
  table.Row("Export file", MarkupText(facts.exportName));
  table.Row("Imported", facts.importedAt);
  if (facts.previewRows) {
    // As the import's own notice says it: a file may be shorter than the limit.
    const std::uint32_t lines = facts.summary.lines, read = std::min(*facts.previewRows, lines);
    table.Row("Preview", "read " + std::to_string(read) + " of the " + std::to_string(lines) + " lines; nothing stored");
  }
  table.Row("Reference", ReferenceText(survey));
  if (facts.pdop) table.Row("Left out by PDOP", LeftOutText(*facts.pdop));
  table.Row("Time range", survey.noValidStamp       ? std::string(survey::kNoValidStamp)
                          : survey.firstDate.empty() ? std::string("none")
                                                     : MarkupText(survey.firstDate + " " + survey.firstTime) + " \u2013 " +
                                                           MarkupText(survey.lastDate + " " + survey.lastTime));
}

// A number PROJ gave for a mark, in metres; none where it gave none.
std::string GridNumber(double metres) { return std::isnan(metres) ? kNoValue : FixedText(metres, kMetres); }

void WriteStation(io::XmlWriter& w, const Survey& survey) {
  Element(w, "h2", "Station");
  if (!survey.station) {
    Element(w, "p", "None: the station comes with the baselines, and the import gave no baseline.");
    return;
  }
  const survey::SurveyStation& s = *survey.station;
  FactTable table(w, "station");
  // A station line gives no code and no PDOP, which the rows carry as empty and 0: not shown.
  table.Row("Name", MarkupText(s.name));
  table.Row("X (m)", FixedText(s.mark.x, kMetres), true);
  table.Row("Y (m)", FixedText(s.mark.y, kMetres), true);
  table.Row("Z (m)", FixedText(s.mark.z, kMetres), true);
  table.Row("Latitude (\u00B0 north)", FixedText(s.mark.latitude, kDegrees), true);
  table.Row("Longitude (\u00B0 east)", FixedText(s.mark.longitude, kDegrees), true);
  table.Row("Ellipsoidal height (m)", FixedText(s.mark.height, kMetres), true);
  table.Row("Antenna height (m)", FixedText(s.antennaHeight, survey::decimals::kAntennaHeight), true);
  if (survey.inGrid) {
    table.Row("Grid", MarkupText(survey::GridText(*survey.crs, survey.operation)));
    table.Row("Easting (m)", GridNumber(s.markGrid.easting), true);
    table.Row("Northing (m)", GridNumber(s.markGrid.northing), true);
  }
  if (survey.aboveGeoid) {
    table.Row("Geoid grid", MarkupText(*survey.geoidGrid));
    table.Row("Geoid undulation N (m)", GridNumber(s.markGrid.undulation), true);
    table.Row("Orthometric height H (m)", GridNumber(s.markGrid.orthometricHeight), true);
  }
}

void WriteCheck(io::XmlWriter& w, const ReportFacts& facts) {
  Element(w, "h2", "The export, line by line");
  const CheckSummary& s = facts.summary;
  w.Start("table");
  w.Attribute("class", "counts");
  HeadRow(w, {{"Lines", true}, {"Station lines", true}, {"Rover lines", true}, {"Passed over", true},
              {"Repeated names dropped", true}, {"Warnings", true}});
  w.Start("tbody");
  w.Start("tr");
  for (const std::uint32_t n : {s.lines, s.stations, s.rovers, s.passedOver, s.droppedRepeats, s.warnings}) {
    NumberCell(w, std::to_string(n));
  }
  w.EndWithTag();
  w.EndWithTag();
  w.EndWithTag();

  const FirstFindings& f = facts.findings;
  if (f.lines.empty()) {
    Element(w, "p", "The check found nothing to note.");
    return;
  }
  w.Start("table");
  w.Attribute("class", "findings");
  HeadRow(w, {{"Line", true}, {"Finding", false}, {"Message", false}});
  w.Start("tbody");
  for (const LineFindings& l : f.lines) {
    for (const Finding& finding : l.findings) {
      w.Start("tr");
      // Titles and empty lines are only noted, and shown as such.
      if (!IsWarning(finding.code)) w.Attribute("class", "note");
      NumberCell(w, l.line == 0 ? std::string("file") : std::to_string(l.line));
      Element(w, "td", CodeName(finding.code), "code");
      Cell(w, MarkupText(finding.message));
      w.EndWithTag();
    }
  }
  w.EndWithTag();
  w.EndWithTag();
  if (f.more > 0) {
    Element(w, "p", "The first " + std::to_string(f.kept) + " findings are shown; " + std::to_string(f.more) +
                        " more are not. `gpsimport check` lists them all.");
  }
}

void WriteBaselines(io::XmlWriter& w, const PlanRovers& rovers) {
  Element(w, "h2", "Baselines (" + std::to_string(rovers.Count()) + ")");
  if (rovers.Count() == 0) {
    Element(w, "p", "None.");
    return;
  }
  if (rovers.Count() > kListedRoversAtMost) {
    Element(w, "p", NotListedText(rovers.Count()));
    return;
  }
  w.Start("table");
  w.Attribute("class", "baselines");
  Element(w, "caption", kBaselinesCaption);
  HeadRow(w, {{"Rover", false}, {"Code", false}, {"\u0394X (m)", true}, {"\u0394Y (m)", true}, {"\u0394Z (m)", true},
              {"Length (m)", true}, {"Horizontal (m)", true}, {"\u0394h (m)", true}, {"Azimuth (\u00B0)", true},
              {"\u0394E (m)", true}, {"\u0394N (m)", true}, {"\u0394U (m)", true}, {"Antenna (m)", true},
              {"PDOP", true}});
  w.Start("tbody");
  for (const survey::SurveyBaseline& b : rovers.Listed()) {
    w.Start("tr");
    NameCell(w, b.roverName);
    NameCell(w, b.roverCode);
    for (const double v : {b.dx, b.dy, b.dz, b.length, b.horizontal, b.deltaH}) NumberCell(w, FixedText(v, kMetres));
    NumberCell(w, b.azimuth ? FixedText(*b.azimuth, survey::decimals::kAzimuth) : survey::kNoAzimuth);
    for (const double v : {b.east, b.north, b.up}) NumberCell(w, FixedText(v, kMetres));
    NumberCell(w, FixedText(b.antennaHeight, survey::decimals::kAntennaHeight));
    NumberCell(w, survey::PdopLimit::PdopText(b.pdop));
    w.EndWithTag();
  }
  w.EndWithTag();
  w.EndWithTag();
}

// Each rover's ground mark in the grid and above the geoid, where the survey took them there.
void WriteMarks(io::XmlWriter& w, const Survey& survey, const PlanRovers& rovers) {
  if (rovers.Count() == 0 || rovers.Count() > kListedRoversAtMost || !(survey.inGrid || survey.aboveGeoid)) {
    return;
  }
  Element(w, "h2", "Rovers' ground marks");
  w.Start("table");
  w.Attribute("class", "marks");
  Element(w, "caption", kMarksCaption);
  std::vector<std::pair<const char*, bool>> columns{{"Rover", false}, {"Code", false}};
  if (survey.inGrid) columns.insert(columns.end(), {{"Easting (m)", true}, {"Northing (m)", true}});
  if (survey.aboveGeoid) columns.insert(columns.end(), {{"H (m)", true}, {"N (m)", true}});
  HeadRow(w, columns);
  w.Start("tbody");
  for (const survey::SurveyBaseline& b : rovers.Listed()) {
    w.Start("tr");
    NameCell(w, b.roverName);
    NameCell(w, b.roverCode);
    if (survey.inGrid) {
      NumberCell(w, GridNumber(b.markGrid.easting));
      NumberCell(w, GridNumber(b.markGrid.northing));
    }
    if (survey.aboveGeoid) {
      NumberCell(w, GridNumber(b.markGrid.orthometricHeight));
      NumberCell(w, GridNumber(b.markGrid.undulation));
    }
    w.EndWithTag();
  }
  w.EndWithTag();
  w.EndWithTag();
}

}  // namespace

std::string ReportHtml(const ReportFacts& facts, const Survey& survey, const PlanRovers& rovers, const PlanStyle& plan) {
  io::XmlWriter w;
  w.Doctype("html");
  w.Start("html");
  w.Attribute("xmlns", kXhtmlNamespace);
  w.Attribute("lang", "en");
  w.Start("head");
  w.Start("meta");
  w.Attribute("charset", "utf-8");
  w.End();
  const std::string fileName = io::PathText(io::FilePath(facts.exportName).filename());
  const std::string title = MarkupText(facts.title.value_or(fileName));
  Element(w, "title", title);
  w.Start("style");
  w.LiteralText(kStyle + (kPageStart + CssString(MarkupText(fileName))) + kPageEnd);
  w.EndWithTag();
  w.EndWithTag();

  w.Start("body");
  Element(w, "h1", title);
  WriteHeading(w, facts);
  WriteImport(w, facts, survey);
  WriteStation(w, survey);
  WriteCheck(w, facts);
  Element(w, "h2", "Plan");
  w.Start("div");
  w.Attribute("class", "plan");
  PlanStyle printed = plan;
  printed.printScale = false;
  WritePlan(w, survey, rovers, printed);
  w.EndWithTag();
  WriteBaselines(w, rovers);
  WriteMarks(w, survey, rovers);
  w.EndWithTag();
  w.EndWithTag();
  return w.Finish();
}

}  // namespace gpsimport::drawings
