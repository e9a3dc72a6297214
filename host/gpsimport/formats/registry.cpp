// The list of outputs, each once: its name, its help, its shape and the function that makes it,
// in the order the help lists them.
#include "formats/registry.hpp"

#include <algorithm>
#include <cctype>

#include "formats/makers.hpp"

namespace gpsimport::formats {
namespace {

using Shape = OutputKind::Shape;

// The first ending of each list is the one shown and named: ".svg" gives the help "FILE.svg" and
// the message "SVG", and ".html" before ".htm" makes the report's help show "FILE.html".
constexpr std::string_view kPlanEndings[] = {".svg"}, kReportEndings[] = {".html", ".htm"};

// Filled field by field in OutputKind's order: the rows and documents have no endings and no file
// maker, and the files have no maker for the standard output. The two trailing flags are given
// only where set: landxml needs --crs, and geojson lets --features choose.
const OutputKind kOutputs[] = {
    {"table",
     "the essentials for a person: each baseline's length, horizontal distance, dh and azimuth, then its dU, dE, dN. "
     "dh is the ground marks' difference of ellipsoidal heights; dU is the end's height above the station's horizon "
     "plane, below dh by the earth's curve (about 1 m at 3.5 km)",
     Shape::Rows, {}, nullptr, MakeTableOutput, nullptr},
    {"csv", "a header and every field of every row, numbers in their shortest exact form", Shape::Rows, {}, nullptr,
     MakeCsvOutput, nullptr},
    {"points",
     "every point as CSV, the station first: its ground mark's latitude, longitude and ellipsoidal height, its "
     "easting and northing with --crs, its geoid undulation and orthometric height with --geoid",
     Shape::Rows, {}, nullptr, MakePointsOutput, nullptr},
    {"json", "every field of every row, as an array of objects", Shape::Rows, {}, nullptr, MakeJsonOutput, nullptr},
    {"geojson",
     "the station, the rovers and the baselines for GIS tools (RFC 7946), or with --features the points or the "
     "baselines alone",
     Shape::Document, {}, nullptr, MakeGeoJsonOutput, nullptr, false, true},
    {"kml", "the same for Google Earth (KML 2.2)", Shape::Document, {}, nullptr, MakeKmlOutput, nullptr},
    {"gpx", "the station and the rovers as waypoints for GPS tools (GPX 1.1)", Shape::Document, {}, nullptr,
     MakeGpxOutput, nullptr},
    {"landxml",
     "every point at its ground mark, the station first, for civil and survey software (LandXML 1.2): its northing "
     "and easting in the --crs grid, which it needs, and its elevation above the --geoid grid, or else its "
     "ellipsoidal height, as the document says",
     Shape::Document, {}, nullptr, MakeLandXmlOutput, nullptr, true},
    {"dxf", "the station, the rovers with their names and codes, and the baselines as a drawing for CAD (DXF R12)",
     Shape::Document, {}, nullptr, MakeDxfOutput, nullptr},
    {"plot", "Also write a plan of the station, the rovers and their baselines (SVG)", Shape::File, kPlanEndings,
     "the plan", nullptr, MakePlanOutput},
    {"report",
     "Also write a report of the import for the job's file: the export, the station, the check's findings, the plan "
     "and the baselines (one HTML file)",
     Shape::File, kReportEndings, "the report", nullptr, MakeReportOutput},
};

}  // namespace

// Compares the path's last bytes with each ending, ignoring case, so "Plan.SVG" fits ".svg". The
// size check comes first so that a path shorter than the ending is never read before its start. A
// kind without endings fits no name.
bool OutputKind::NameFits(std::string_view path) const {
  return std::any_of(endings.begin(), endings.end(), [&](std::string_view ending) {
    return path.size() >= ending.size() &&
           std::equal(ending.begin(), ending.end(), path.end() - static_cast<std::ptrdiff_t>(ending.size()),
                      [](char a, char b) {
                        // The cast keeps bytes above 127, as in a UTF-8 name, within the range
                        // std::tolower accepts.
                        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                      });
  });
}

// Drops the first ending's dot and upper-cases the rest, so ".html" gives "HTML". It reads
// endings.front(), so it is for the file kinds, whose lists are not empty.
std::string OutputKind::Holds() const {
  std::string what(endings.front().substr(1));
  for (char& c : what) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return what;
}

std::span<const OutputKind> OutputKinds() { return kOutputs; }

// Matches the name exactly, case and all, in help order. The pointer found points into the static
// list, which lives as long as the program.
const OutputKind* FindOutput(std::string_view name) {
  const auto* found = std::find_if(std::begin(kOutputs), std::end(kOutputs),
                                   [&](const OutputKind& kind) { return name == kind.name; });
  return found == std::end(kOutputs) ? nullptr : found;
}

}  // namespace gpsimport::formats
