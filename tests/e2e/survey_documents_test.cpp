// The survey documents (`--format geojson|kml|gpx|dxf`) end to end, read by programs nobody here
// wrote (GDAL's ogrinfo, GPSBabel, xmllint, ezdxf, nlohmann's JSON parser); positions by GeographicLib.
#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/LocalCartesian.hpp>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "shown_text.hpp"
#include "wgs84.hpp"

namespace {

namespace fs = std::filesystem;
using child::EndedWith;
using child::Outcome;

std::string Fixture(const std::string& name) { return std::string(FIXTURES_DIR) + "/" + name; }

// Degrees as GDAL and GPSBabel read them back; metres as ours and GeographicLib's conversions agree.
constexpr double kDegrees = 1e-9, kMetres = 1e-6;
constexpr double kDegreesPerRadian = 180 / std::numbers::pi;
// A distance that shows as 0 with four decimals.
constexpr double kLeastShownMetres = 0.5e-4;
// The drawing's coordinates, with four decimals, against GeographicLib's.
constexpr double kDrawnMetres = kLeastShownMetres + kMetres;
// What the XML documents give in place of heights above sea level, with four decimals.
constexpr const char* kHeightNote = "ellipsoidal height (WGS84), not above sea level: ";

// One import: the export, the station chosen and the end of the baselines.
struct Import {
  std::string file, station, reference = "ground";
};

Outcome RunImport(const Import& import, const std::string& format) {
  return child::Run({GPSIMPORT_BIN, "import", import.file, "--station", import.station, "--reference",
                     import.reference, "--format", format});
}

// A point as the documents hold it: its texts as JSON and as XML show them, and where it lies.
struct Point {
  std::string name, code, xmlName, xmlCode;
  std::string dxfName, dxfCode;        // as a terminal shows the export's bytes
  double delta[3];                     // from the station, as the row gives it
  double longitude, latitude, height;  // by GeographicLib, on the product's ellipsoid
  double antennaHeight;                // the row's: how far above its ground mark the point lies
};

// Where the documents put `p`: at its ground mark, `p` lowered by its antenna height along the
// normal, which keeps its latitude and longitude.
Point MarkOf(const Point& p) {
  Point mark = p;
  mark.height -= p.antennaHeight;
  return mark;
}

// The JSON of a text the export may leave empty, which a document holds as unknown: null.
nlohmann::json TextOrNull(const std::string& text) { return text.empty() ? nlohmann::json() : nlohmann::json(text); }

const GeographicLib::Geocentric& Earth() {
  static const GeographicLib::Geocentric earth(wgs84::kA, 1.0 - std::sqrt(1.0 - wgs84::kE2));
  return earth;
}

// The station and each rover at the end of its baseline, from the import's rows as `--format
// json` gives them: the texts as every output shows them, which XML shows alike and DXF as a
// terminal does, unless told.
testing::AssertionResult ExpectedPoints(const Import& import, std::vector<Point>& points) {
  const Outcome rows = RunImport(import, "json");
  if (auto ended = EndedWith(rows, 0); !ended) return ended;
  points.clear();
  const auto at = [&](const std::string& name, const std::string& code, const double (&xyz)[3], const double (&d)[3],
                      double antennaHeight) {
    Point p{name, code, name, code, TerminalText(name), TerminalText(code), {d[0], d[1], d[2]}, 0, 0, 0, antennaHeight};
    Earth().Reverse(xyz[0] + d[0], xyz[1] + d[1], xyz[2] + d[2], p.latitude, p.longitude, p.height);
    points.push_back(p);
  };
  for (const nlohmann::json& row : nlohmann::json::parse(rows.out)) {
    const double station[3] = {row["stationX"], row["stationY"], row["stationZ"]};
    if (points.empty()) at(row["stationName"], row["stationCode"], station, {0, 0, 0}, 0);
    at(row["roverName"], row["roverCode"], station, {row["deltaX"], row["deltaY"], row["deltaZ"]},
       row["roverAntennaHeight"]);
  }
  return testing::AssertionSuccess();
}

// The import's document in `format`, in a file of the test's own named after the format.
testing::AssertionResult Document(const Import& import, const std::string& format, fs::path& file) {
  const Outcome outcome = RunImport(import, format);
  if (auto ended = EndedWith(outcome, 0); !ended) return ended;
  file = scratch::Path("survey." + format);
  std::ofstream(file, std::ios::binary) << outcome.out;
  return testing::AssertionSuccess();
}

testing::AssertionResult XmllintAccepts(const fs::path& file) {
  const Outcome outcome = child::Run({XMLLINT, "--noout", file.string()});
  if (auto ended = EndedWith(outcome, 0); !ended) return ended;
  if (!outcome.err.empty()) return testing::AssertionFailure() << "xmllint: " << outcome.err;
  return testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------------------------
// What GDAL reads.

// A feature as `ogrinfo -al` prints it: its layer, its fields as text, its geometry's kind
// ("POINT", "POINT Z", "LINESTRING"...) and its positions.
struct OgrFeature {
  std::string layer;
  std::map<std::string, std::string> fields;
  std::string geometry;
  std::vector<std::vector<double>> positions;

  std::string Field(const std::string& name) const {
    const auto found = fields.find(name);
    return found == fields.end() ? "" : found->second;
  }
};

// A field is "  name (Type) = value", the value running to the line's end (a carriage return in
// it too); a geometry is "  KIND (x y z,x y z)"; a style (DXF's) "  Style = PEN(...)".
void ReadOgrLine(const std::string& line, OgrFeature& feature) {
  const std::size_t space = line.find(' ', 2);
  const std::size_t is = line.find(") = ", space);
  if (space != std::string::npos && line.compare(space, 2, " (") == 0 && is != std::string::npos &&
      line.find(' ', space + 2) > is) {
    feature.fields[line.substr(2, space - 2)] = line.substr(is + 4);
  } else if (const std::size_t open = line.find('(');
             open != std::string::npos && line[2] >= 'A' && line[2] <= 'Z' && line.find(" = ") > open) {
    feature.geometry = line.substr(2, open - 3);
    std::istringstream groups(line.substr(open + 1, line.rfind(')') - open - 1));
    for (std::string group; std::getline(groups, group, ',');) {
      std::istringstream numbers(group);
      std::vector<double>& position = feature.positions.emplace_back();
      for (double v; numbers >> v;) position.push_back(v);
    }
  }
}

testing::AssertionResult ReadWithOgr(const fs::path& file, std::vector<OgrFeature>& features) {
  const Outcome outcome = child::Run({OGRINFO, "-ro", "-al", file.string()});
  if (auto ended = EndedWith(outcome, 0); !ended) return ended << "\n" << outcome.out;
  features.clear();
  std::istringstream lines(outcome.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("OGRFeature(")) features.push_back({line.substr(11, line.find(')') - 11), {}, {}, {}});
    else if (!features.empty() && line.starts_with("  ")) ReadOgrLine(line, features.back());
  }
  return testing::AssertionSuccess();
}

// `position` is `p`'s, in degrees, and with its height when it has three values.
testing::AssertionResult SamePlace(const std::vector<double>& position, const Point& p) {
  if (position.size() < 2 || position.size() > 3) return testing::AssertionFailure() << position.size() << " values";
  const bool height = position.size() == 3;
  if (std::fabs(position[0] - p.longitude) > kDegrees || std::fabs(position[1] - p.latitude) > kDegrees ||
      (height && std::fabs(position[2] - p.height) > kMetres)) {
    return testing::AssertionFailure() << "read " << position[0] << " " << position[1] << (height ? " " : "")
                                       << (height ? std::to_string(position[2]) : "") << ", expected " << p.longitude
                                       << " " << p.latitude << " " << p.height << " (" << p.name << ")";
  }
  return testing::AssertionSuccess();
}

// The height a note gives is `p`'s, to its four decimals.
testing::AssertionResult NotesHeight(const std::string& note, const Point& p) {
  if (!note.starts_with(kHeightNote) || !note.ends_with(" m")) return testing::AssertionFailure() << "note: " << note;
  const double height = std::stod(note.substr(std::strlen(kHeightNote)));
  if (std::fabs(height - p.height) > 0.5e-4 + kMetres) {
    return testing::AssertionFailure() << note << " for " << p.height;
  }
  return testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------------------------
// Each format, judged by its readers against the points expected: the station first, then the
// rovers, then (GeoJSON and KML) the baselines from the station to each rover.

void CheckGeoJson(const fs::path& file, const std::vector<Point>& points, const Import& import) {
  // nlohmann's parser takes nothing but valid JSON in valid UTF-8.
  std::ifstream in(file, std::ios::binary);
  nlohmann::json document;
  ASSERT_NO_THROW(document = nlohmann::json::parse(in));
  EXPECT_EQ(document["type"], "FeatureCollection");
  const nlohmann::json& features = document["features"];
  const std::size_t rovers = points.empty() ? 0 : points.size() - 1;
  ASSERT_EQ(features.size(), points.size() + rovers);
  const Point* station = points.empty() ? nullptr : &points.front();
  for (std::size_t i = 0; i < features.size(); ++i) {
    const nlohmann::json& feature = features[i];
    const nlohmann::json& properties = feature["properties"];
    const bool line = i >= points.size();
    const Point& p = points[line ? i - rovers : i];
    SCOPED_TRACE(p.name);
    EXPECT_EQ(feature["type"], "Feature");
    EXPECT_EQ(properties["name"], p.name);
    EXPECT_EQ(properties["code"], TextOrNull(p.code));
    EXPECT_EQ(properties["role"], line ? "baseline" : i == 0 ? "station" : "rover");
    const nlohmann::json& geometry = feature["geometry"];
    EXPECT_EQ(geometry["type"], line ? "LineString" : "Point");
    if (line) {
      ASSERT_EQ(geometry["coordinates"].size(), 2u);
      EXPECT_TRUE(SamePlace(geometry["coordinates"][0], *station));
      EXPECT_TRUE(SamePlace(geometry["coordinates"][1], MarkOf(p)));
    } else {
      EXPECT_TRUE(SamePlace(geometry["coordinates"], MarkOf(p)));
    }
    if (i == 0) {
      // The plug-in reads no PDOP from the station's line: the record's 0 is none.
      EXPECT_TRUE(properties["pdop"].is_null()) << properties["pdop"];
      continue;
    }
    // The baseline in the station's local frame, as GeographicLib's LocalCartesian has it.
    EXPECT_EQ(properties["station"], station->name);
    EXPECT_EQ(properties["reference"], import.reference);
    // The row's antenna height is 0 where the deltas end at the ground, whatever the antenna was.
    if (import.reference == "phase") {
      EXPECT_EQ(properties["antennaHeight"], p.antennaHeight);
    } else {
      EXPECT_TRUE(properties["antennaHeight"].is_null()) << properties["antennaHeight"];
    }
    const GeographicLib::LocalCartesian frame(station->latitude, station->longitude, station->height, Earth());
    double east, north, up;
    frame.Forward(p.latitude, p.longitude, p.height, east, north, up);
    EXPECT_NEAR(properties["deltaE"], east, kMetres);
    EXPECT_NEAR(properties["deltaN"], north, kMetres);
    EXPECT_NEAR(properties["deltaU"], up, kMetres);
    EXPECT_NEAR(properties["length"], std::hypot(east, north, up), kMetres);
    EXPECT_EQ(properties["deltaX"], p.delta[0]);
    EXPECT_EQ(properties["deltaY"], p.delta[1]);
    EXPECT_EQ(properties["deltaZ"], p.delta[2]);
    // The horizontal distance and azimuth in the same frame; none straight above the station.
    const double horizontal = std::hypot(east, north);
    EXPECT_NEAR(properties["horizontalDistance"], horizontal, kMetres);
    if (horizontal < kLeastShownMetres) {
      EXPECT_TRUE(properties["azimuth"].is_null()) << properties["azimuth"];
    } else {
      // Within the angle that the metres' agreement makes at the rover's distance.
      EXPECT_NEAR(properties["azimuth"], std::fmod(std::atan2(east, north) * kDegreesPerRadian + 360, 360),
                  kMetres / horizontal * kDegreesPerRadian);
    }
    // The height step of the ground marks, wherever the baselines end.
    EXPECT_NEAR(properties["deltaH"], p.height - p.antennaHeight - station->height, kMetres);
  }

  std::vector<OgrFeature> read;
  ASSERT_TRUE(ReadWithOgr(file, read));
  ASSERT_EQ(read.size(), features.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    const bool line = i >= points.size();
    const Point& p = points[line ? i - rovers : i];
    EXPECT_EQ(read[i].Field("name"), p.name);
    EXPECT_EQ(read[i].Field("code"), p.code.empty() ? "(null)" : p.code);
    EXPECT_EQ(read[i].geometry, line ? "LINESTRING Z" : "POINT Z");
    ASSERT_EQ(read[i].positions.size(), line ? 2u : 1u);
    EXPECT_TRUE(SamePlace(read[i].positions.back(), MarkOf(p)));
    if (line) {
      EXPECT_TRUE(SamePlace(read[i].positions.front(), *station));
    }
  }
}

// KML: the points and the baselines in two layers, on the ground (no altitude), the ellipsoidal
// height in the description.
void CheckKml(const fs::path& file, const std::vector<Point>& points) {
  EXPECT_TRUE(XmllintAccepts(file));
  std::vector<OgrFeature> read;
  ASSERT_TRUE(ReadWithOgr(file, read));
  const std::size_t rovers = points.empty() ? 0 : points.size() - 1;
  ASSERT_EQ(read.size(), points.size() + rovers);
  for (std::size_t i = 0; i < read.size(); ++i) {
    const bool line = i >= points.size();
    const Point& p = points[line ? i - rovers : i];
    SCOPED_TRACE(p.xmlName);
    EXPECT_EQ(read[i].layer, line ? "Baselines" : "Points");
    EXPECT_EQ(read[i].Field("Name"), p.xmlName);
    EXPECT_EQ(read[i].Field("code"), p.xmlCode);
    EXPECT_EQ(read[i].geometry, line ? "LINESTRING" : "POINT");
    ASSERT_EQ(read[i].positions.size(), line ? 2u : 1u);
    EXPECT_TRUE(SamePlace(read[i].positions.back(), MarkOf(p)));
    if (line) {
      EXPECT_TRUE(SamePlace(read[i].positions.front(), points.front()));
    } else {
      EXPECT_TRUE(NotesHeight(read[i].Field("description"), MarkOf(p)));
    }
  }
}

// GPSBabel's unicsv records: fields split at commas outside quotes, a quote in a quoted field
// doubled, records ended by CR LF.
std::vector<std::vector<std::string>> UnicsvRecords(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    std::vector<std::string>& fields = records.emplace_back(1);
    bool quoted = false;
    for (std::size_t i = at; i < end; ++i) {
      const char ch = text[i];
      if (ch == '"' && quoted && i + 1 < end && text[i + 1] == '"') fields.back() += '"', ++i;
      else if (ch == '"') quoted = !quoted;
      else if (ch == ',' && !quoted) fields.emplace_back();
      else fields.back() += ch;
    }
  }
  return records;
}

// GPX: one waypoint per point, without elevation, the code as description, the ellipsoidal
// height in the comment; as GDAL and as GPSBabel read it.
void CheckGpx(const fs::path& file, const std::vector<Point>& points) {
  EXPECT_TRUE(XmllintAccepts(file));
  std::vector<OgrFeature> read;
  ASSERT_TRUE(ReadWithOgr(file, read));
  ASSERT_EQ(read.size(), points.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    const Point& p = points[i];
    SCOPED_TRACE(p.xmlName);
    EXPECT_EQ(read[i].layer, "waypoints");
    EXPECT_EQ(read[i].Field("name"), p.xmlName);
    EXPECT_EQ(read[i].Field("desc"), p.xmlCode);
    EXPECT_EQ(read[i].Field("ele"), "");
    EXPECT_EQ(read[i].Field("type"), i == 0 ? "station" : "rover");
    EXPECT_TRUE(NotesHeight(read[i].Field("cmt"), MarkOf(p)));
    ASSERT_EQ(read[i].geometry, "POINT");
    EXPECT_TRUE(SamePlace(read[i].positions.front(), MarkOf(p)));
  }

  const Outcome babel = child::Run({GPSBABEL, "-i", "gpx", "-f", file.string(), "-o", "unicsv,prec=10", "-F", "-"});
  ASSERT_TRUE(EndedWith(babel, 0));
  const auto records = UnicsvRecords(babel.out);
  ASSERT_EQ(records.size(), points.size() + 1) << babel.out;
  const std::vector<std::string>& header = records.front();
  const auto column = [&](const std::vector<std::string>& record, const std::string& name) -> std::string {
    const auto at = static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    return at < record.size() ? record[at] : "";
  };
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Point& p = points[i];
    SCOPED_TRACE(p.xmlName);
    // GPSBabel's CSV writes a carriage return in a text as a comma.
    std::string name = p.xmlName, code = p.xmlCode;
    std::replace(name.begin(), name.end(), '\r', ','), std::replace(code.begin(), code.end(), '\r', ',');
    const std::vector<std::string>& record = records[i + 1];
    EXPECT_EQ(column(record, "Name"), name);
    EXPECT_EQ(column(record, "Notes"), code);
    EXPECT_TRUE(SamePlace({std::stod(column(record, "Longitude")), std::stod(column(record, "Latitude"))}, MarkOf(p)));
  }
}

