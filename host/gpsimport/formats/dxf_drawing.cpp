// The survey as a DXF R12 drawing, written as plain group codes: dxflib, Debian's C++ DXF writer,
// is under the GPL, which this program's licence cannot take, and R12 needs a few tables alone.
#include "formats/dxf_drawing.hpp"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "decimal_text.hpp"
#include "shown_text.hpp"
#include "formats/makers.hpp"
#include "formats/survey_documents.hpp"
#include "survey/decimals.hpp"

namespace gpsimport::formats {
namespace {

// The height of the labels, and the gap between a point and its labels, in metres: legible at
// 1:200, the scale of a site plan, and apart from the cross that marks the point.
constexpr double kTextHeight = 0.25, kLabelGap = kTextHeight / 2;
// How points are shown: $PDMODE 3 is a cross, $PDSIZE its size in drawing units.
constexpr int kPointMode = 3;
constexpr double kPointSize = kTextHeight;
// AutoCAD colour indices.
constexpr int kRed = 1, kGrey = 8, kWhite = 7;
// Hex digits in upper case, the only ones every reader decodes in an escape.
constexpr const char* kHex = "0123456789ABCDEF";
// Where every character of Latin-1 lies at its own code point, as DxfText writes it.
constexpr const char* kCodePage = "ANSI_1252";

void Group(std::ostream& out, int code, std::string_view value) {
  // Codes right-aligned in three columns, as AutoCAD writes them.
  out << (code < 10 ? "  " : code < 100 ? " " : "") << code << '\n' << value << '\n';
}

void Group(std::ostream& out, int code, int value) { Group(out, code, std::to_string(value)); }

// In the shortest form that reads back as exactly it: a fixed form of a number far beyond a
// survey's (1e308) has more digits than GDAL reads of a line.
void Number(std::ostream& out, int code, double value) { Group(out, code, ShortestText(value)); }

// Below this many metres a double still holds a tenth of a millimetre among its digits (its step
// there is 2^-14 m); beyond it, which no survey reaches, the fixed form only adds digits.
constexpr double kFixedCoordinatesBelow = 0x1p38;

// A coordinate to a tenth of a millimetre, as wherever a person reads one: its last bits are not
// the survey's, and those of a projected one differ between the platforms' math libraries, which
// the shortest form would show. One far beyond a survey's keeps its shortest form.
void Coordinate(std::ostream& out, int code, double value) {
  if (std::abs(value) < kFixedCoordinatesBelow) {
    Group(out, code, FixedText(value, survey::decimals::kMetres));
  } else {
    Number(out, code, value);
  }
}

// A position: its x, y and z under the codes `code`, `code` + 10 and `code` + 20.
void Position(std::ostream& out, int code, double x, double y, double z) {
  Coordinate(out, code, x);
  Coordinate(out, code + 10, y);
  Coordinate(out, code + 20, z);
}

// What z is where no geoid is asked.
constexpr const char* kEllipsoidalZ = "ellipsoidal height (WGS84) in metres, not above sea level";

// ": metres from the station NAME in its local horizon", what x and y are without a grid.
std::string LocalHorizon(const survey::SurveyStation& station) {
  return ": metres from the station " + station.name + " in its local horizon";
}

bool Drawable(const DrawnPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

struct Extents {
  double minX = 0, minY = 0, minZ = 0, maxX = 0, maxY = 0, maxZ = 0;
};

// The extents of the points drawn, which a CAD program zooms to; the origin's without any.
Extents ExtentsOf(const std::vector<DrawnPoint>& points) {
  Extents e;
  bool first = true;
  for (const DrawnPoint& p : points) {
    if (!Drawable(p)) continue;
    if (first) e = {p.x, p.y, p.z, p.x, p.y, p.z};
    e = {std::min(e.minX, p.x), std::min(e.minY, p.y), std::min(e.minZ, p.z),
         std::max(e.maxX, p.x), std::max(e.maxY, p.y), std::max(e.maxZ, p.z)};
    first = false;
  }
  return e;
}

void Header(std::ostream& out, const Extents& e) {
  Group(out, 0, "SECTION");
  Group(out, 2, "HEADER");
  Group(out, 9, "$ACADVER");
  Group(out, 1, "AC1009");
  Group(out, 9, "$DWGCODEPAGE");
  Group(out, 3, kCodePage);
  Group(out, 9, "$EXTMIN");
  Position(out, 10, e.minX, e.minY, e.minZ);
  Group(out, 9, "$EXTMAX");
  Position(out, 10, e.maxX, e.maxY, e.maxZ);
  Group(out, 9, "$PDMODE");
  Group(out, 70, kPointMode);
  Group(out, 9, "$PDSIZE");
  Number(out, 40, kPointSize);
  Group(out, 0, "ENDSEC");
}

void Tables(std::ostream& out, const std::vector<std::string>& layers) {
  Group(out, 0, "SECTION");
  Group(out, 2, "TABLES");
  Group(out, 0, "TABLE");
  Group(out, 2, "LTYPE");
  Group(out, 70, 1);
  Group(out, 0, "LTYPE");
  Group(out, 2, "CONTINUOUS");
  Group(out, 70, 0);
  Group(out, 3, "Solid line");
  Group(out, 72, 65);  // 'A', the alignment every line type has
  Group(out, 73, 0);
  Number(out, 40, 0);
  Group(out, 0, "ENDTAB");
  Group(out, 0, "TABLE");
  Group(out, 2, "LAYER");
  Group(out, 70, static_cast<int>(layers.size()));
  for (const std::string& layer : layers) {
    Group(out, 0, "LAYER");
    Group(out, 2, layer);
    Group(out, 70, 0);
    Group(out, 62, layer == DxfLayers::kStation ? kRed : layer == DxfLayers::kBaselines ? kGrey : kWhite);
    Group(out, 6, "CONTINUOUS");
  }
  Group(out, 0, "ENDTAB");
  Group(out, 0, "TABLE");
  Group(out, 2, "STYLE");
  Group(out, 70, 1);
  Group(out, 0, "STYLE");
  Group(out, 2, "STANDARD");
  Group(out, 70, 0);
  Number(out, 40, 0);  // no fixed height: each text gives its own
  Group(out, 41, "1.0");
  Group(out, 50, "0.0");
  Group(out, 71, 0);
  Number(out, 42, kTextHeight);
  Group(out, 3, "txt");
  Group(out, 0, "ENDTAB");
  Group(out, 0, "ENDSEC");
}

void Text(std::ostream& out, const std::string& layer, double x, double y, double z, std::string_view bytes) {
  Group(out, 0, "TEXT");
  Group(out, 8, layer);
  Position(out, 10, x, y, z);
  Number(out, 40, kTextHeight);
  Group(out, 1, DxfText(bytes));
}

// The point, its name above and to the right of it, and its code, where it has one, below.
void Point(std::ostream& out, const std::string& layer, const DrawnPoint& p) {
  Group(out, 0, "POINT");
  Group(out, 8, layer);
  Position(out, 10, p.x, p.y, p.z);
  Text(out, layer, p.x + kLabelGap, p.y + kLabelGap, p.z, p.name);
  if (!p.code.empty()) Text(out, layer, p.x + kLabelGap, p.y - kLabelGap - kTextHeight, p.z, p.code);
}

void Line(std::ostream& out, const DrawnPoint& from, const DrawnPoint& to) {
  Group(out, 0, "LINE");
  Group(out, 8, DxfLayers::kBaselines);
  Position(out, 10, from.x, from.y, from.z);
  Position(out, 11, to.x, to.y, to.z);
}

void AppendEscape(std::string& out, char32_t escaped) {
  out += "\\U+";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(escaped >> shift) & 0xF];
}

// The layer name of a code before DxfLayers tells it apart from the others.
std::string MappedLayerName(std::string_view code) {
  std::string name;
  for (const char byte : code) {
    const auto c = static_cast<unsigned char>(byte);
    if (c >= 'a' && c <= 'z') name += static_cast<char>(c - 'a' + 'A');
    else if (c == ' ') name += '_';
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-') name += byte;
    else name += {'$', kHex[c >> 4], kHex[c & 0xF]};
  }
  return name;
}

}  // namespace

std::string DxfText(std::string_view bytes) {
  const std::string shown = TerminalText(bytes);
  const std::string_view rest(shown);
  std::string text;
  for (std::size_t at = 0; at < rest.size();) {
    const ShownCharacter ch = NextCharacter(rest.substr(at));
    const char32_t c = ch.codePoint;
    const std::string_view after = rest.substr(at + ch.bytes);
    if (c == '^') text += "^ ";
    else if (c == '\\' && (after.starts_with("U+") || after.starts_with("u+"))) AppendEscape(text, c);
    else if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) text += static_cast<char>(c);
    else if (c <= 0xFFFF) AppendEscape(text, c);
    else {
      AppendEscape(text, 0xD800 + ((c - 0x10000) >> 10));
      AppendEscape(text, 0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    at += ch.bytes;
  }
  return text;
}

DxfLayers::DxfLayers() : names_{kDefault, kStation, kBaselines, kNotes} {}

const std::string& DxfLayers::Of(std::string_view code) {
  if (const auto found = byCode_.find(code); found != byCode_.end()) return found->second;
  const std::string mapped = code.empty() ? kNoCode : MappedLayerName(code);
  std::string name = mapped;
  for (int n = 2; std::find(names_.begin(), names_.end(), name) != names_.end(); ++n) {
    name = mapped + "$$" + std::to_string(n);
  }
  names_.push_back(name);
  return byCode_.emplace(std::string(code), std::move(name)).first->second;
}

void WriteDxfDrawing(std::ostream& out, const DrawnSurvey& drawing) {
  DxfLayers layers;
  std::vector<std::string> layerOf;  // each point's
  for (std::size_t i = 0; i < drawing.points.size(); ++i) {
    layerOf.push_back(i == 0 ? DxfLayers::kStation : layers.Of(drawing.points[i].code));
  }
  const Extents extents = ExtentsOf(drawing.points);
  Header(out, extents);
  Tables(out, layers.Names());
  Group(out, 0, "SECTION");
  Group(out, 2, "ENTITIES");
  std::vector<std::string> notes;
  if (!drawing.points.empty()) notes.push_back(drawing.coordinates);
  for (std::size_t i = 0; i < drawing.points.size(); ++i) {
    const DrawnPoint& p = drawing.points[i];
    if (Drawable(p)) Point(out, layerOf[i], p);
    else notes.push_back(drawing.notDrawn + ": " + std::string(p.name));
  }
  for (std::size_t i = 1; i < drawing.points.size(); ++i) {
    const DrawnPoint &station = drawing.points.front(), &rover = drawing.points[i];
    if (Drawable(station) && Drawable(rover)) Line(out, station, rover);
  }
  // The notes below the drawing, a line apart.
  double y = extents.minY - kLabelGap;
  for (const std::string& note : notes) {
    y -= 2 * kTextHeight;
    Text(out, DxfLayers::kNotes, extents.minX, y, extents.minZ, note);
  }
  Group(out, 0, "ENDSEC");
  Group(out, 0, "EOF");
}

DrawnSurvey DrawnSurveyOf(const survey::Survey& survey) {
  DrawnSurvey drawing;
  if (!survey.station) return drawing;
  const survey::SurveyStation& s = *survey.station;
  const survey::Origin origin(s);
  auto drawn = [&](std::string_view name, std::string_view code, const survey::Place& mark,
                   const survey::GridPosition& grid) {
    DrawnPoint p{name, code, grid.easting, grid.northing, survey.aboveGeoid ? grid.orthometricHeight : mark.height};
    if (!survey.inGrid) {
      double up;
      origin.frame.Forward(mark.x - origin.x, mark.y - origin.y, mark.z - origin.z, p.x, p.y, up);
    }
    return p;
  };
  const std::string xy = survey.inGrid ? "x easting, y northing of each ground mark in " +
                                             survey::GridText(*survey.crs, survey.operation)
                                       : "x east, y north of each ground mark" + LocalHorizon(s);
  const std::string z = survey.aboveGeoid ? "orthometric height in metres, above the geoid of the grid " + *survey.geoidGrid
                                          : std::string(kEllipsoidalZ);
  drawing.coordinates = xy + "; z: " + z;
  if (survey.inGrid || survey.aboveGeoid) {
    drawing.notDrawn = std::string("not drawn, PROJ gives it no ") +
                       (!survey.aboveGeoid ? "easting and northing"
                        : survey.inGrid    ? "easting and northing or no orthometric height"
                                           : "orthometric height");
  }
  drawing.points.push_back(drawn(s.name, s.code, s.mark, s.markGrid));
  for (const survey::SurveyBaseline& b : survey.baselines) {
    drawing.points.push_back(drawn(b.roverName, b.roverCode, b.mark, b.markGrid));
  }
  return drawing;
}

void WriteDxf(std::ostream& out, const survey::Survey& survey) { WriteDxfDrawing(out, DrawnSurveyOf(survey)); }

std::unique_ptr<Output> MakeDxfOutput(std::ostream& out, const PrintOptions&) {
  return MakeDocumentOutput(out, WriteDxf, {.ends = true, .baselines = true, .marks = true});
}

}  // namespace gpsimport::formats
