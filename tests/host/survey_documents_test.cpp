// The survey documents at the edges their readers are strict about: numbers beyond the doubles in
// GeoJSON and KML, and GPX's longitudes, which stop short of 180 degrees.
#include "formats/survey_documents.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace gpsimport::survey;
using namespace gpsimport::formats;

Place At(double longitude) { return {0, 0, 0, longitude, 45.0, 250.0}; }

Survey OneBaseline(double stationLongitude, double roverLongitude) {
  Survey survey;
  survey.station = SurveyStation{"STAZ", "", At(stationLongitude), 1.5, 0};
  SurveyBaseline b{};
  b.roverName = "R1";
  b.end = b.mark = At(roverLongitude);
  survey.baselines.push_back(b);
  return survey;
}

std::string Written(void (*write)(std::ostream&, const Survey&), const Survey& survey) {
  std::ostringstream out;
  write(out, survey);
  return out.str();
}

// A baseline between points far beyond the earth has a length and components beyond the doubles:
// they are null, and everything around them is written as it should be.
TEST(SurveyDocuments, GeoJsonNumbersBeyondTheDoublesAreNull) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  Survey survey = OneBaseline(11, 12);
  SurveyBaseline& b = survey.baselines.front();
  b.length = kInfinity, b.up = -kInfinity, b.east = std::nan(""), b.north = 2.5;
  const nlohmann::json document = nlohmann::json::parse(Written([](std::ostream& out, const Survey& s) { WriteGeoJson(out, s); }, survey));
  const nlohmann::json& properties = document["features"][1]["properties"];
  EXPECT_TRUE(properties["length"].is_null());
  EXPECT_TRUE(properties["deltaU"].is_null());
  EXPECT_TRUE(properties["deltaE"].is_null());
  EXPECT_EQ(properties["deltaN"], 2.5);
  EXPECT_EQ(properties["name"], "R1");
}

// A survey of thousands of rovers is written in pieces, on two threads: whatever the features
// asked, every feature comes once and in order (the station, the rovers, then the baselines), and
// every one is set off from the next as the first from the second, whichever piece it ends.
TEST(SurveyDocuments, GeoJsonOfManyRoversIsOneDocumentInOrder) {
  constexpr int kRovers = 2500;
  Survey survey = OneBaseline(11, 12);
  survey.baselines.clear();
  for (int i = 0; i < kRovers; ++i) {
    SurveyBaseline b{};
    b.roverName = "R" + std::to_string(i);
    b.end = b.mark = At(12 + i * 1e-6);
    survey.baselines.push_back(b);
  }
  const struct {
    Features features;
    bool points, lines;
  } kCases[] = {{Features::All, true, true}, {Features::Points, true, false}, {Features::Baselines, false, true}};
  for (const auto& c : kCases) {
    std::ostringstream out;
    WriteGeoJson(out, survey, c.features);
    const std::string text = out.str();
    std::vector<std::pair<std::string, std::string>> expected;  // each feature's name and role
    if (c.points) {
      expected.emplace_back("STAZ", "station");
      for (const SurveyBaseline& b : survey.baselines) expected.emplace_back(b.roverName, "rover");
    }
    if (c.lines) {
      for (const SurveyBaseline& b : survey.baselines) expected.emplace_back(b.roverName, "baseline");
    }
    const nlohmann::json document = nlohmann::json::parse(text);
    const nlohmann::json& features = document["features"];
    ASSERT_EQ(features.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(features[i]["properties"]["name"], expected[i].first) << i;
      ASSERT_EQ(features[i]["properties"]["role"], expected[i].second) << i;
    }
    const std::string between = "\n    }, {\n      \"type\": \"Feature\",\n";
    std::size_t separators = 0;
    for (std::size_t at = text.find(between); at != std::string::npos; at = text.find(between, at + 1)) ++separators;
    EXPECT_EQ(separators, expected.size() - 1);
    EXPECT_EQ(text.substr(text.size() - 10), "\n    }]\n}\n");
  }
}

// KML's data are typed: a number beyond the doubles (a PDOP that the export wrote as "1e999") is
// left out, as the unknown are, never infinity's sign or the word "inf", which a GIS tool would
// read as a number of its own (GDAL as 0); everything around it is written as it should be.
TEST(SurveyDocuments, KmlLeavesOutNumbersBeyondTheDoubles) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  Survey survey = OneBaseline(11, 12);
  SurveyBaseline& b = survey.baselines.front();
  b.pdop = kInfinity, b.up = -kInfinity, b.north = 2.5;
  const std::string kml = Written(WriteKml, survey);
  EXPECT_EQ(kml.find("<SimpleData name=\"pdop\">"), std::string::npos) << kml;
  EXPECT_EQ(kml.find("<SimpleData name=\"deltaU\">"), std::string::npos) << kml;
  EXPECT_NE(kml.find("<SimpleData name=\"deltaN\">2.5000</SimpleData>"), std::string::npos) << kml;
  EXPECT_EQ(kml.find("\u221E"), std::string::npos);
  EXPECT_EQ(kml.find("inf"), std::string::npos);
}

// GPX takes longitudes from -180 up to, not including, 180: a point on the meridian of 180
// degrees, or so near that it is written as 180, is written as -180.
TEST(SurveyDocuments, GpxLongitudesStopShortOf180) {
  const struct {
    double longitude;
    const char* written;
  } kCases[] = {
      {180.0, "-180.0000000000"},
      {179.99999999996, "-180.0000000000"},
      {179.9999999999, "179.9999999999"},
      {-180.0, "-180.0000000000"},
  };
  for (const auto& c : kCases) {
    const std::string gpx = Written(WriteGpx, OneBaseline(0, c.longitude));
    EXPECT_NE(gpx.find("lon=\"" + std::string(c.written) + "\""), std::string::npos) << c.longitude << "\n" << gpx;
  }
}

}  // namespace
