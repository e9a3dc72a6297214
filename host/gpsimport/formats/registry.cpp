// The list of outputs. KML, GPX, LandXML, the plan and the report are written through libxml2, which
// builds for Windows lack: GPSIMPORT_XML says where it is linked, and only here.
#include "formats/registry.hpp"

#include <algorithm>

#include "formats/makers.hpp"

namespace gpsimport::formats {
namespace {

using Shape = OutputKind::Shape;

#if defined(GPSIMPORT_XML)
constexpr auto kKml = MakeKmlOutput;
constexpr auto kGpx = MakeGpxOutput;
constexpr auto kLandXml = MakeLandXmlOutput;
constexpr auto kPlan = MakePlanOutput;
constexpr auto kReport = MakeReportOutput;
#else
constexpr std::unique_ptr<Output> (*kKml)(std::ostream&) = nullptr;
constexpr std::unique_ptr<Output> (*kGpx)(std::ostream&) = nullptr;
constexpr std::unique_ptr<Output> (*kLandXml)(std::ostream&) = nullptr;
constexpr std::unique_ptr<Output> (*kPlan)(const std::string&) = nullptr;
constexpr std::unique_ptr<Output> (*kReport)(const std::string&) = nullptr;
#endif

const OutputKind kOutputs[] = {
    {"table",
     "the essentials for a person: each baseline's length, horizontal distance, dh and azimuth, then its dU, dE, dN. "
     "dh is the ground marks' difference of ellipsoidal heights; dU is the end's height above the station's horizon "
     "plane, below dh by the earth's curve (about 1 m at 3.5 km)",
     Shape::Rows, nullptr, nullptr, MakeTableOutput, nullptr},
    {"csv", "a header and every field of every row, numbers in their shortest exact form", Shape::Rows, nullptr, nullptr,
     MakeCsvOutput, nullptr},
    {"points",
     "every point as CSV, the station first: its ground mark's latitude, longitude and ellipsoidal height, its "
     "easting and northing with --crs, its geoid undulation and orthometric height with --geoid",
     Shape::Rows, nullptr, nullptr, MakePointsOutput, nullptr},
    {"json", "every field of every row, as an array of objects", Shape::Rows, nullptr, nullptr, MakeJsonOutput, nullptr},
    {"geojson",
     "the station, the rovers and the baselines for GIS tools (RFC 7946), or with --features the points or the "
     "baselines alone",
     Shape::Document, nullptr, nullptr, MakeGeoJsonOutput, nullptr, false, MakeGeoJsonOutputOf},
    {"kml", "the same for Google Earth (KML 2.2)", Shape::Document, nullptr, nullptr, kKml, nullptr},
    {"gpx", "the station and the rovers as waypoints for GPS tools (GPX 1.1)", Shape::Document, nullptr, nullptr,
     kGpx, nullptr},
    {"landxml",
     "every point at its ground mark, the station first, for civil and survey software (LandXML 1.2): its northing "
     "and easting in the --crs grid, which it needs, and its elevation above the --geoid grid, or else its "
     "ellipsoidal height, as the document says",
     Shape::Document, nullptr, nullptr, kLandXml, nullptr, true},
    {"dxf", "the station, the rovers with their names and codes, and the baselines as a drawing for CAD (DXF R12)",
     Shape::Document, nullptr, nullptr, MakeDxfOutput, nullptr},
    {"plot", "Also write a plan of the station, the rovers and their baselines (SVG)", Shape::File, "FILE.svg",
     "the plan", nullptr, kPlan},
    {"report",
     "Also write a report of the import for the job's file: the export, the station, the check's findings, the plan "
     "and the baselines (one HTML file)",
     Shape::File, "FILE.html", "the report", nullptr, kReport},
};

}  // namespace

std::span<const OutputKind> OutputKinds() { return kOutputs; }

const OutputKind* FindOutput(std::string_view name) {
  const auto* found = std::find_if(std::begin(kOutputs), std::end(kOutputs),
                                   [&](const OutputKind& kind) { return name == kind.name; });
  return found == std::end(kOutputs) ? nullptr : found;
}

}  // namespace gpsimport::formats
