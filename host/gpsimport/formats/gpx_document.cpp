// The survey as GPX 1.1 for GPS tools: one waypoint per point at its ground mark, the station
// first, each with its name, its code as description where it has one, and no elevation, which
// GPX reads as a height above sea level.
#include "formats/makers.hpp"
#include "formats/survey_documents.hpp"
#include "survey/decimals.hpp"

#include <ostream>
#include "shown_text.hpp"
#include "io/xml_writer.hpp"

namespace gpsimport::formats {
namespace {

// GPX's longitudes lie in [-180, 180): one written as 180 is written as -180, the same meridian.
std::string GpxLongitude(double longitude) {
  const std::string text = FixedText(longitude, survey::decimals::kDegrees);
  return text.starts_with("180.") ? FixedText(longitude - 360, survey::decimals::kDegrees) : text;
}

void Waypoint(io::XmlWriter& xml, std::string_view name, std::string_view code, const Place& at, const char* type) {
  xml.Start("wpt");
  xml.Attribute("lat", FixedText(at.latitude, survey::decimals::kDegrees));
  xml.Attribute("lon", GpxLongitude(at.longitude));
  xml.Element("name", MarkupText(name));
  xml.Element("cmt", HeightNote(at.height));
  if (!code.empty()) xml.Element("desc", MarkupText(code));
  xml.Element("type", type);
  xml.End();
}

}  // namespace

void WriteGpx(std::ostream& out, const Survey& survey) {
  io::XmlWriter xml;
  xml.Declaration();
  xml.Start("gpx");
  xml.Attribute("version", "1.1");
  xml.Attribute("creator", "gpsimport");
  xml.Attribute("xmlns", "http://www.topografix.com/GPX/1/1");
  if (survey.station) {
    Waypoint(xml, survey.station->name, survey.station->code, survey.station->mark, kStationRole);
    for (const SurveyBaseline& b : survey.baselines) Waypoint(xml, b.roverName, b.roverCode, b.mark, kRoverRole);
  }
  out << xml.Finish();
}

std::unique_ptr<Output> MakeGpxOutput(std::ostream& out, const PrintOptions&) { return MakeDocumentOutput(out, WriteGpx); }

}  // namespace gpsimport::formats
