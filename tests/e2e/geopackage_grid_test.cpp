// A GeoPackage grid made by gpsimport, import after import, read by what GIS users read it with:
// GDAL's validator, ogrinfo and OGR, and Python's sqlite3 for the rows table.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "scratch.hpp"

namespace {

using child::EndedWith;

std::string Fixture(const std::string& name) { return std::string(FIXTURES_DIR) + "/" + name; }

// The rovers' names as grid_rows keeps them (read by Python's sqlite3), as the points layer and
// as the baselines layer carry them (read by OGR), each in its order.
const char* kReadNames =
    "import json, sqlite3, sys\n"
    "from osgeo import ogr\n"
    "ogr.UseExceptions()\n"
    "path = sys.argv[1]\n"
    "grid = sqlite3.connect('file:' + path + '?mode=ro', uri=True)\n"
    "rows = [row[0] for row in grid.execute('SELECT roverName FROM grid_rows ORDER BY id')]\n"
    "source = ogr.Open(path)\n"
    "points = [f.GetField('name') for f in source.GetLayerByName('points') if f.GetField('role') == 'rover']\n"
    "baselines = [f.GetField('roverName') for f in source.GetLayerByName('baselines')]\n"
    "print(json.dumps([rows, points, baselines]))\n";

// The count of features `ogrinfo -al -so` gives for the layer `name`, or -1 where it lists none.
long FeatureCount(const std::string& summary, const std::string& name) {
  const std::size_t layer = summary.find("Layer name: " + name + "\n");
  if (layer == std::string::npos) return -1;
  const std::string label = "Feature Count: ";
  const std::size_t count = summary.find(label, layer);
  return count == std::string::npos ? -1 : std::stol(summary.substr(count + label.size()));
}

// Hostile names, one export after another into one grid: after each import the file is a valid
// GeoPackage whose layers hold every station, rover and baseline, named as the rows are.
TEST(e2eGeoPackageGrid, EveryImportKeepsTheGridAValidGeoPackageOfAllItsPoints) {
  const struct {
    const char* file;
    const char* station;
  } kImports[] = {
      {"markup_names.txt", "STAZ"},
      {"markup_quotes_and_controls.txt", "A&B<C>\"D'E,F"},
      {"latin1_names.txt", "CITTÀ"},
  };
  const std::string grid = scratch::Path("grid.gpkg").string();
  long imports = 0;
  for (const auto& import : kImports) {
    SCOPED_TRACE(import.file);
    ASSERT_TRUE(EndedWith(
        child::Run({GPSIMPORT_BIN, "import", Fixture(import.file), "--station", import.station, "--grid", grid}), 0));
    ++imports;

    const child::Outcome validated = child::Run({DEBIAN_PYTHON3, VALIDATE_GPKG, "--extra", "--warning-as-error", grid});
    EXPECT_TRUE(EndedWith(validated, 0)) << validated.out << validated.err;

    const child::Outcome read = child::Run({DEBIAN_PYTHON3, "-c", kReadNames, grid});
    ASSERT_TRUE(EndedWith(read, 0)) << read.err;
    const nlohmann::json names = nlohmann::json::parse(read.out);
    const nlohmann::json& rows = names[0];
    EXPECT_FALSE(rows.empty());
    EXPECT_EQ(names[1], rows);
    EXPECT_EQ(names[2], rows);

    const child::Outcome summary = child::Run({OGRINFO, "-al", "-so", grid});
    ASSERT_TRUE(EndedWith(summary, 0)) << summary.err;
    const long baselines = static_cast<long>(rows.size());
    EXPECT_EQ(FeatureCount(summary.out, "points"), baselines + imports) << summary.out;  // a station each
    EXPECT_EQ(FeatureCount(summary.out, "baselines"), baselines) << summary.out;
  }
}

}  // namespace
