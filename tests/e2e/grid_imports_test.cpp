// A grid that knows its imports, through gpsimport: an export imported twice is refused the second
// time unless --again, from a file and from the standard input alike; `gpsimport grid` lists the
// imports and removes one, read back by Python's sqlite3 and GDAL's validator.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "scratch.hpp"

namespace {

using child::EndedWith;

const std::string kExample = std::string(EXAMPLES_DIR) + "/cantiere_nord.txt";
constexpr const char* kStation = "BASE_NORD";

// The grid's imports and the import each row names, read by Python's sqlite3.
const char* kReadGrid =
    "import json, sqlite3, sys\n"
    "grid = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
    "imports = [list(r) for r in grid.execute('SELECT id, exportName, station, reference, rowCount FROM imports')]\n"
    "rows = [r[0] for r in grid.execute('SELECT importId FROM grid_rows ORDER BY id')]\n"
    "print(json.dumps([imports, rows]))\n";

nlohmann::json ReadGrid(const std::string& grid) {
  const child::Outcome read = child::Run({DEBIAN_PYTHON3, "-c", kReadGrid, grid});
  EXPECT_TRUE(EndedWith(read, 0)) << read.err;
  return read.exited && read.status == 0 ? nlohmann::json::parse(read.out) : nlohmann::json();
}

// How many rows name each import, in the order of the imports' ids.
std::vector<int> RowsPerImport(const nlohmann::json& grid) {
  std::vector<int> counts;
  for (const nlohmann::json& import : grid[0]) {
    int n = 0;
    for (const nlohmann::json& row : grid[1]) n += row == import[0];
    counts.push_back(n);
  }
  return counts;
}

// The example imported twice: refused the second time, before the dialog for a file and after
// the read for the standard input, with the grid as it was; once more with --again.
TEST(e2eGridImports, ContentInTheGridAlreadyIsRefusedUnlessAgain) {
  const struct {
    const char* name;
    const char* argument;    // the export on the command line
    const char* shown;       // as the refusal names it
  } kInputs[] = {{"file", kExample.c_str(), kExample.c_str()}, {"standard input", "-", "the standard input"}};
  for (const auto& input : kInputs) {
    SCOPED_TRACE(input.name);
    const std::string grid = scratch::Path(std::string(input.name) + ".sqlite").string();
    const child::Options options{std::nullopt, kExample, std::nullopt};
    const std::vector<std::string> import{GPSIMPORT_BIN, "import", input.argument, "--station", kStation, "--grid", grid};
    ASSERT_TRUE(EndedWith(child::Run(import, options), 0));

    const child::Outcome again = child::Run(import, options);
    EXPECT_TRUE(EndedWith(again, 2));
    EXPECT_EQ(again.out, "");
    EXPECT_NE(again.err.find("gpsimport: nothing imported: " + std::string(input.shown) +
                             "'s content is in the grid already, import 1 of "),
              std::string::npos)
        << again.err;
    EXPECT_NE(again.err.find(", station BASE_NORD, 40 rows); --again imports it once more\n"), std::string::npos)
        << again.err;
    EXPECT_EQ(RowsPerImport(ReadGrid(grid)), std::vector<int>{40});

    std::vector<std::string> once = import;
    once.push_back("--again");
    ASSERT_TRUE(EndedWith(child::Run(once, options), 0));
    const nlohmann::json both = ReadGrid(grid);
    EXPECT_EQ(RowsPerImport(both), (std::vector<int>{40, 40}));
    EXPECT_EQ(both[0][1][1], input.argument);
    EXPECT_EQ(both[0][1][3], "ground");
    std::filesystem::remove(grid);
  }
}

// Two imports into a GeoPackage grid, listed, one removed with its rows and features: the file
// stays a valid GeoPackage; an unknown id and a file that holds no grid are refused.
TEST(e2eGridImports, TheGridCommandListsAndRemovesImports) {
  const std::string grid = scratch::Path("grid.gpkg").string();
  ASSERT_TRUE(EndedWith(child::Run({GPSIMPORT_BIN, "import", kExample, "--station", kStation, "--grid", grid}), 0));
  ASSERT_TRUE(EndedWith(child::Run({GPSIMPORT_BIN, "import", kExample, "--station", kStation, "--reference",
                                    "phase", "--grid", grid, "--again"}),
                        0));

  const child::Outcome listed = child::Run({GPSIMPORT_BIN, "grid", grid});
  ASSERT_TRUE(EndedWith(listed, 0)) << listed.err;
  EXPECT_EQ(listed.err, "");
  EXPECT_EQ(listed.out.rfind("id  imported at", 0), 0u) << listed.out;
  for (const char* shown : {"BASE_NORD  ground     40    ", "BASE_NORD  phase      40    "}) {
    EXPECT_NE(listed.out.find(shown + kExample + "\n"), std::string::npos) << listed.out;
  }

  const child::Outcome removed = child::Run({GPSIMPORT_BIN, "grid", grid, "--remove", "1"});
  EXPECT_TRUE(EndedWith(removed, 0));
  EXPECT_NE(removed.err.find("gpsimport: removed import 1 of "), std::string::npos) << removed.err;
  EXPECT_NE(removed.err.find(": its 40 rows and their 81 features\n"), std::string::npos) << removed.err;
  EXPECT_EQ(RowsPerImport(ReadGrid(grid)), std::vector<int>{40});
  const child::Outcome validated = child::Run({DEBIAN_PYTHON3, VALIDATE_GPKG, "--extra", "--warning-as-error", grid});
  EXPECT_TRUE(EndedWith(validated, 0)) << validated.out << validated.err;
  const child::Outcome features = child::Run({DEBIAN_PYTHON3, "-c",
                                              "import sqlite3, sys\n"
                                              "g = sqlite3.connect(sys.argv[1])\n"
                                              "print(g.execute('SELECT count(*) FROM points WHERE gridRowId NOT IN "
                                              "(SELECT id FROM grid_rows)').fetchone()[0])\n",
                                              grid});
  EXPECT_EQ(features.out, "0\n") << features.err;

  const std::string text = scratch::Path("notes.txt").string();
  { std::ofstream(text) << "not a grid\n"; }
  const struct {
    std::vector<std::string> argv;
    std::string sentence;
  } kRefused[] = {
      {{"grid", grid, "--remove", "1"}, "the grid " + grid + " holds no import 1; gpsimport grid " + grid},
      {{"grid", text}, "the grid database " + text + " cannot be used"},
      {{"grid", grid, "--remove", "0x1"}, "see gpsimport grid --help"},
  };
  for (const auto& c : kRefused) {
    std::vector<std::string> argv{GPSIMPORT_BIN};
    argv.insert(argv.end(), c.argv.begin(), c.argv.end());
    const child::Outcome refused = child::Run(argv);
    EXPECT_TRUE(EndedWith(refused, 2)) << c.sentence;
    EXPECT_NE(refused.err.find(c.sentence), std::string::npos) << refused.err;
  }
  EXPECT_EQ(RowsPerImport(ReadGrid(grid)), std::vector<int>{40});
  std::filesystem::remove(grid);
  std::filesystem::remove(text);
}

}  // namespace
