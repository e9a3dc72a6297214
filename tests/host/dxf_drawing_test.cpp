// The DXF drawing where CAD programs are strict: layer names apart and of the characters every
// release allows, texts that keep to their line and read back whole, points beyond the doubles.
#include "formats/dxf_drawing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace gpsimport::formats;

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// Codes that would meet in case, in the characters a layer name cannot hold, in a name of the
// drawing's own layers, or in what the mapping itself writes.
TEST(DxfDrawing, EveryCodeHasALayerOfItsOwn) {
  const std::string kCodes[] = {"PALO", "palo", "Palo", "PALO$$2", "STATION", "station", "BASELINES", "NOTES",
                                "0", "", "CAF\xC3\x89", "CAF\xC9", "A B", "A_B", "A-B", "$", "$24",
                                "<>/\\\":;?*|=`", "R\x01\n"};
  DxfLayers layers;
  std::set<std::string> seen(layers.Names().begin(), layers.Names().end());
  for (const std::string& code : kCodes) {
    SCOPED_TRACE(code);
    const std::string name = layers.Of(code);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-$"), std::string::npos) << name;
    EXPECT_TRUE(seen.insert(Upper(name)).second) << name << " is another layer's";
    EXPECT_EQ(layers.Of(code), name) << "the same code, another layer";
  }
  EXPECT_EQ(layers.Names().size(), seen.size());
  // Codes a layer can be named after keep their names; the first of those meeting in case too.
  DxfLayers plain;
  for (const char* code : {"PALO", "CHIUSINO", "BASE_NORD", "R-1"}) EXPECT_EQ(plain.Of(code), code);
  EXPECT_EQ(plain.Of("PALO ENEL"), "PALO_ENEL");
  EXPECT_EQ(plain.Of("palo"), "PALO$$2");
  EXPECT_EQ(plain.Of(""), "NO_CODE");
  EXPECT_EQ(plain.Of("NO_CODE"), "NO_CODE$$2");
}

// A text stays on its group's line and reads back as a terminal shows it.
TEST(DxfDrawing, TextsKeepToTheirLineAndReadBackWhole) {
  struct Case {
    const char *bytes, *written;
  };
  const Case kCases[] = {
      {"PALO 1", "PALO 1"},
      {"A\r\nB", "A\\x0d\\x0aB"},                       // a line break written visibly
      {"^J^", "^ J^ "},                                 // a caret is no control character
      {"\\U+0041 \\u+0041 \\x", "\\U+005CU+0041 \\U+005Cu+0041 \\x"},  // no escape of the export's own
      {"CITT\xC0", "CITT\xC0"},                         // Latin-1 as the code page has it
      {"CITT\xC3\x80", "CITT\xC0"},                     // and the same in UTF-8
      {"\xE2\x82\xAC", "\\U+20AC"},                     // the euro, past Latin-1
      {"\xF0\x9F\x98\x80", "\\U+D83D\\U+DE00"},         // past U+FFFF: a surrogate pair
      {"\xC2\x85", "\\u0085"},                          // a C1 control, visibly
  };
  for (const Case& c : kCases) EXPECT_EQ(DxfText(c.bytes), c.written) << c.bytes;
}

// The group codes and values of `dxf`, one pair per two lines.
std::vector<std::pair<std::string, std::string>> Groups(const std::string& dxf) {
  std::vector<std::pair<std::string, std::string>> groups;
  std::istringstream lines(dxf);
  for (std::string code, value; std::getline(lines, code) && std::getline(lines, value);) {
    groups.emplace_back(code, value);
  }
  return groups;
}

// A rover whose coordinates are beyond the doubles is not drawn, nor its baseline, and a note
// names it: no "inf", no zero in its place, the group structure whole.
TEST(DxfDrawing, APointBeyondTheDoublesIsToldNotDrawn) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const DrawnSurvey drawing{
      {{"STAZ", "STAZIONE", 0, 0, 250}, {"FAR", "PALO", kInfinity, 0, 260}, {"NEAR", "PALO", 3, 4, 255}},
      "x east, y north"};
  std::ostringstream out;
  WriteDxfDrawing(out, drawing);
  const auto groups = Groups(out.str());
  ASSERT_FALSE(groups.empty());
  EXPECT_EQ(groups.back(), (std::pair<std::string, std::string>{"  0", "EOF"}));
  std::vector<std::string> entities, texts;
  for (const auto& [code, value] : groups) {
    ASSERT_TRUE(std::all_of(code.begin(), code.end(), [](char c) { return c == ' ' || std::isdigit(c); })) << code;
    EXPECT_EQ(value.find("inf"), std::string::npos);
    EXPECT_EQ(value.find("\xE2\x88\x9E"), std::string::npos);
    if (code == "  0") entities.push_back(value);
    if (code == "  1") texts.push_back(value);
  }
  EXPECT_EQ(std::count(entities.begin(), entities.end(), "POINT"), 2);
  EXPECT_EQ(std::count(entities.begin(), entities.end(), "LINE"), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "FAR"), 0);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "not drawn, its coordinates beyond the numbers: FAR"), texts.end());
}

