// The survey as KML 2.2 for Google Earth: a Document with the station and the rovers as
// Placemarks clamped to the ground, the station styled apart, and the baselines as LineStrings.
#include "formats/makers.hpp"
#include "formats/survey_documents.hpp"
#include "survey/decimals.hpp"

#include <ostream>
#include "shown_text.hpp"
#include "io/xml_writer.hpp"

namespace gpsimport::formats {
namespace {

// KML colours are alpha, blue, green, red.
constexpr const char* kStationColour = "ff0000ff";   // red
constexpr const char* kBaselineColour = "ff00ffff";  // yellow

// "longitude,latitude": no altitude, which KML reads as a height above sea level.
std::string Coordinates(const Place& p) {
  return FixedText(p.longitude, survey::decimals::kDegrees) + "," + FixedText(p.latitude, survey::decimals::kDegrees);
}

void Styles(io::XmlWriter& xml) {
  xml.Start("Style");
  xml.Attribute("id", "station");
  xml.Start("IconStyle");
  xml.Element("color", kStationColour);
  xml.Element("scale", "1.4");
  xml.End();
  xml.End();
  xml.Start("Style");
  xml.Attribute("id", "baseline");
  xml.Start("LineStyle");
  xml.Element("color", kBaselineColour);
  xml.Element("width", "2");
  xml.End();
  xml.End();
}

// The Placemark's head: its name, what its height is, its style, and its properties. Texts of the
// export stay out of the description, which Google Earth reads as HTML.
void Head(io::XmlWriter& xml, std::string_view name, const Place* point, const char* style,
          const std::vector<SurveyProperty>& properties) {
  xml.Element("name", MarkupText(name));
  if (point) xml.Element("description", HeightNote(point->height));
  if (style) xml.Element("styleUrl", style);
  xml.Start("ExtendedData");
  for (const SurveyProperty& p : properties) {
    xml.Start("Data");
    xml.Attribute("name", p.key);
    xml.Element("displayName", p.label);
    if (const auto* text = std::get_if<std::string_view>(&p.value)) xml.Element("value", MarkupText(*text));
    else if (const auto* number = std::get_if<double>(&p.value)) xml.Element("value", FixedText(*number, p.decimals));
    else xml.Element("value", std::get<NoNumber>(p.value).shown);
    xml.End();
  }
  xml.End();
}

void PointPlacemark(io::XmlWriter& xml, std::string_view name, const Place& at, const char* style,
                    const std::vector<SurveyProperty>& properties) {
  xml.Start("Placemark");
  Head(xml, name, &at, style, properties);
  xml.Start("Point");
  xml.Element("altitudeMode", "clampToGround");
  xml.Element("coordinates", Coordinates(at));
  xml.End();
  xml.End();
}

void LinePlacemark(io::XmlWriter& xml, std::string_view name, const Place& from, const Place& to,
                   const std::vector<SurveyProperty>& properties) {
  xml.Start("Placemark");
  Head(xml, name, nullptr, "#baseline", properties);
  xml.Start("LineString");
  xml.Element("tessellate", "1");  // drawn along the ground
  xml.Element("altitudeMode", "clampToGround");
  xml.Element("coordinates", Coordinates(from) + " " + Coordinates(to));
  xml.End();
  xml.End();
}

}  // namespace

void WriteKml(std::ostream& out, const Survey& survey) {
  io::XmlWriter xml;
  xml.Declaration();
  xml.Start("kml");
  xml.Attribute("xmlns", "http://www.opengis.net/kml/2.2");
  xml.Start("Document");
  if (survey.station) {
    const Place& mark = survey.station->mark;
    xml.Element("name", MarkupText(survey.station->name));
    Styles(xml);
    xml.Start("Folder");
    xml.Element("name", "Points");
    PointPlacemark(xml, survey.station->name, mark, "#station", StationProperties(survey));
    for (const SurveyBaseline& b : survey.baselines) {
      PointPlacemark(xml, b.roverName, b.end, nullptr, RoverProperties(survey, b));
    }
    xml.End();
    xml.Start("Folder");
    xml.Element("name", "Baselines");
    for (const SurveyBaseline& b : survey.baselines) {
      LinePlacemark(xml, b.roverName, mark, b.end, BaselineProperties(survey, b));
    }
    xml.End();
  }
  out << xml.Finish();
}

std::unique_ptr<Output> MakeKmlOutput(std::ostream& out) { return MakeDocumentOutput(out, WriteKml); }

}  // namespace gpsimport::formats