// Whether every character of `text` (UTF-8) is one of Latin-1's.
bool InLatin1(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const ShownCharacter c = NextCharacter(text.substr(at));
    if (c.codePoint > 0xFF) return false;
    at += c.bytes;
  }
  return true;
}

// DXF: every point a POINT at its ground mark's east and north from the station and its
// ellipsoidal height (a rover lowered from its phase centre along the normal, which keeps its
// latitude and longitude), its
// name and its code (where it has one) as TEXTs beside it on its layer (the station's "STATION", a rover's its code's),
// the baselines as LINEs on "BASELINES", what the coordinates are on "NOTES"; every text as a
// terminal shows it. ezdxf recovers and audits it without a problem; GDAL reads the same.
void CheckDxf(const fs::path& file, const std::vector<Point>& points) {
  const Outcome ezdxf = child::Run({DEBIAN_PYTHON3, DXF_READ, file.string()});
  ASSERT_TRUE(EndedWith(ezdxf, 0)) << ezdxf.err;
  const nlohmann::json drawing = nlohmann::json::parse(ezdxf.out);
  EXPECT_EQ(drawing["problems"], nlohmann::json::array());
  const nlohmann::json& entities = drawing["entities"];
  const std::size_t rovers = points.empty() ? 0 : points.size() - 1;
  const std::size_t notes = points.empty() ? 0 : 1;
  const std::size_t codes = std::count_if(points.begin(), points.end(), [](const Point& p) { return !p.code.empty(); });
  ASSERT_EQ(entities.size(), 2 * points.size() + codes + rovers + notes) << entities.dump(1);
  std::size_t next = 0;  // the entity read next
  std::map<std::string, std::string> layerOfCode;  // the rovers'
  std::map<std::string, std::string> codeOfLayer;
  std::vector<std::vector<double>> drawn;          // each point where it should be drawn
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Point& p = points[i];
    SCOPED_TRACE(p.name);
    const nlohmann::json& point = entities[next++];
    const double height = p.height - p.antennaHeight;
    double east = 0, north = 0, up;
    if (i > 0) {
      const GeographicLib::LocalCartesian frame(points[0].latitude, points[0].longitude, points[0].height, Earth());
      frame.Forward(p.latitude, p.longitude, height, east, north, up);
    }
    drawn.push_back({east, north, height});
    EXPECT_EQ(point["type"], "POINT");
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(point["at"][axis], drawn.back()[axis], kDrawnMetres);
    const std::string layer = point["layer"];
    if (i == 0) {
      EXPECT_EQ(layer, "STATION");
    } else {
      // A layer per code, named with what every CAD release allows, the code itself where it can.
      EXPECT_EQ(layer.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-$"), std::string::npos) << layer;
      if (p.code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") == std::string::npos) {
        EXPECT_EQ(layer, p.code);
      }
      EXPECT_EQ(layerOfCode.emplace(p.code, layer).first->second, layer);
      EXPECT_EQ(codeOfLayer.emplace(layer, p.code).first->second, p.code);
      EXPECT_NE(layer, "STATION");
    }
    for (const std::string* shown : {&p.dxfName, &p.dxfCode}) {
      if (shown->empty()) continue;
      const nlohmann::json& text = entities[next++];
      EXPECT_EQ(text["type"], "TEXT");
      EXPECT_EQ(text["text"], *shown);
      EXPECT_EQ(text["layer"], layer);
      // Beside its point: within a metre, at its height.
      const nlohmann::json& at = text["at"];
      EXPECT_LT(std::hypot(double(at[0]) - east, double(at[1]) - north), 1.0);
      EXPECT_NEAR(at[2], height, kDrawnMetres);
    }
  }
  for (std::size_t i = 1; i < points.size(); ++i) {
    const nlohmann::json& line = entities[next++];
    EXPECT_EQ(line["type"], "LINE");
    EXPECT_EQ(line["layer"], "BASELINES");
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(line["from"][axis], drawn.front()[axis], kDrawnMetres);
      EXPECT_NEAR(line["to"][axis], drawn[i][axis], kDrawnMetres);
    }
  }
  if (notes) {
    const nlohmann::json& note = entities.back();
    EXPECT_EQ(note["layer"], "NOTES");
    EXPECT_TRUE(std::string(note["text"]).starts_with("x east, y north of each ground mark: metres from the station " +
                                                      points.front().dxfName))
        << note["text"];
    EXPECT_NE(std::string(note["text"]).find("ellipsoidal height (WGS84) in metres, not above sea level"),
              std::string::npos);
  }
  for (const nlohmann::json& entity : entities) {
    EXPECT_NE(std::find(drawing["layers"].begin(), drawing["layers"].end(), entity["layer"]), drawing["layers"].end())
        << entity["layer"];
  }

  // GDAL reads the same points, texts and lines, each with its layer. It leaves the "\U+XXXX"
  // escapes of characters past Latin-1 as they are written.
  std::vector<OgrFeature> read;
  ASSERT_TRUE(ReadWithOgr(file, read));
  ASSERT_EQ(read.size(), entities.size());
  std::size_t pointsRead = 0;
  for (std::size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read[i].Field("Layer"), entities[i]["layer"]);
    const std::string type = entities[i]["type"];
    EXPECT_EQ(read[i].geometry, type == "LINE" ? "LINESTRING Z" : "POINT Z");
    if (type == "TEXT") {
      const std::string text = entities[i]["text"];
      if (InLatin1(text)) {
        EXPECT_EQ(read[i].Field("Text"), text);
      }
    }
    if (type == "POINT") {
      ASSERT_EQ(read[i].positions.size(), 1u);
      for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(read[i].positions[0][axis], drawn[pointsRead][axis], kDrawnMetres);
      }
      ++pointsRead;
    }
  }
}

