// Made-up surveys at sites where national grids go wrong, and what PROJ's own programs make of
// their points: for the end-to-end tests of the outputs in a grid and above the geoid.
#pragma once

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/LocalCartesian.hpp>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.hpp"

namespace grid_sites {

constexpr const char* kGeoid = "/usr/share/proj/egm96_15.gtx";

// A point of a made-up survey: its ground mark as the export gives it, and its antenna.
struct Mark {
  std::string name, code;
  double x, y, z, antennaHeight;
  double latitude, longitude, height;  // by GeographicLib
};

// Literals, so that static tables of cases need no constructor run.
struct Site {
  const char* name;
  double latitude, longitude, height;
};

// A station at `site` and two rovers: 800 m east (across the antimeridian at the dateline's
// site) and 600 m west, their coordinates in the export's tenths of a millimetre.
inline std::vector<Mark> SurveyAt(const Site& site) {
  const GeographicLib::LocalCartesian local(site.latitude, site.longitude, site.height);
  struct Offset {
    const char* name;
    const char* code;
    double east, north, up, antennaHeight;
  };
  const Offset offsets[] = {{"STAZ", "STAZIONE", 0, 0, 0, 1.5}, {"R1", "PALO", 800, -200, 5, 1.8},
                            {"R2", "CHIUSINO", -600, 350, -3, 2.0}};
  std::vector<Mark> marks;
  for (const Offset& o : offsets) {
    double latitude, longitude, height, x, y, z;
    local.Reverse(o.east, o.north, o.up, latitude, longitude, height);
    GeographicLib::Geocentric::WGS84().Forward(latitude, longitude, height, x, y, z);
    Mark m{o.name, o.code, std::round(x * 1e4) / 1e4, std::round(y * 1e4) / 1e4, std::round(z * 1e4) / 1e4,
           o.antennaHeight, 0, 0, 0};
    GeographicLib::Geocentric::WGS84().Reverse(m.x, m.y, m.z, m.latitude, m.longitude, m.height);
    marks.push_back(m);
  }
  return marks;
}

// The export of `marks`, the station first, as the controller writes it.
inline std::filesystem::path ExportOf(const std::vector<Mark>& marks) {
  const std::filesystem::path file = scratch::Path("export.txt");
  std::ofstream out(file);
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const Mark& m = marks[i];
    char line[400];
    std::snprintf(line, sizeof line,
                  "|%s\\%-10s|HR \\%.3f|WGX\\%.4f|WGY\\%.4f|WGZ\\%.4f|EHT\\%.4f|DAS\\20240516|ORS\\07:%02zu|CD \\%35s|"
                  "PDO\\1.4|\n",
                  i == 0 ? "IRE" : "IRO", m.name.c_str(), m.antennaHeight, m.x, m.y, m.z, m.height, 38 + i,
                  m.code.c_str());
    out << line;
  }
  return file;
}

// Each line of `program`'s output for `input` (a line a point) read as numbers.
inline std::vector<std::vector<double>> NumbersFrom(const std::vector<std::string>& program, const std::string& input) {
  const std::filesystem::path in = scratch::Path("tool-input.txt");
  std::ofstream(in) << input;
  child::Options options;
  options.standardInput = in;
  const child::Outcome outcome = child::Run(program, options);
  EXPECT_TRUE(child::EndedWith(outcome, 0));
  std::vector<std::vector<double>> lines;
  std::istringstream text(outcome.out);
  for (std::string line; std::getline(text, line);) {
    std::istringstream numbers(line);
    std::vector<double>& values = lines.emplace_back();
    for (double v; numbers >> v;) values.push_back(v);
  }
  return lines;
}

// Easting and northing of each mark by pyproj, PROJ's best operation from WGS84 geocentric.
// pyproj is Debian's, for its python3 alone (the first python3 on PATH may lack it).
inline std::vector<std::vector<double>> PyprojGrid(const std::vector<Mark>& marks, const std::string& crs) {
  std::string input;
  for (const Mark& m : marks) input += std::to_string(m.x) + " " + std::to_string(m.y) + " " + std::to_string(m.z) + "\n";
  const char* script =
      "import sys, pyproj\n"
      "t = pyproj.Transformer.from_crs('EPSG:4978', sys.argv[1], always_xy=True)\n"
      "for line in sys.stdin:\n"
      "    e, n, _ = t.transform(*map(float, line.split()))\n"
      "    print(repr(e), repr(n))\n";
  return NumbersFrom({DEBIAN_PYTHON3, "-c", script, crs}, input);
}

// The geoid undulation at each mark by cct, through the grid alone.
inline std::vector<double> CctUndulations(const std::vector<Mark>& marks) {
  std::string input;
  char line[100];
  for (const Mark& m : marks) {
    std::snprintf(line, sizeof line, "%.12f %.12f 0 0\n", m.longitude, m.latitude);
    input += line;
  }
  std::vector<double> undulations;
  const std::string grids = std::string("+grids=") + kGeoid;
  for (const auto& values : NumbersFrom({CCT, "-d", "6", "+proj=vgridshift", grids, "+multiplier=1"}, input)) {
    undulations.push_back(values.size() >= 3 ? values[2] : NAN);
  }
  return undulations;
}

// `name` as a test's name: letters and digits kept, anything else "_".
inline std::string TestName(std::string name) {
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

}  // namespace grid_sites
