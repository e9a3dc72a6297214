// The survey as a DXF drawing for CAD: where each point is drawn, the layers the codes go to, and
// how an export's texts are written so that every CAD program reads them back whole.
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "survey/survey.hpp"

namespace gpsimport::formats {

// A point as the drawing places it: x, y and z in the drawing's units, metres.
struct DrawnPoint {
  std::string_view name, code;  // bytes as the export gave them
  double x, y, z;
};

// What the note on a point not drawn says before its name, where its coordinates are beyond the
// doubles.
inline constexpr const char* kBeyondTheNumbers = "not drawn, its coordinates beyond the numbers";

// Where the drawing puts the survey's points, and what their coordinates are. Every coordinate
// of the drawing comes from here, so that another frame (a national grid) replaces it whole.
struct DrawnSurvey {
  std::vector<DrawnPoint> points;  // the station first, then each rover in the grid's order
  std::string coordinates;         // what x, y and z are, for a person; bytes of the export shown as they are
  std::string notDrawn = kBeyondTheNumbers;  // why a point without finite coordinates is not drawn
};

// Every point at its ground mark, the point surveyed (a rover's even where its baseline ends at
// the phase centre: a drawing's heights are the ground's), as the survey took the marks
// (SurveyNeeds::marks): at its easting and northing where the survey is in a grid
// (Survey::inGrid), else east and north of the station's mark in its local horizon; at its
// orthometric height where it is above the geoid (Survey::aboveGeoid), else its ellipsoidal
// height. A point PROJ gives no easting, northing or height is not drawn. Views `survey`.
DrawnSurvey DrawnSurveyOf(const survey::Survey& survey);

// Writes the drawing: plain ASCII DXF R12 (AC1009), the release every CAD program and GDAL read.
// Each point a POINT with a TEXT of its name beside it and one of its code (if any) below; the
// station on the layer "STATION", each rover on its code's layer; the baselines as LINEs on
// "BASELINES"; what the coordinates are in a TEXT on "NOTES". A point whose coordinates are beyond the doubles is
// not drawn, and a note names it. Numbers in metres, in their shortest exact form.
void WriteDxfDrawing(std::ostream& out, const DrawnSurvey& drawing);

// A text of the export as a DXF R12 value: as a terminal shows it (a control character or a line
// break written visibly, so that the value stays on its line), the characters of Latin-1 past
// U+00A0 as their byte in the drawing's code page (ANSI_1252, which has them at the same place),
// every other character as the "\U+XXXX" escape CAD programs decode (a surrogate pair past
// U+FFFF, as their UTF-16 texts hold it), a caret as "^ " (a caret and a letter is a control
// character in DXF) and a backslash that would start such an escape as "\U+005C".
std::string DxfText(std::string_view bytes);

// The layers of the rovers' codes, named once each. A layer name keeps the letters (upper case:
// CAD programs take "palo" and "PALO" for one layer), digits, "_" and "-" of its code, the only
// characters every release allows, a blank as "_" ("PALO_ENEL"); any other byte is written "$"
// and its two hex digits ("CAF$C3$89" for "CAFÉ"). Codes whose names would meet (in case, a blank
// beside a "_", or a name of the drawing's own layers) are told apart by "$$" and a number
// ("PALO$$2"), which no code's name holds otherwise. Rovers without code lie on "NO_CODE".
class DxfLayers {
public:
  // The layers the drawing has of its own.
  static constexpr const char *kDefault = "0", *kStation = "STATION", *kBaselines = "BASELINES", *kNotes = "NOTES";
  static constexpr const char* kNoCode = "NO_CODE";

  DxfLayers();
  // The layer of `code`, named at its first use.
  const std::string& Of(std::string_view code);
  // Every layer, the drawing's own first, then the codes' in the order of their first use.
  const std::vector<std::string>& Names() const { return names_; }

private:
  std::map<std::string, std::string, std::less<>> byCode_;
  std::vector<std::string> names_;
};

}  // namespace gpsimport::formats