void CheckFormat(const std::string& format, const Import& import, const std::vector<Point>& points) {
  SCOPED_TRACE(format);
  fs::path file;
  ASSERT_TRUE(Document(import, format, file));
  if (format == "geojson") CheckGeoJson(file, points, import);
  else if (format == "kml") CheckKml(file, points);
  else if (format == "dxf") CheckDxf(file, points);
  else CheckGpx(file, points);
}

const char* const kFormats[] = {"geojson", "kml", "gpx", "dxf"};

// ---------------------------------------------------------------------------------------------

// The example's survey, with the baselines ending at the rovers' ground marks or phase centres.
TEST(e2eSurveyDocument, TheExampleAsEveryReaderReadsIt) {
  for (const char* reference : {"ground", "phase"}) {
    SCOPED_TRACE(reference);
    const Import import{std::string(EXAMPLES_DIR) + "/cantiere_nord.txt", "BASE_NORD", reference};
    std::vector<Point> points;
    ASSERT_TRUE(ExpectedPoints(import, points));
    ASSERT_GT(points.size(), 30u);
    for (const char* format : kFormats) CheckFormat(format, import, points);
  }
}

// Names and codes with markup, quotes, commas, tabs, control bytes, Latin-1, UTF-8 and the two
// noncharacters: every document stays valid and shows them by the one rule, where XML cannot
// hold a character visibly, and DXF where a character would break its line (as a terminal).
TEST(e2eSurveyDocument, EveryByteOfANameOrCodeKeepsTheDocumentsValid) {
  const Import import{Fixture("markup_quotes_and_controls.txt"), "A&B<C>\"D'E,F"};
  struct Texts {
    const char *name, *code, *xmlName, *xmlCode, *dxfName, *dxfCode;
  };
  const Texts kShown[] = {
      {"A&B<C>\"D'E,F", "C&<>\"',\t\x01\x1b\xC3\xA9 E]]>", "A&B<C>\"D'E,F", "C&<>\"',\t\\x01\\x1b\xC3\xA9 E]]>",
       "A&B<C>\"D'E,F", "C&<>\"',\\x09\\x01\\x1b\xC3\xA9 E]]>"},
      {"T\tAB\x01\x1f", "&amp; <a href='x'>", "T\tAB\\x01\\x1f", "&amp; <a href='x'>", "T\\x09AB\\x01\\x1f",
       "&amp; <a href='x'>"},
      {"\xC3\xA9L\xC3\xA9\xF0\x9F\x98\x80", "CAF\xC3\x89 CAF\xC3\x89", "\xC3\xA9L\xC3\xA9\xF0\x9F\x98\x80",
       "CAF\xC3\x89 CAF\xC3\x89", "\xC3\xA9L\xC3\xA9\xF0\x9F\x98\x80", "CAF\xC3\x89 CAF\xC3\x89"},
      {"\x7f\xC2\x85\xC2\x9B", "\x0b\x0c\r\x7f\xC2\x9B", "\x7f\xC2\x85\xC2\x9B", "\\x0b\\x0c\r\x7f\xC2\x9B",
       "\\x7f\\u0085\\x9b", "\\x0b\\x0c\\x0d\\x7f\\u009b"},
      {"N\xEF\xBF\xBE\r]]>", "\xEF\xBF\xBF,\"quoted\"", "N\\ufffe\r]]>", "\\uffff,\"quoted\"",
       "N\xEF\xBF\xBE\\x0d]]>", "\xEF\xBF\xBF,\"quoted\""},
  };
  std::vector<Point> points;
  ASSERT_TRUE(ExpectedPoints(import, points));
  ASSERT_EQ(points.size(), std::size(kShown));
  for (std::size_t i = 0; i < points.size(); ++i) {
    ASSERT_EQ(points[i].name, kShown[i].name);
    ASSERT_EQ(points[i].code, kShown[i].code);
    points[i].xmlName = kShown[i].xmlName, points[i].xmlCode = kShown[i].xmlCode;
    points[i].dxfName = kShown[i].dxfName, points[i].dxfCode = kShown[i].dxfCode;
  }
  for (const char* format : kFormats) CheckFormat(format, import, points);
}

