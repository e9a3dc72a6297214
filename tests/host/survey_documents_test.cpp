// The survey documents at the edges their readers are strict about: numbers beyond the doubles in
// GeoJSON and KML, and GPX's longitudes, which stop short of 180 degrees.
#include "formats/survey_documents.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "formats/makers.hpp"
#include "shown_text.hpp"

#include <cmath>
#include <cstring>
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

// Names and codes are written whole where they need no escape and through the library where they
// do, and a text repeated from the feature before is copied from it: each reads back as shown,
// whatever came before it (the same code again, another, an escaped one, none, a near-copy).
TEST(SurveyDocuments, GeoJsonTextsReadBackAsShownWhateverCameBefore) {
  const struct {
    const char* name;
    const char* code;
  } kRovers[] = {
      {"PLAIN", "CODE"},        {"AGAIN", "CODE"},         {"QUOTE\"D", "CODE\"Q"},  {"BACK\\SLASH", "CODE\"Q"},
      {"TAB\tX", "CODE"},      {"UNIT\x1F", ""},          {"SPACE X", "CODE"},      {"DEL\x7F", "CODE "},
      {"LATIN\xE0", "C\xF2" "DE"}, {"LAST", "CODE"},
  };
  Survey survey = OneBaseline(11, 11.001);
  survey.baselines.clear();
  for (const auto& r : kRovers) {
    SurveyBaseline b{};
    b.roverName = r.name;
    b.roverCode = r.code;
    b.end = b.mark = At(11.001);
    survey.baselines.push_back(b);
  }
  const nlohmann::json document =
      nlohmann::json::parse(Written([](std::ostream& out, const Survey& s) { WriteGeoJson(out, s); }, survey));
  const nlohmann::json& features = document["features"];
  ASSERT_EQ(features.size(), 1 + 2 * std::size(kRovers));
  for (std::size_t i = 0; i < std::size(kRovers); ++i) {
    for (const std::size_t at : {1 + i, 1 + std::size(kRovers) + i}) {
      SCOPED_TRACE(kRovers[i].name);
      const nlohmann::json& p = features[at]["properties"];
      EXPECT_EQ(p["name"], ShownText(kRovers[i].name));
      if (*kRovers[i].code == '\0') EXPECT_TRUE(p["code"].is_null());
      else EXPECT_EQ(p["code"], ShownText(kRovers[i].code));
      EXPECT_EQ(p["station"], "STAZ");
    }
  }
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

// An import's rows, each rover's name and code filling its field, with bytes past ASCII, and
// characters JSON escapes; the deltas end at the ground for the first `groundRows`, then at
// the phase centre.
std::vector<ImpGpsData> ImportRows(int rovers, int groundRows) {
  const char* const kCodes[] = {"PALO", "", "SPIGOLO \xE8 \"NORD\" \\ A\tB", "A CODE AS LONG AS ITS FIELD ALLOWS IT!!"};
  std::vector<ImpGpsData> rows;
  for (int i = 0; i < rovers; ++i) {
    ImpGpsData row;
    row.EmptyAll();
    std::strcpy(row.stationName, "STAZ");
    row.stationX = 4364341.7178, row.stationY = 850174.9363, row.stationZ = 4557802.5794;
    row.deltaX = 100.25 + i * 0.37, row.deltaY = -50.5 + i * 0.11, row.deltaZ = (i % 7) * 1.3;
    row.roverAntennaHeight = i < groundRows ? 0 : 1.8;
    row.roverPdop = (i % 3) * 0.7;
    const std::string name = i % 5 == 0 ? "ROVER_" + std::to_string(1000000000 + i) : "R\xF2" + std::to_string(i);
    std::memcpy(row.roverName, name.data(), std::min(name.size(), sizeof row.roverName));
    std::strcpy(row.roverCode, kCodes[i % std::size(kCodes)]);
    rows.push_back(row);
  }
  return rows;
}

// The document of an import keeps each baseline as its row arrives, before the import knows
// where all the deltas end: each feature shows what the whole survey says of its rover and
// baseline, with the reference the import ended with, even for the rovers kept before a row
// said it; and the document is the one written from the whole survey.
TEST(SurveyDocuments, GeoJsonOfAnImportShowsEachRoverAsTheWholeSurveyHasIt) {
  constexpr int kRovers = 2100, kGroundRows = 1500;  // three runs of features; the reference changes in the second
  const std::vector<ImpGpsData> rows = ImportRows(kRovers, kGroundRows);
  std::ostringstream imported;
  OutputRun run;
  run.Take(MakeGeoJsonOutput(imported, {}), Target::StandardOutput);
  for (const ImpGpsData& row : rows) run.Add(row);
  run.End(Target::StandardOutput, {});
  const Survey survey = SurveyOf(rows);
  ASSERT_TRUE(survey.phaseCentre);
  std::ostringstream whole;
  WriteGeoJson(whole, survey);
  EXPECT_EQ(imported.str(), whole.str());

  const nlohmann::json features = nlohmann::json::parse(imported.str())["features"];
  ASSERT_EQ(features.size(), 1 + 2 * survey.baselines.size());
  const auto number = [](const nlohmann::json& value) {
    return value.is_null() ? std::nan("") : value.get<double>();
  };
  for (std::size_t i = 0; i < survey.baselines.size(); ++i) {
    const SurveyBaseline& b = survey.baselines[i];
    for (const nlohmann::json& feature : {features[1 + i], features[1 + survey.baselines.size() + i]}) {
      SCOPED_TRACE(feature.dump());
      const nlohmann::json& p = feature["properties"];
      EXPECT_EQ(p["name"], ShownText(b.roverName));
      if (b.roverCode.empty()) EXPECT_TRUE(p["code"].is_null());
      else EXPECT_EQ(p["code"], ShownText(b.roverCode));
      EXPECT_EQ(p["reference"], "phase");
      const struct {
        const char* key;
        double expected;
      } kNumbers[] = {{"antennaHeight", b.antennaHeight}, {"pdop", b.pdop == 0 ? std::nan("") : b.pdop},
                      {"length", b.length}, {"horizontalDistance", b.horizontal}, {"deltaH", b.deltaH},
                      {"azimuth", b.azimuth.value_or(std::nan(""))}, {"deltaU", b.up}, {"deltaE", b.east},
                      {"deltaN", b.north}, {"deltaX", b.dx}, {"deltaY", b.dy}, {"deltaZ", b.dz}};
      for (const auto& n : kNumbers) {
        if (std::isnan(n.expected)) EXPECT_TRUE(p[n.key].is_null()) << n.key;
        else EXPECT_EQ(number(p[n.key]), n.expected) << n.key;
      }
      const nlohmann::json& coordinates = feature["geometry"]["coordinates"];
      const nlohmann::json& at = coordinates[0].is_array() ? coordinates[1] : coordinates;
      EXPECT_EQ(number(at[0]), b.mark.longitude);
      EXPECT_EQ(number(at[1]), b.mark.latitude);
      EXPECT_EQ(number(at[2]), b.mark.height);
    }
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
