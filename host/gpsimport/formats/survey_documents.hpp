// The survey as one document for GIS tools, Google Earth, GPS tools and survey software: GeoJSON,
// KML, GPX or LandXML, written whole once the import is over, each through a library that knows its format.
#pragma once

#include <ctime>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "decimal_text.hpp"
#include "formats/output.hpp"
#include "survey/survey.hpp"

namespace gpsimport::formats {

using survey::Place;
using survey::Survey;
using survey::SurveyBaseline;

// Writes `survey` to `out`, as the document's writer `write` (WriteKml, WriteGpx, WriteDxf)
// has it, once the import is over: an output that needs every baseline, where it ends and the
// rover's ground mark, and what else `needs` asks.
std::unique_ptr<Output> MakeDocumentOutput(std::ostream& out, std::function<void(std::ostream&, const Survey&)> write,
                                           survey::SurveyNeeds needs = {.ends = true, .baselines = true,
                                                                        .marks = true});

// What the documents say of a feature, in the same words in each.

// What a feature is, its "role".
inline constexpr const char *kStationRole = "station", *kRoverRole = "rover", *kBaselineRole = "baseline";

// A text (an export's bytes, or a word of ours) or a number in metres (PDOP and azimuth aside);
// none where it is unknown: a text the export left empty, a number the host was not given (the
// station's PDOP), one there is none of (an azimuth straight above the station) or one beyond the
// doubles. Unknown is null for programs (GeoJSON) and absent where a field is typed (KML), never a
// stand-in that reads as a value.
// A text is seen where it lives: in the survey, in the FeatureProperties that made it, or in the
// program's own words.
using PropertyValue = std::variant<std::optional<std::string_view>, std::optional<double>>;

// One property of a feature.
struct SurveyProperty {
  const char* key;    // its name for programs (GeoJSON, KML's schema)
  const char* label;  // its name for a person
  PropertyValue value;
  int decimals;       // how many a person is shown of a number

  bool IsNumber() const { return value.index() == 1; }
};

// The properties of the station, and those of a rover and of its baseline, of one survey, which
// outlives them. What every feature repeats, the time range, is made once for all of them; each
// feature's properties are seen as long as this lives.
class FeatureProperties {
public:
  explicit FeatureProperties(const Survey& survey);
  FeatureProperties(const FeatureProperties&) = delete;  // its properties see into it
  FeatureProperties& operator=(const FeatureProperties&) = delete;

  std::vector<SurveyProperty> Station() const;
  std::vector<SurveyProperty> Rover(const SurveyBaseline& baseline) const;
  std::vector<SurveyProperty> Baseline(const SurveyBaseline& baseline) const;

private:
  std::vector<SurveyProperty> BaselineOrRover(const SurveyBaseline& baseline, const char* role, bool withHeight) const;

  const Survey& survey_;
  std::string firstTimestamp_, lastTimestamp_;
  std::vector<SurveyProperty> timeRange_;
};

// KML altitudes and GPX elevations are read as heights above mean sea level, and no geoid is at
// hand: the ellipsoidal height goes where a person reads what it is.
inline constexpr const char* kEllipsoidalHeight = "ellipsoidal height (WGS84), not above sea level";

// What a point's height is, for a person, where a reader would take a height for one above mean
// sea level: "ellipsoidal height (WGS84), not above sea level: 251.3720 m".
std::string HeightNote(double ellipsoidalHeight);

// The survey as each document has it: the station and each rover at its ground mark (a rover's
// even where its deltas end at its phase centre, lowered along the normal: the point surveyed),
// and the baselines as lines between the marks where the format has them. Names and codes are shown
// as in every output; a survey without station (an import without rows) is a valid document
// without features. Numbers are written with FixedText (decimal_text.hpp), never in exponent
// form, which KML's coordinates and GPX's decimals cannot hold. A failing stream keeps its
// failure in its state; a failing library throws.
void WriteGeoJson(std::ostream& out, const Survey& survey, Features features = Features::All);
// The drawing for CAD (DXF R12) of the points where DrawnSurveyOf (dxf_drawing.hpp) puts them.
void WriteDxf(std::ostream& out, const Survey& survey);
// Through libxml2, which builds for Windows lack.
void WriteKml(std::ostream& out, const Survey& survey);
void WriteGpx(std::ostream& out, const Survey& survey);
// Every point at its ground mark as a LandXML 1.2 CgPoint, the station first: northing and
// easting in the survey's CRS, the elevation above its geoid where one was given, else above the
// ellipsoid, and the document says which; a point PROJ gives no coordinates for is left out and
// named in the document. The survey's marks are needed (SurveyNeeds::marks); the date and time
// are the import's, `importedAt`, local.
void WriteLandXml(std::ostream& out, const Survey& survey, std::time_t importedAt);

}  // namespace gpsimport::formats