// The height step is of the ground marks: the same whether the baselines end at the rovers'
// ground marks or at their phase centres, where the up component rises by the antenna height.
// The table shows it alike under both.
TEST(e2eSurveyDocument, TheHeightStepIsTheGroundMarksUnderEitherReference) {
  const std::string example = std::string(EXAMPLES_DIR) + "/cantiere_nord.txt";
  std::map<std::string, nlohmann::json> rovers[2];
  std::string tables[2];
  const char* const kReferences[] = {"ground", "phase"};
  for (int r = 0; r < 2; ++r) {
    const Import import{example, "BASE_NORD", kReferences[r]};
    const Outcome outcome = RunImport(import, "geojson");
    ASSERT_TRUE(EndedWith(outcome, 0));
    const nlohmann::json document = nlohmann::json::parse(outcome.out);
    for (const nlohmann::json& feature : document["features"]) {
      if (feature["properties"]["role"] == "rover") rovers[r][feature["properties"]["name"]] = feature["properties"];
    }
    const Outcome table = RunImport(import, "table");
    ASSERT_TRUE(EndedWith(table, 0));
    tables[r] = table.out;
  }
  ASSERT_GT(rovers[0].size(), 30u);
  ASSERT_EQ(rovers[0].size(), rovers[1].size());
  std::size_t raised = 0;
  for (const auto& [name, ground] : rovers[0]) {
    SCOPED_TRACE(name);
    const nlohmann::json& phase = rovers[1].at(name);
    const double antenna = phase["antennaHeight"];
    raised += antenna != 0;
    EXPECT_NEAR(phase["deltaH"], ground["deltaH"], kMetres);
    EXPECT_NEAR(static_cast<double>(phase["deltaU"]) - static_cast<double>(ground["deltaU"]), antenna, 1e-4);
    // The phase centre is raised along the rover's own normal, which leans from the station's by
    // the distance over the earth's radius (6357 km at least): the raise moves it so much across.
    const double lean = static_cast<double>(ground["horizontalDistance"]) / 6357e3;
    EXPECT_NEAR(phase["horizontalDistance"], ground["horizontalDistance"], std::fabs(antenna) * lean + kMetres);
  }
  EXPECT_GT(raised, 0u);
  // Both tables' rows, cut after the height step (rover, code, length, horizontal distance, dh):
  // the lengths differ, the height steps not.
  const auto steps = [](const std::string& table) {
    std::vector<std::string> shown;
    std::istringstream lines(table.substr(table.find("\nrover ") + 1));
    std::string line;
    std::getline(lines, line);  // the columns' names
    while (std::getline(lines, line) && !line.empty()) {
      std::istringstream cells(line.substr(33));
      std::string length, horizontal, deltaH;
      cells >> length >> horizontal >> deltaH;
      shown.push_back(deltaH);
    }
    return shown;
  };
  EXPECT_EQ(steps(tables[0]), steps(tables[1]));
  EXPECT_EQ(steps(tables[0]).size(), rovers[0].size());
}

