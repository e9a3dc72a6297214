// Faults around an import, as they happen in the field: files that are not exports, and a grid
// database that cannot be written, is full, is locked by another program, or whose writer is
// killed half-way. Each must end in one sentence and leave the grid exactly as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "child_process.hpp"

namespace {

using child::Outcome;
namespace fs = std::filesystem;

const std::string kTwoRovers = std::string(FIXTURES_DIR) + "/station_and_two_rovers.txt";  // STAZ, R1, R2
const std::string kExample = std::string(EXAMPLES_DIR) + "/cantiere_nord.txt";              // 40 rows

// Runs `program` (gpsimport, or a command that runs it) to import `file` into `grid`.
// `more` options follow.
Outcome Import(const std::string& file, const std::string& station, const fs::path& grid,
               const child::Options& options = {}, std::vector<std::string> program = {GPSIMPORT_BIN},
               const std::vector<std::string>& more = {}) {
  program.insert(program.end(), {"import", file, "--station", station, "--format", "csv", "--grid", grid.string()});
  program.insert(program.end(), more.begin(), more.end());
  return child::Run(program, options);
}

// Imports as the user nobody, who may be unable to reach the build tree or the checkout (a clone in
// root's home): through copies of the program, of the plug-in beside it, of the shared libraries
// they load and of `file`, in a folder that every user may enter. The copies find the libraries
// beside them through LD_LIBRARY_PATH, the build tree's run path being out of nobody's reach.
Outcome ImportAsNobody(const std::string& file, const std::string& station, const fs::path& grid,
                       const std::vector<std::string>& more = {}) {
  const fs::path folder = scratch::Path("as-nobody");
  fs::create_directory(folder);
  // Read and enter, or read and run.
  const fs::perms forOthers = fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(scratch::Folder(), forOthers, fs::perm_options::add);
  fs::permissions(folder, forOthers, fs::perm_options::add);
  const auto copy = [&folder](const fs::path& from, fs::perms others) {
    const fs::path to = folder / from.filename();
    fs::copy_file(from, to);
    fs::permissions(to, others, fs::perm_options::add);
    return to.string();
  };
  for (const char* library : {PLUGIN_MODULE, FRAMEWORK_LIBRARY, TESSERA_LIBRARY}) copy(library, forOthers);
  return Import(copy(file, fs::perms::others_read), station, grid, {},
                {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "/usr/bin/env",
                 "LD_LIBRARY_PATH=" + folder.string(), copy(GPSIMPORT_BIN, forOthers)},
                more);
}

// What the grid holds, as the next program to open it finds it (SQLite rolls back what a
// killed writer left half done): the integrity check, then its rows in order, or the error.
std::string GridContents(const fs::path& path) {
  sqlite3* db = nullptr;
  std::string contents;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    contents = "cannot open";
  } else if (sqlite3_exec(
        db, "PRAGMA integrity_check; SELECT id, stationName, roverName, deltaX FROM grid_rows ORDER BY id",
        [](void* out, int n, char** values, char**) {
          for (int i = 0; i < n; ++i) *static_cast<std::string*>(out) += std::string(values[i] ? values[i] : "-") + "|";
          *static_cast<std::string*>(out) += "\n";
          return 0;
        },
        &contents, nullptr) != SQLITE_OK) {
    contents += std::string("error: ") + sqlite3_errmsg(db);
  }
  sqlite3_close(db);
  return contents;
}

std::size_t Lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// A grid that already holds one import: STAZ's two baselines.
fs::path GridWithOneImport() {
  const fs::path grid = scratch::Path("grid.sqlite");
  EXPECT_TRUE(child::EndedWith(Import(kTwoRovers, "STAZ", grid), 0));
  return grid;
}

// The import's stderr without the notice of `gpsimport check` on its first line, which the
// example's point 0007, measured twice, draws before any error of the import's own.
std::string WithoutCheckNotice(const std::string& err) {
  const std::size_t end = err.find('\n');
  return err.substr(0, end).find("run `gpsimport check ") == std::string::npos ? err : err.substr(end + 1);
}

testing::AssertionResult OneSentence(const Outcome& outcome, const std::string& mentioning) {
  const std::string err = WithoutCheckNotice(outcome.err);
  if (Lines(err) != 1 || err.rfind("gpsimport: ", 0) != 0) {
    return testing::AssertionFailure() << "not one line from gpsimport: " << outcome.err;
  }
  if (err.find(mentioning) == std::string::npos) {
    return testing::AssertionFailure() << "does not mention \"" << mentioning << "\": " << outcome.err;
  }
  return testing::AssertionSuccess();
}