// A height far beyond a survey's, which an absurd station's coordinates give, is written short
// enough for GDAL, which reads the first 256 digits of a fixed form alone, and reads back exactly;
// a point without code has no empty text.
TEST(DxfDrawing, ANumberFarBeyondASurveysReadsBackExactly) {
  constexpr double kFar = 1.7e308;
  std::ostringstream out;
  WriteDxfDrawing(out, {{{"STAZ", "", 0.1, -0.2, kFar}}, "x east, y north"});
  const auto groups = Groups(out.str());
  const auto point = std::find(groups.begin(), groups.end(), std::pair<std::string, std::string>{"  0", "POINT"});
  ASSERT_NE(point, groups.end());
  const auto z = std::find_if(point, groups.end(), [](const auto& group) { return group.first == " 30"; });
  ASSERT_NE(z, groups.end());
  EXPECT_LT(z->second.size(), 32u) << z->second;
  EXPECT_EQ(std::strtod(z->second.c_str(), nullptr), kFar);
  EXPECT_EQ(std::count_if(point, groups.end(), [](const auto& group) { return group.first == "  1"; }), 2)
      << "the name and the note alone";
}

// In a grid, each point at its ground mark's easting and northing and at its orthometric height;
// one PROJ gives no place is not drawn and the note names it; above the geoid alone, east and
// north of the station's mark. The note says what x, y and z are.
TEST(DxfDrawing, InTheGridAtTheGroundMarks) {
  using namespace gpsimport::survey;
  Survey survey;
  survey.station = SurveyStation{"STAZ", "", PlaceOf(4364341.75, 850174.5, 4557802.25), 1.5, 0};
  survey.station->markGrid = {656936.649, 5085074.39, 48.83, 202.26};
  SurveyBaseline placed{}, unplaced{};
  placed.roverName = "R1", placed.roverCode = "PALO";
  placed.mark = PlaceOf(4364352.0, 850164.25, 4557801.75);
  placed.markGrid = {656924.79, 5085067.92, 48.83, 207.54};
  unplaced.roverName = "R2", unplaced.mark = placed.mark;  // PROJ gave it nothing
  survey.baselines = {placed, unplaced};
  survey.crs = CrsName{"EPSG", "6707", "RDN2008"}, survey.geoidGrid = "egm.gtx";
  survey.operation = OperationStatement{"EPSG:6707 (RDN2008)", "RDN2008 to WGS 84", 1, false};

  struct Case {
    bool inGrid, aboveGeoid;
    double x, y, z;  // R1's
    const char *coordinates, *notDrawn;
  };
  double east, north, up;
  LocalFrame(survey.station->mark.x, survey.station->mark.y, survey.station->mark.z)
      .Forward(placed.mark.x - survey.station->mark.x, placed.mark.y - survey.station->mark.y,
               placed.mark.z - survey.station->mark.z, east, north, up);
  const Case cases[] = {
      {true, true, 656924.79, 5085067.92, 207.54,
       "x easting, y northing of each ground mark in EPSG:6707 (RDN2008) by RDN2008 to WGS 84, accuracy 1 m; z: "
       "orthometric height in metres, above the geoid of the grid egm.gtx",
       "not drawn, PROJ gives it no easting and northing or no orthometric height"},
      {true, false, 656924.79, 5085067.92, placed.mark.height,
       "x easting, y northing of each ground mark in EPSG:6707 (RDN2008) by RDN2008 to WGS 84, accuracy 1 m; z: "
       "ellipsoidal height (WGS84) in metres, not above sea level",
       "not drawn, PROJ gives it no easting and northing"},
      {false, true, east, north, 207.54,
       "x east, y north of each ground mark: metres from the station STAZ in its local horizon; z: orthometric height "
       "in metres, above the geoid of the grid egm.gtx",
       "not drawn, PROJ gives it no orthometric height"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coordinates);
    survey.inGrid = c.inGrid, survey.aboveGeoid = c.aboveGeoid;
    const DrawnSurvey drawing = DrawnSurveyOf(survey);
    EXPECT_EQ(drawing.coordinates, c.coordinates);
    EXPECT_EQ(drawing.notDrawn, c.notDrawn);
    ASSERT_EQ(drawing.points.size(), 3u);
    const DrawnPoint &station = drawing.points[0], &rover = drawing.points[1];
    EXPECT_EQ(station.x, c.inGrid ? 656936.649 : 0);
    EXPECT_EQ(station.y, c.inGrid ? 5085074.39 : 0);
    EXPECT_EQ(station.z, c.aboveGeoid ? 202.26 : survey.station->mark.height);
    EXPECT_EQ(rover.name, "R1");
    EXPECT_DOUBLE_EQ(rover.x, c.x);
    EXPECT_DOUBLE_EQ(rover.y, c.y);
    EXPECT_EQ(rover.z, c.z);
    const DrawnPoint& none = drawing.points[2];
    EXPECT_TRUE(std::isnan(c.inGrid ? none.x : none.z));
    std::ostringstream out;
    WriteDxfDrawing(out, drawing);
    EXPECT_NE(out.str().find(std::string(c.notDrawn) + ": R2\n"), std::string::npos);
    EXPECT_EQ(out.str().find("nan"), std::string::npos);
  }
}

}  // namespace