// A rover straight above the station (the deltas end at its phase centre, right over the
// station's mark) has no azimuth: null in GeoJSON, left out of KML's typed data.
TEST(e2eSurveyDocument, NoAzimuthStraightAboveTheStation) {
  const Import import{Fixture("rovers_at_the_station.txt"), "STAZ", "phase"};
  const Outcome geojson = RunImport(import, "geojson");
  ASSERT_TRUE(EndedWith(geojson, 0));
  std::size_t roversAndBaselines = 0;
  const nlohmann::json document = nlohmann::json::parse(geojson.out);
  for (const nlohmann::json& feature : document["features"]) {
    const nlohmann::json& properties = feature["properties"];
    if (properties["role"] == "station") continue;
    ++roversAndBaselines;
    EXPECT_TRUE(properties["azimuth"].is_null()) << properties;
    EXPECT_NEAR(properties["horizontalDistance"], 0.0, kMetres);
    EXPECT_NEAR(properties["deltaH"], 0.0, kMetres);
    EXPECT_NEAR(properties["deltaU"], 1.8, kMetres);
  }
  EXPECT_EQ(roversAndBaselines, 4u);
  fs::path kml;
  ASSERT_TRUE(Document(import, "kml", kml));
  std::vector<OgrFeature> read;
  ASSERT_TRUE(ReadWithOgr(kml, read));
  ASSERT_EQ(read.size(), 5u);
  for (std::size_t i = 1; i < read.size(); ++i) EXPECT_EQ(read[i].fields.count("azimuth"), 0u);
}