TEST(InputFault, FilesThatAreNotExportsAreRefusedBeforeTheGridIsTouched) {
  const fs::path dir = scratch::Path("inputs");
  fs::create_directories(dir);
  const auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  };
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string("|IRO\\101 |HR \\1.5|WGX\\1|WGY\\2|WGZ\\3|E\r\n")) utf16 += std::string{c, '\0'};
  std::string utf16Bare;
  for (const char c : std::string("|IRO\\101 |HR \\1.5|WGX\\1|WGY\\2|WGZ\\3|E\r\n")) utf16Bare += std::string{c, '\0'};
  const struct {
    std::string file;
    const char* mentioning;
  } cases[] = {
      {(dir / "missing.txt").string(), "no such file"},
      {dir.string(), "directory"},
      {write("binary.dat", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10)), "not a text file"},
      {write("utf16.txt", utf16), "UTF-16"},
      {write("utf16-bare.txt", utf16Bare), "UTF-16"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path grid = scratch::Path("grid.sqlite");
    const Outcome outcome = Import(c.file, "101", grid);
    EXPECT_TRUE(child::EndedWith(outcome, 2));
    EXPECT_TRUE(OneSentence(outcome, c.mentioning));
    EXPECT_EQ(outcome.out, "");
    EXPECT_FALSE(fs::exists(grid));
  }
}

TEST(GridFault, AGridThatCannotBeWrittenIsReportedAndKept) {
  const fs::path grid = GridWithOneImport();
  const std::string before = GridContents(grid);
  fs::permissions(grid, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Permissions do not bind the superuser: then the import runs as an ordinary user.
  const Outcome outcome =
      geteuid() == 0 ? ImportAsNobody(kExample, "BASE_NORD", grid) : Import(kExample, "BASE_NORD", grid);
  EXPECT_TRUE(child::EndedWith(outcome, 2));
  EXPECT_TRUE(OneSentence(outcome, "cannot be written"));
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(GridContents(grid), before);
}

// A grid path that the user may not create a file at is refused before the import runs: the
// sentence names the folder, not the station that no point bears.
TEST(GridFault, ANewGridInAFolderThatCannotBeWrittenIsRefusedBeforeTheImport) {
  const fs::path folder = scratch::Path("read-only");
  fs::create_directory(folder);
  const fs::perms readAndEnter = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(folder, readAndEnter);
  const fs::path grid = folder / "grid.sqlite";
  const Outcome outcome = geteuid() == 0 ? ImportAsNobody(kTwoRovers, "NOPE", grid) : Import(kTwoRovers, "NOPE", grid);
  EXPECT_TRUE(child::EndedWith(outcome, 2));
  EXPECT_TRUE(OneSentence(outcome, "cannot be created in " + folder.string()));
  EXPECT_EQ(outcome.out, "");
  EXPECT_TRUE(fs::is_empty(folder));
}

// A device that every user may write is written into by any user, who may not add a file to its
// folder, and stays the device.
TEST(OutputFault, ADeviceAnyUserMayWriteIsWrittenInto) {
  const fs::path folder = scratch::Path("for-anyone");
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms::all);
  const fs::path grid = folder / "grid.sqlite";
  const std::vector<std::string> plot = {"--plot", "/dev/null"};
  const Outcome outcome = geteuid() == 0 ? ImportAsNobody(kTwoRovers, "STAZ", grid, plot)
                                         : Import(kTwoRovers, "STAZ", grid, {}, {GPSIMPORT_BIN}, plot);
  EXPECT_TRUE(child::EndedWith(outcome, 0));
  EXPECT_TRUE(fs::is_character_file(fs::symlink_status("/dev/null")));
}

TEST(GridFault, AFullDiskLeavesTheGridAsItWas) {
  const fs::path existing = GridWithOneImport();
  const std::string before = GridContents(existing);
  const fs::path folder = scratch::Path("new");
  fs::create_directory(folder);
  // No file may grow past the given size: the import's rows, or its journal, cannot be written,
  // as on a full disk. A new grid gets room for the sentence on stderr, none for its first page.
  const struct {
    const char* name;
    fs::path grid;
    rlim_t limit;
  } kCases[] = {
      {"existing grid", existing, static_cast<rlim_t>(fs::file_size(existing))},
      {"new grid", folder / "grid.sqlite", 1024},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    child::Options full;
    full.fileSizeLimit = c.limit;
    const Outcome outcome = Import(kExample, "BASE_NORD", c.grid, full);
    EXPECT_TRUE(child::EndedWith(outcome, 2));
    EXPECT_TRUE(OneSentence(outcome, c.grid.string()));
    EXPECT_EQ(outcome.out, "");
  }
  EXPECT_EQ(GridContents(existing), before);
  EXPECT_TRUE(fs::is_empty(folder));
}

