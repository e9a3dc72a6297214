// The survey as one document for GIS tools, Google Earth, GPS tools and survey software: GeoJSON,
// KML, GPX or LandXML, written whole once the import is over, each through a library that knows its format.
#pragma once

#include <ctime>
#include <iosfwd>
#include <memory>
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

// Writes `survey` to `out`, as the document's writer `write` (WriteGeoJson, WriteKml, WriteGpx)
// has it, once the import is over: an output that needs every baseline and where it ends, and
// what else `needs` asks.
std::unique_ptr<Output> MakeDocumentOutput(std::ostream& out, void (*write)(std::ostream&, const Survey&),
                                           survey::SurveyNeeds needs = {.ends = true, .baselines = true});

// What the documents say of a feature, in the same words in each.

// What a feature is, its "role".
inline constexpr const char *kStationRole = "station", *kRoverRole = "rover", *kBaselineRole = "baseline";

// A number that has none here (an azimuth where the rover is straight above the station): null
// for programs, and `shown` for a person, never a made-up number.
struct NoNumber {
  const char* shown;
};

// One property of a feature: a text (an export's bytes, or a word of ours), or a number in metres
// (PDOP and azimuth aside), or the want of one.
struct SurveyProperty {
  const char* key;    // its name for programs (GeoJSON, KML's ExtendedData)
  const char* label;  // its name for a person
  std::variant<std::string_view, double, NoNumber> value;
  int decimals;       // how many a person is shown of a number
};

// The station's properties, and those of a rover and of its baseline. They view `survey`.
std::vector<SurveyProperty> StationProperties(const Survey& survey);
std::vector<SurveyProperty> RoverProperties(const Survey& survey, const SurveyBaseline& baseline);
std::vector<SurveyProperty> BaselineProperties(const Survey& survey, const SurveyBaseline& baseline);

// KML altitudes and GPX elevations are read as heights above mean sea level, and no geoid is at
// hand: the ellipsoidal height goes where a person reads what it is.
inline constexpr const char* kEllipsoidalHeight = "ellipsoidal height (WGS84), not above sea level";

// What a point's height is, for a person, where a reader would take a height for one above mean
// sea level: "ellipsoidal height (WGS84), not above sea level: 251.3720 m".
std::string HeightNote(double ellipsoidalHeight);

// The survey as each document has it: the station at its ground mark, each rover at the end of
// its baseline, and the baselines as lines where the format has them. Names and codes are shown
// as in every output; a survey without station (an import without rows) is a valid document
// without features. Numbers are written with FixedText (decimal_text.hpp), never in exponent
// form, which KML's coordinates and GPX's decimals cannot hold. A failing stream keeps its
// failure in its state; a failing library throws.
void WriteGeoJson(std::ostream& out, const Survey& survey);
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
