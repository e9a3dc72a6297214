// The LandXML document where a reader is strict: a CgPoint's name is one point's alone, and a
// point without coordinates is left out and told, never written as a zero.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "formats/survey_documents.hpp"
#include "shown_text.hpp"
#include "xml_document.hpp"

namespace {

using namespace gpsimport::survey;
using namespace gpsimport::formats;

constexpr const char* kLandXml = "http://www.landxml.org/schema/LandXML-1.2";

// A point of the survey: its name's bytes, and where PROJ put it (NaN where it could not).
struct Point {
  std::string name;
  double easting = 600000, northing = 5000000, orthometricHeight = 202;
};

// The station first, then a rover per point; every ground mark 250 m above the ellipsoid.
Survey SurveyOf(const std::vector<Point>& points, bool aboveGeoid) {
  Survey survey;
  survey.inGrid = true;
  survey.aboveGeoid = aboveGeoid;
  survey.crs = CrsName{"EPSG", "32632", "WGS 84 / UTM zone 32N"};
  if (aboveGeoid) survey.geoidGrid = "/usr/share/proj/egm96_15.gtx";
  auto grid = [](const Point& p) { return GridPosition{p.easting, p.northing, 48, p.orthometricHeight}; };
  const Place mark{0, 0, 0, 11, 46, 250};
  survey.station = SurveyStation{points.front().name, "", mark, 1.5, 1, grid(points.front())};
  for (std::size_t i = 1; i < points.size(); ++i) {
    SurveyBaseline& b = survey.baselines.emplace_back();
    b.roverName = points[i].name;
    b.mark = mark;
    b.markGrid = grid(points[i]);
  }
  return survey;
}

xml::Document Written(const Survey& survey) {
  std::ostringstream out;
  WriteLandXml(out, survey, 0);
  return xml::Document(out.str());
}

std::vector<std::string> Attributes(const std::vector<xml::Element>& elements, const char* name) {
  std::vector<std::string> values;
  for (const xml::Element& e : elements) values.push_back(e.Attribute(name));
  return values;
}

const std::vector<std::pair<const char*, const char*>> kNamespaces{{"lx", kLandXml}};

// Names that show alike though their bytes differ are told apart by a number that no other point
// shows, the first point keeping its name, and the document names each point renamed.
TEST(LandXmlDocument, EveryPointKeepsAName) {
  const struct {
    std::vector<std::string> names;
    std::vector<std::string> written;
  } kCases[] = {
      {{"STAZ", "R1", "R2"}, {"STAZ", "R1", "R2"}},
      // A Latin-1 byte and the same character in UTF-8.
      {{"STAZ", "CITT\xC0", "CITT\xC3\x80"}, {"STAZ", "CITT\xC3\x80", "CITT\xC3\x80 (2)"}},
      // A control byte and its escape spelt out.
      {{"STAZ", "R\x1b", "R\\x1b"}, {"STAZ", "R\\x1b", "R\\x1b (2)"}},
      // A name that a renamed one would take is another point's already.
      {{"A", "A (2)", "A", "A"}, {"A", "A (2)", "A (3)", "A (4)"}},
  };
  for (const auto& c : kCases) {
    std::vector<Point> points;
    for (const std::string& name : c.names) points.push_back({name});
    const xml::Document document = Written(SurveyOf(points, false));
    ASSERT_TRUE(document) << document.Errors();
    EXPECT_EQ(Attributes(document.Find("/lx:LandXML/lx:CgPoints/lx:CgPoint", kNamespaces), "name"), c.written);
    std::vector<std::string> renamed;
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      if (c.written[i] != MarkupText(c.names[i])) renamed.push_back(c.written[i]);
    }
    EXPECT_EQ(Attributes(document.Find("//lx:Feature[@name='pointsRenamed']/lx:Property", kNamespaces), "label"),
              renamed);
  }
}

// A point PROJ gives no northing and easting, or no elevation where a geoid was asked, is left
// out and named with the reason; the ellipsoidal height needs no geoid.
TEST(LandXmlDocument, APointWithoutCoordinatesIsLeftOutAndTold) {
  const struct {
    Point rover;
    bool aboveGeoid;
    const char* written;  // the CgPoint's text, or nullptr where it is left out
    const char* why;      // what the document says of a point left out
  } kCases[] = {
      {{"R1"}, true, "5000000.0000 600000.0000 202.0000", nullptr},
      {{"R1"}, false, "5000000.0000 600000.0000 250.0000", nullptr},
      {{"R1", NAN, NAN}, true, nullptr, "projection"},
      {{"R1", NAN, NAN}, false, nullptr, "projection"},
      {{"R1", 600000, 5000000, NAN}, true, nullptr, "geoid"},
      {{"R1", 600000, 5000000, NAN}, false, "5000000.0000 600000.0000 250.0000", nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.aboveGeoid ? "above the geoid" : "above the ellipsoid");
    const xml::Document document = Written(SurveyOf({{"STAZ"}, c.rover}, c.aboveGeoid));
    ASSERT_TRUE(document) << document.Errors();
    const auto rover = document.Find("//lx:CgPoint[@name='R1']", kNamespaces);
    const auto leftOut = document.Find("//lx:Feature[@name='pointsLeftOut']/lx:Property", kNamespaces);
    if (c.written) {
      ASSERT_EQ(rover.size(), 1u);
      EXPECT_EQ(rover.front().text, c.written);
      EXPECT_TRUE(leftOut.empty());
    } else {
      EXPECT_TRUE(rover.empty());
      ASSERT_EQ(leftOut.size(), 1u);
      EXPECT_EQ(leftOut.front().Attribute("label"), "R1");
      EXPECT_NE(leftOut.front().Attribute("value").find(c.why), std::string::npos) << leftOut.front().Attribute("value");
    }
    EXPECT_EQ(document.Find("//lx:CgPoint[@name='STAZ']", kNamespaces).size(), 1u);
  }
}

}  // namespace