// Rows that reach the grid but not the standard output, full as a disk or a pipe that its reader
// closed early (`| head`): the rows stay stored, and one sentence and exit status 3 say so, so
// that no script imports them again; the program is never killed by the closed pipe.
TEST(GridFault, RowsStoredButNotPrintedAreToldApart) {
  // More rows than a pipe holds before its reader must take them: STAZ and 3000 rovers.
  const fs::path file = scratch::Path("many.txt");
  {
    std::ofstream out(file);
    out << "|IRE\\STAZ      |HR \\1.500|WGX\\4364341.75|WGY\\ 850174.50|WGZ\\4557802.25|E|DAS\\20240516|ORS\\07:38|\n";
    for (int i = 1; i <= 3000; ++i) {
      out << "|IRO\\R" << i << " |HR \\1.800|WGX\\" << 4364352 + i << ".00|WGY\\ 850164.25|WGZ\\4557801.75|E|\n";
    }
  }
  const struct {
    const char* name;
    const char* shell;  // runs gpsimport as "$0" "$@", with its standard output somewhere
    bool grid;
    int status;
    const char* sentence;
  } kCases[] = {
      {"full disk", "exec \"$0\" \"$@\" >/dev/full", true, 3, "3000 rows are stored in the grid"},
      {"closed pipe", "\"$0\" \"$@\" | head -c 10 >/dev/null; exit ${PIPESTATUS[0]}", true, 3,
       "3000 rows are stored in the grid"},
      {"closed pipe, no grid", "\"$0\" \"$@\" | head -c 10 >/dev/null; exit ${PIPESTATUS[0]}", false, 2,
       "cannot write the rows"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path grid = scratch::Path("grid.sqlite");
    std::vector<std::string> args = {"/bin/bash", "-c", c.shell, GPSIMPORT_BIN, "import", file.string(),
                                     "--station", "STAZ", "--format", "csv"};
    if (c.grid) args.insert(args.end(), {"--grid", grid.string()});
    const Outcome outcome = child::Run(args);
    EXPECT_TRUE(child::EndedWith(outcome, c.status));
    EXPECT_TRUE(OneSentence(outcome, c.sentence));
    if (c.grid) {
      EXPECT_EQ(Lines(GridContents(grid)), 3001u);  // the integrity check's "ok", then the rows
    }
  }
}

TEST(GridFault, AGridLockedByAnotherProgramIsReportedAndKept) {
  const fs::path grid = GridWithOneImport();
  const std::string before = GridContents(grid);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(grid.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const Outcome outcome = Import(kExample, "BASE_NORD", grid);  // waits for the lock, then gives up
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(child::EndedWith(outcome, 2));
  EXPECT_TRUE(OneSentence(outcome, "locked"));
  EXPECT_EQ(GridContents(grid), before);
}

// An export of `points` distinct points, large enough for its import to take a while.
std::string LargeExport(int points) {
  const fs::path path = scratch::Path("large.txt");
  std::ofstream out(path, std::ios::binary);
  out << "|IRE\\BASE |HR \\1.500|WGX\\4364341.7178|WGY\\850174.9363|WGZ\\4557802.5794|E\r\n";
  char line[160];
  for (int i = 1; i < points; ++i) {
    std::snprintf(line, sizeof line, "|IRO\\P%d |HR \\1.800|WGX\\%.4f|WGY\\%.4f|WGZ\\%.4f|E|PDO\\2.0|\r\n", i,
                  4364341.7178 + i % 997, 850174.9363 - i % 991, 4557802.5794 + i % 983);
    out << line;
  }
  return path.string();
}

TEST(GridFault, AnImportKilledAtAnyPointLeavesAConsistentGrid) {
  const fs::path pristine = GridWithOneImport();
  const std::string before = GridContents(pristine);
  const std::string file = LargeExport(60000);
  // The grid after the whole import, and how long that takes here: the kills fall within it.
  const fs::path grid = scratch::Path("grid.sqlite");
  fs::copy_file(pristine, grid);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(child::EndedWith(Import(file, "BASE", grid), 0));
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  const std::string complete = GridContents(grid);
  ASSERT_NE(complete, before);

  int midTransactionKills = 0;
  std::mt19937 random(20261212);  // fixed, so that a failure can be repeated
  std::uniform_int_distribution<long long> when(0, whole.count());
  for (int trial = 0; trial < 8; ++trial) {
    const std::chrono::microseconds delay(when(random));
    SCOPED_TRACE("killed after " + std::to_string(delay.count()) + " us of " + std::to_string(whole.count()));
    fs::copy_file(pristine, grid, fs::copy_options::overwrite_existing);
    child::Process import({GPSIMPORT_BIN, "import", file, "--station", "BASE", "--format", "csv", "--grid",
                           grid.string()});
    std::this_thread::sleep_for(delay);
    import.Kill(SIGKILL);
    import.Wait();
    const bool midTransaction = fs::exists(grid.string() + "-journal");
    midTransactionKills += midTransaction;
    // All or nothing, and a sound file: the first line is the integrity check's "ok".
    const std::string now = GridContents(grid);
    EXPECT_EQ(now.rfind("ok|\n", 0), 0u) << now.substr(0, 200);
    EXPECT_TRUE(now == before || now == complete) << Lines(now) << " lines";
    if (midTransaction) {
      EXPECT_EQ(now, before);
    }
  }
  // How many kills left a transaction half done, for the record: the point of the test.
  RecordProperty("midTransactionKills", midTransactionKills);
  std::printf("%d of 8 kills fell inside the import's transaction\n", midTransactionKills);
}

}  // namespace