// Names in Latin-1 bytes, and names with markup and an escape sequence, as CAD reads them: the
// drawing's code page holds Latin-1, escapes the rest; the codes' layers stay apart.
TEST(e2eSurveyDocument, TheDrawingKeepsEveryName) {
  const Import kImports[] = {{Fixture("latin1_names.txt"), "CITT\xC0"}, {Fixture("markup_names.txt"), "STAZ"}};
  for (const Import& import : kImports) {
    SCOPED_TRACE(import.file);
    std::vector<Point> points;
    ASSERT_TRUE(ExpectedPoints(import, points));
    CheckFormat("dxf", import, points);
  }
}

// GeoJSON's --features: the points or the baselines alone make a layer of one geometry, which a
// Shapefile needs (ogr2ogr stops at the first feature of another geometry); all of them go into a
// GeoPackage whole. Each file read back by GDAL holds every feature asked for, with its fields.
TEST(e2eSurveyDocument, FeaturesChosenGoIntoOneGeometryLayers) {
  const std::string example = std::string(EXAMPLES_DIR) + "/cantiere_nord.txt";
  std::vector<Point> points;
  ASSERT_TRUE(ExpectedPoints({example, "BASE_NORD"}, points));
  const struct {
    const char *features, *driver, *file;
  } kCases[] = {
      {"points", "ESRI Shapefile", "points.shp"},
      {"baselines", "ESRI Shapefile", "baselines.shp"},
      {"all", "GPKG", "all.gpkg"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.features);
    // Each feature's point, and its geometry: the points first, then the baselines to the rovers.
    std::vector<std::pair<const Point*, std::string>> expected;
    if (c.features != std::string("baselines")) {
      for (const Point& p : points) expected.emplace_back(&p, "POINT Z");
    }
    if (c.features != std::string("points")) {
      for (std::size_t i = 1; i < points.size(); ++i) expected.emplace_back(&points[i], "LINESTRING Z");
    }
    const Outcome outcome = child::Run({GPSIMPORT_BIN, "import", example, "--station", "BASE_NORD", "--format",
                                        "geojson", "--features", c.features});
    ASSERT_TRUE(EndedWith(outcome, 0));
    const fs::path geojson = scratch::Path(std::string(c.features) + ".geojson");
    std::ofstream(geojson, std::ios::binary) << outcome.out;
    const fs::path converted = scratch::Path(c.file);
    // A Shapefile has no field of a time of day, or of a date and time: texts they stay.
    const Outcome ogr2ogr = child::Run({OGR2OGR, "-f", c.driver, "-mapFieldType", "Time=String,DateTime=String",
                                        converted.string(), geojson.string()});
    ASSERT_TRUE(EndedWith(ogr2ogr, 0)) << ogr2ogr.err;
    EXPECT_EQ(ogr2ogr.err.find("ERROR"), std::string::npos) << ogr2ogr.err;
    std::vector<OgrFeature> read;
    ASSERT_TRUE(ReadWithOgr(converted, read));
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
      const auto& [p, geometry] = expected[i];
      SCOPED_TRACE(p->name);
      EXPECT_EQ(read[i].geometry, geometry);
      EXPECT_EQ(read[i].Field("name"), p->name);
      ASSERT_FALSE(read[i].positions.empty());
      EXPECT_TRUE(SamePlace(read[i].positions.back(), MarkOf(*p)));
      // GDAL reads the time and the ISO 8601 stamp as such, and writes them its own way.
      EXPECT_EQ(read[i].Field("firstTime"), "07:38:00");
      EXPECT_EQ(read[i].Field(c.features == std::string("all") ? "lastTimestamp" : "lastTimest"), "2024/05/17 08:33:00");
    }
  }
}

