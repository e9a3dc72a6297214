// The survey as GeoJSON (RFC 7946), through RapidJSON's streaming writer: one FeatureCollection,
// the station and each rover a Point, each baseline a LineString from the station to its rover.
#include <rapidjson/ostreamwrapper.h>
#include <rapidjson/prettywriter.h>

#include <cmath>
#include <ostream>

#include "shown_text.hpp"
#include "formats/makers.hpp"
#include "formats/survey_documents.hpp"

namespace gpsimport::formats {
namespace {

using Writer = rapidjson::PrettyWriter<rapidjson::OStreamWrapper>;

// Numbers in their shortest exact form, as the rows have them. JSON has no infinities: a number
// beyond the doubles (the length of an absurd baseline) is null.
void Number(Writer& json, double v) {
  if (!std::isfinite(v)) {
    json.Null();
    return;
  }
  char text[kShortestTextCapacity];
  json.RawValue(text, WriteShortest(v, text), rapidjson::kNumberType);
}

void Text(Writer& json, std::string_view bytes) {
  const std::string shown = ShownText(bytes);
  json.String(shown.data(), static_cast<rapidjson::SizeType>(shown.size()));
}

// A position as RFC 7946 has it: longitude, latitude, height above the ellipsoid.
void Position(Writer& json, const Place& p) {
  json.StartArray();
  Number(json, p.longitude);
  Number(json, p.latitude);
  Number(json, p.height);
  json.EndArray();
}

// A feature whose geometry is of `type`, with the coordinates that `coordinates` writes.
template <class Coordinates>
void Feature(Writer& json, const char* type, Coordinates coordinates, std::string_view name,
             const std::vector<SurveyProperty>& properties) {
  json.StartObject();
  json.Key("type");
  json.String("Feature");
  json.Key("geometry");
  json.StartObject();
  json.Key("type");
  json.String(type);
  json.Key("coordinates");
  coordinates();
  json.EndObject();
  json.Key("properties");
  json.StartObject();
  json.Key("name");
  Text(json, name);
  for (const SurveyProperty& p : properties) {
    json.Key(p.key);
    if (const auto* text = std::get_if<std::optional<std::string>>(&p.value); text && *text) Text(json, **text);
    else if (const auto* number = std::get_if<std::optional<double>>(&p.value); number && *number) Number(json, **number);
    else json.Null();
  }
  json.EndObject();
  json.EndObject();
}

void PointFeature(Writer& json, const Place& at, std::string_view name, const std::vector<SurveyProperty>& properties) {
  Feature(json, "Point", [&] { Position(json, at); }, name, properties);
}

void LineFeature(Writer& json, const Place& from, const Place& to, std::string_view name,
                 const std::vector<SurveyProperty>& properties) {
  const auto coordinates = [&] {
    json.StartArray();
    Position(json, from);
    Position(json, to);
    json.EndArray();
  };
  Feature(json, "LineString", coordinates, name, properties);
}

}  // namespace

void WriteGeoJson(std::ostream& out, const Survey& survey, Features features) {
  rapidjson::OStreamWrapper stream(out);
  Writer json(stream);
  json.SetIndent(' ', 2);
  // Positions stay on one line each.
  json.SetFormatOptions(rapidjson::kFormatSingleLineArray);
  json.StartObject();
  json.Key("type");
  json.String("FeatureCollection");
  json.Key("features");
  json.StartArray();
  // The points first, then the lines, as the other documents have them.
  if (survey.station) {
    const Place& mark = survey.station->mark;
    if (features != Features::Baselines) {
      PointFeature(json, mark, survey.station->name, StationProperties(survey));
      for (const SurveyBaseline& b : survey.baselines) {
        PointFeature(json, b.mark, b.roverName, RoverProperties(survey, b));
      }
    }
    if (features != Features::Points) {
      for (const SurveyBaseline& b : survey.baselines) {
        LineFeature(json, mark, b.mark, b.roverName, BaselineProperties(survey, b));
      }
    }
  }
  json.EndArray();
  json.EndObject();
  out << '\n';
}

std::unique_ptr<Output> MakeGeoJsonOutput(std::ostream& out, const PrintOptions& options) {
  return MakeDocumentOutput(out, [features = options.features](std::ostream& o, const Survey& survey) {
    WriteGeoJson(o, survey, features);
  });
}


}  // namespace gpsimport::formats
