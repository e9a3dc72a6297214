// The survey as KML 2.2 for Google Earth: a Document with the station and the rovers at their
// ground marks as Placemarks clamped to the ground, the station styled apart, the baselines as
// LineStrings, and their data typed by a Schema.
#include "formats/makers.hpp"
#include "formats/survey_documents.hpp"
#include "survey/decimals.hpp"

#include <algorithm>
#include <ostream>
#include <vector>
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

// The schema of every Placemark's data, named by its id: each property a field typed as its
// values are, so that GIS tools read numbers as numbers (and sort lengths as such).
constexpr const char* kSchemaId = "survey";

// Where KML names a type of the XML Schema: a text, or a number.
const char* FieldType(const SurveyProperty& p) { return p.IsNumber() ? "double" : "string"; }

// The schema: the properties of the station, of a rover and of a baseline, each once, in the
// order they first come.
void Schema(io::XmlWriter& xml, const Survey& survey, const FeatureProperties& properties) {
  std::vector<std::vector<SurveyProperty>> kinds{properties.Station()};
  if (!survey.baselines.empty()) {
    kinds.push_back(properties.Rover(survey.baselines.front()));
    kinds.push_back(properties.Baseline(survey.baselines.front()));
  }
  std::vector<std::string_view> keys;
  xml.Start("Schema");
  xml.Attribute("name", kSchemaId);
  xml.Attribute("id", kSchemaId);
  for (const auto& kind : kinds) {
    for (const SurveyProperty& p : kind) {
      if (std::find(keys.begin(), keys.end(), p.key) != keys.end()) continue;
      keys.push_back(p.key);
      xml.Start("SimpleField");
      xml.Attribute("type", FieldType(p));
      xml.Attribute("name", p.key);
      xml.Element("displayName", p.label);
      xml.End();
    }
  }
  xml.End();
}

// The Placemark's head: its name, what its height is, its style, and its properties, an unknown
// one left out. Texts of the export stay out of the description, which Google Earth reads as
// HTML.
void Head(io::XmlWriter& xml, std::string_view name, const Place* point, const char* style,
          const std::vector<SurveyProperty>& properties) {
  xml.Element("name", MarkupText(name));
  if (point) xml.Element("description", HeightNote(point->height));
  if (style) xml.Element("styleUrl", style);
  xml.Start("ExtendedData");
  xml.Start("SchemaData");
  xml.Attribute("schemaUrl", std::string("#") + kSchemaId);
  for (const SurveyProperty& p : properties) {
    std::string shown;
    if (const auto* text = std::get_if<std::optional<std::string_view>>(&p.value); text && *text) {
      shown = MarkupText(**text);
    } else if (const auto* number = std::get_if<std::optional<double>>(&p.value); number && *number) {
      shown = FixedText(**number, p.decimals);
    } else {
      continue;
    }
    xml.Start("SimpleData");
    xml.Attribute("name", p.key);
    xml.Text(shown);
    xml.End();
  }
  xml.End();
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
    const FeatureProperties properties(survey);
    xml.Element("name", MarkupText(survey.station->name));
    Styles(xml);
    Schema(xml, survey, properties);
    xml.Start("Folder");
    xml.Element("name", "Points");
    PointPlacemark(xml, survey.station->name, mark, "#station", properties.Station());
    for (const SurveyBaseline& b : survey.baselines) {
      PointPlacemark(xml, b.roverName, b.mark, nullptr, properties.Rover(b));
    }
    xml.End();
    xml.Start("Folder");
    xml.Element("name", "Baselines");
    for (const SurveyBaseline& b : survey.baselines) {
      LinePlacemark(xml, b.roverName, mark, b.mark, properties.Baseline(b));
    }
    xml.End();
  }
  out << xml.Finish();
}

std::unique_ptr<Output> MakeKmlOutput(std::ostream& out, const PrintOptions&) { return MakeDocumentOutput(out, WriteKml); }

}  // namespace gpsimport::formats