// KML's data are typed by its schema, as GDAL reads them: the numbers Real, so that lengths sort
// as numbers, the texts (the ISO 8601 stamps too) String.
TEST(e2eSurveyDocument, KmlDataAreTypedNumbersAndTexts) {
  const Import import{std::string(EXAMPLES_DIR) + "/cantiere_nord.txt", "BASE_NORD", "phase"};
  fs::path kml;
  ASSERT_TRUE(Document(import, "kml", kml));
  const Outcome outcome = child::Run({OGRINFO, "-ro", "-so", "-al", kml.string()});
  ASSERT_TRUE(EndedWith(outcome, 0));
  const struct {
    const char *field, *type;
  } kFields[] = {{"length", "Real"},          {"horizontalDistance", "Real"}, {"deltaH", "Real"},
                 {"azimuth", "Real"},         {"deltaU", "Real"},             {"deltaX", "Real"},
                 {"antennaHeight", "Real"},   {"pdop", "Real"},               {"ellipsoidalHeight", "Real"},
                 {"code", "String"},          {"role", "String"},             {"reference", "String"},
                 {"firstTimestamp", "String"}, {"lastTimestamp", "String"}};
  for (const auto& f : kFields) {
    // Both layers, Points and Baselines, have every field of the schema.
    const std::string line = "\n" + std::string(f.field) + ": " + f.type + " ";
    std::size_t layers = 0;
    for (std::size_t at = outcome.out.find(line); at != std::string::npos; at = outcome.out.find(line, at + 1)) ++layers;
    EXPECT_EQ(layers, 2u) << f.field << "\n" << outcome.out;
  }
  // Ordered by length as numbers, by GDAL's own SQL: the longest first.
  const Outcome sorted = child::Run({OGRINFO, "-ro", kml.string(), "-sql",
                                     "SELECT length FROM Baselines ORDER BY length DESC", "-q"});
  ASSERT_TRUE(EndedWith(sorted, 0));
  std::vector<double> lengths;
  std::istringstream lines(sorted.out);
  for (std::string line; std::getline(lines, line);) {
    if (const std::size_t is = line.find("length (Real) = "); is != std::string::npos) {
      lengths.push_back(std::stod(line.substr(is + 16)));
    }
  }
  ASSERT_GT(lengths.size(), 30u);
  EXPECT_TRUE(std::is_sorted(lengths.rbegin(), lengths.rend()));
}

// What the export does not give, or the host is not handed, is unknown: null in GeoJSON, left out
// of KML, never a 0 or an empty text that reads as a value. The time range in ISO 8601 beside the
// export's own texts, where a stamp is valid.
TEST(e2eSurveyDocument, TheUnknownAreNullOrLeftOut) {
  const std::string withoutCode = Fixture("rover_without_code_or_pdop.txt");
  const nlohmann::json kNull;
  const struct {
    Import import;
    const char *name, *role, *key;
    nlohmann::json value;  // as GeoJSON holds it; KML leaves a null out
  } kCases[] = {
      // The station's line is read for its antenna height and position alone.
      {{withoutCode, "STAZ"}, "STAZ", "station", "pdop", kNull},
      {{withoutCode, "STAZ"}, "STAZ", "station", "code", kNull},
      {{withoutCode, "STAZ"}, "STAZ", "station", "antennaHeight", 1.5},
      // A rover's line without code or PDOP.
      {{withoutCode, "STAZ"}, "R1", "rover", "code", kNull},
      {{withoutCode, "STAZ"}, "R1", "baseline", "pdop", kNull},
      {{withoutCode, "STAZ"}, "R2", "rover", "pdop", 1.8},
      {{withoutCode, "STAZ"}, "R2", "baseline", "code", "CHIUSINO"},
      // The row's antenna height is 0 where the deltas end at the ground mark.
      {{withoutCode, "STAZ", "ground"}, "R2", "rover", "antennaHeight", kNull},
      {{withoutCode, "STAZ", "phase"}, "R2", "rover", "antennaHeight", 2.0},
      {{withoutCode, "STAZ", "phase"}, "R2", "baseline", "reference", "phase"},
      // The time range, from the earliest stamp to the latest.
      {{withoutCode, "STAZ"}, "R1", "rover", "firstTimestamp", "2024-05-16T07:38"},
      {{withoutCode, "STAZ"}, "STAZ", "station", "lastTimestamp", "2024-05-17T08:31"},
      {{withoutCode, "STAZ"}, "R2", "baseline", "lastDate", "17-05-2024"},
      {{Fixture("no_dates.txt"), "STAZ"}, "R1", "rover", "timeRange", "no valid date and time in the export"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.role + " " + c.key + " " + c.import.reference);
    const Outcome geojson = RunImport(c.import, "geojson");
    ASSERT_TRUE(EndedWith(geojson, 0));
    const nlohmann::json document = nlohmann::json::parse(geojson.out);
    std::size_t found = 0;
    for (const nlohmann::json& feature : document["features"]) {
      const nlohmann::json& properties = feature["properties"];
      if (properties["name"] != c.name || properties["role"] != c.role) continue;
      ++found;
      ASSERT_TRUE(properties.contains(c.key)) << properties;
      EXPECT_EQ(properties[c.key], c.value);
      // Without a valid stamp, the sentence alone.
      EXPECT_NE(properties.contains("firstTimestamp"), properties.contains("timeRange")) << properties;
    }
    EXPECT_EQ(found, 1u);
    fs::path kml;
    ASSERT_TRUE(Document(c.import, "kml", kml));
    std::vector<OgrFeature> read;
    ASSERT_TRUE(ReadWithOgr(kml, read));
    found = 0;
    for (const OgrFeature& feature : read) {
      if (feature.Field("Name") != c.name || feature.Field("role") != c.role) continue;
      ++found;
      if (c.value.is_null()) EXPECT_EQ(feature.fields.count(c.key), 0u) << feature.Field(c.key);
      else if (c.value.is_number()) EXPECT_EQ(std::stod(feature.Field(c.key)), double(c.value));
      else EXPECT_EQ(feature.Field(c.key), c.value);
    }
    EXPECT_EQ(found, 1u);
  }
}

// --features chooses among GeoJSON's features alone: with another format it is refused before the
// dialog, in one sentence.
TEST(e2eSurveyDocument, FeaturesAreGeoJsonsAlone) {
  const Outcome outcome = child::Run({GPSIMPORT_BIN, "import", std::string(EXAMPLES_DIR) + "/cantiere_nord.txt",
                                      "--station", "BASE_NORD", "--format", "kml", "--features", "points"});
  EXPECT_TRUE(EndedWith(outcome, 2));
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "gpsimport: --features chooses the features of --format geojson alone; see gpsimport "
                         "import --help\n");
}

// An export with the station alone gives no rows: a valid document without features.
TEST(e2eSurveyDocument, TheStationAloneGivesAValidEmptyDocument) {
  const Import import{Fixture("station_only.txt"), "STAZ"};
  for (const char* format : kFormats) CheckFormat(format, import, {});
}

}  // namespace
