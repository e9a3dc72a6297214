// End-to-end tests of `gpsimport check` and of the notice an import prints from it: the real
// program on an export with one problem a line, on clean exports, and on files it cannot read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "child_process.hpp"
#include "scratch.hpp"

namespace {

using child::Outcome;

std::string Fixture(const std::string& name) { return std::string(FIXTURES_DIR) + "/" + name; }

Outcome Gpsimport(std::vector<std::string> args, const child::Options& options = {}) {
  args.insert(args.begin(), GPSIMPORT_BIN);
  return child::Run(std::move(args), options);
}

// check_every_problem.txt holds, one a line, every problem the check tells but records after a
// line's first, white space other than blanks before a value and lines ended by a carriage return
// alone (each in a fixture of its own); lines 2, 3 (which ends in CR LF) and 28 are clean.
const std::string kEveryProblem = Fixture("check_every_problem.txt");
const std::string kEverySummary =
    "28 lines: 2 stations, 20 rovers, 6 passed over, 1 repeated name dropped, 24 warnings";

struct Row {
  int line;
  std::string kind;
  std::string code;
  bool operator==(const Row&) const = default;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.line << " " << row.kind << " " << row.code; }

const std::vector<Row> kEveryFinding = {
    {1, "passed over", "no-markers"},      // a title
    {4, "passed over", "no-hr"},           // R2 without its antenna height marker
    {5, "passed over", "no-name-marker"},  // an antenna height marker without a name marker
    {6, "station", "station-and-rover"},
    {7, "rover", "name-empty"},            // 000
    {8, "rover", "name-cut"},              // 17 letters
    // A point that cannot be read is passed over with its line.
    {9, "passed over", "coordinates-missing"},  // no Y marker
    {10, "passed over", "not-a-number"},        // antenna height abc
    {11, "rover", "text-after-number"},         // Y 850164,25
    {12, "passed over", "coordinates-zero"},
    {13, "rover", "far-from-ellipsoid"},   // 13 km up
    {14, "rover", "stamp-missing"},        // no time marker
    {15, "rover", "date-not-digits"},      // 2024O516
    {16, "rover", "date-invalid"},         // month 13
    {17, "rover", "date-out-of-range"},    // 1969
    {18, "rover", "time-not-digits"},      // 07:5x
    {19, "rover", "time-invalid"},         // 24:10
    {20, "rover", "code-missing"},
    {21, "rover", "code-cut-by-line-end"},  // PALO right after the code marker, at the line's end
    {22, "rover", "code-into-marker"},      // 35 bytes without two blanks
    {23, "rover", "code-into-next-field"},  // PALO two blanks after the marker, more fields after it
    {24, "rover", "pdop-missing"},
    {25, "rover", "duplicate-name"},        // R1 of line 3
    {26, "rover", "case-only-difference"},  // r1
    {27, "rover", "line-too-long"},         // 1063 bytes
};

// The rows of the table: line (0 for the file as a whole), kind and code of each finding.
std::vector<Row> TableRows(const std::string& table) {
  static const std::regex kRow(R"(^ *(\d+|-)  (station|rover|passed over|file) +(\S+) +\S.*$)");
  std::vector<Row> rows;
  std::istringstream lines(table);
  for (std::string text; std::getline(lines, text);) {
    std::smatch m;
    if (std::regex_match(text, m, kRow)) rows.push_back({m[1] == "-" ? 0 : std::stoi(m[1]), m[2], m[3]});
  }
  return rows;
}

// Writes `text` to a scratch file named after `stem` and gives its path.
std::string ScratchExport(const std::string& stem, const std::string& text) {
  const std::filesystem::path path = scratch::Path(stem);
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

// The lines of station_and_two_rovers.txt, which the check finds nothing on.
const std::string kStation =
    "|IRE\\STAZ      |HR \\1.500|WGX\\4364341.75|WGY\\ 850174.50|WGZ\\4557802.25|EHT\\  251.3720"
    "|DAS\\20240516|ORS\\07:38|CD \\                           STAZIONE|PDO\\1.4|\n";
const std::string kRover =
    "|IRO\\R1        |HR \\1.800|WGX\\4364352.00|WGY\\ 850164.25|WGZ\\4557801.75|EHT\\  264.9524"
    "|DAS\\20240516|ORS\\07:52|CD \\                               PALO|PDO\\2.5|\n";

// `line` with its rover name R1 replaced by `name`.
std::string RoverNamed(const std::string& name) { return std::string(kRover).replace(5, 2, name); }

// The last line of `text`, without its line feed.
std::string LastLine(const std::string& text) {
  const std::size_t end = text.size() - (text.ends_with('\n') ? 1 : 0);
  const std::size_t begin = text.rfind('\n', end - 1);
  return text.substr(begin == std::string::npos ? 0 : begin + 1, end - (begin == std::string::npos ? 0 : begin + 1));
}

TEST(e2eCheck, TellsEveryProblemOnItsLineAndEndsWithTheSummary) {
  const Outcome outcome = Gpsimport({"check", kEveryProblem});
  ASSERT_TRUE(child::EndedWith(outcome, 1));
  EXPECT_EQ(TableRows(outcome.out), kEveryFinding) << outcome.out;
  EXPECT_EQ(LastLine(outcome.out), kEverySummary);
  // A dropped duplicate and a look-alike name both cite the line of the record kept.
  EXPECT_NE(outcome.out.find("\"R1\" was read on line 3"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("from \"R1\" on line 3"), std::string::npos) << outcome.out;
  EXPECT_EQ(outcome.err, "");
}

TEST(e2eCheck, CleanExportsEndWithStatusZero) {
  struct Case {
    std::string file;
    std::vector<Row> rows;
    std::string summary;
  };
  const Case cases[] = {
      {"station_and_two_rovers.txt",
       {},
       "3 lines: 1 station, 2 rovers, 0 passed over, 0 repeated names dropped, 0 warnings"},
      // A title and an empty line are listed, yet are no warning.
      {"lines_without_markers.txt",
       {{1, "passed over", "no-markers"}, {3, "passed over", "no-markers"}},
       "5 lines: 1 station, 2 rovers, 2 passed over, 0 repeated names dropped, 0 warnings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Outcome outcome = Gpsimport({"check", Fixture(c.file)});
    ASSERT_TRUE(child::EndedWith(outcome, 0));
    EXPECT_EQ(TableRows(outcome.out), c.rows) << outcome.out;
    EXPECT_EQ(LastLine(outcome.out), c.summary);
    EXPECT_EQ(outcome.err, "");
  }
}

// A file that gives no point is a warning of the file's own, told after its lines.
TEST(e2eCheck, AFileWithoutAPointIsAWarning) {
  struct Case {
    std::string file;
    std::vector<Row> rows;
    std::string summary;
  };
  const Case cases[] = {
      {Fixture("empty.txt"), {{0, "file", "no-points"}},
       "0 lines: 0 stations, 0 rovers, 0 passed over, 0 repeated names dropped, 1 warning"},
      {ScratchExport("accounts", "root:x:0:0:root:/root:/bin/bash\nnobody:x:65534:65534::/:/bin/false\n"),
       {{1, "passed over", "no-markers"}, {2, "passed over", "no-markers"}, {0, "file", "no-points"}},
       "2 lines: 0 stations, 0 rovers, 2 passed over, 0 repeated names dropped, 1 warning"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Outcome outcome = Gpsimport({"check", c.file});
    ASSERT_TRUE(child::EndedWith(outcome, 1));
    EXPECT_EQ(TableRows(outcome.out), c.rows) << outcome.out;
    EXPECT_NE(outcome.out.find("an import of this file reads no point"), std::string::npos) << outcome.out;
    EXPECT_EQ(LastLine(outcome.out), c.summary);
  }
}

// A zero byte past the part the input checks look at: the check names its line and column.
TEST(e2eCheck, AZeroByteIsToldWithItsLineAndColumn) {
  std::string text = kStation;
  while (text.size() < 8192) text += RoverNamed("R" + std::to_string(text.size()));
  const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  text += RoverNamed(std::string("R\0", 2));
  const std::string file = ScratchExport("zero_byte", text);
  const Outcome outcome = Gpsimport({"check", file});
  ASSERT_TRUE(child::EndedWith(outcome, 1));
  EXPECT_EQ(TableRows(outcome.out),
            (std::vector<Row>{{static_cast<int>(lines + 1), "passed over", "zero-byte"},
                              {static_cast<int>(lines + 1), "passed over", "no-hr"}}))
      << outcome.out;
  EXPECT_NE(outcome.out.find("a zero byte at column 7: the import ends the line there"), std::string::npos)
      << outcome.out;
}

// Texts of the export reach a terminal with their control characters made visible, and JSON as
// escapes; bytes that are not UTF-8 are shown as Latin-1.
TEST(e2eCheck, TextsOfTheExportAreShownNotSentRaw) {
  const std::string file =
      ScratchExport("controls", kStation + RoverNamed("A\x1b[2J\xE8") + RoverNamed("A\x1b[2J\xE8"));
  const Outcome table = Gpsimport({"check", file});
  ASSERT_TRUE(child::EndedWith(table, 1));
  EXPECT_EQ(table.out.find('\x1b'), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("the name \"A\\x1b[2J\u00e8\" was read on line 2"), std::string::npos) << table.out;
  const Outcome json = Gpsimport({"check", file, "--format", "json"});
  ASSERT_TRUE(child::EndedWith(json, 1));
  EXPECT_NE(json.out.find("the name \\\"A\\u001b[2J\u00e8\\\" was read on line 2"), std::string::npos) << json.out;
}

// ---------------------------------------------------------------------------------------------
// JSON: a minimal reader that tells whether the output is one well-formed JSON value, and pulls
// out the line and codes of each entry, which the check writes one to an output line.

class JsonShape {
public:
  explicit JsonShape(std::string_view text) : text_(text) {}

  bool IsOneValue() {
    SkipSpace();
    if (!Value()) return false;
    SkipSpace();
    return at_ == text_.size();
  }

private:
  bool Value() {
    if (Take('{')) {
      return Members('}', [this] { return String() && (SkipSpace(), Take(':')) && (SkipSpace(), Value()); });
    }
    if (Take('[')) return Members(']', [this] { return Value(); });
    if (Peek() == '"') return String();
    for (std::string_view word : {"true", "false", "null"}) {
      if (text_.substr(at_, word.size()) == word) return at_ += word.size(), true;
    }
    return Number();
  }
  template <class Member>
  bool Members(char close, Member member) {
    SkipSpace();
    if (Take(close)) return true;
    do {
      SkipSpace();
      if (!member()) return false;
      SkipSpace();
    } while (Take(','));
    return Take(close);
  }
  bool String() {
    if (!Take('"')) return false;
    while (at_ < text_.size() && text_[at_] != '"') {
      if (static_cast<unsigned char>(text_[at_]) < 0x20) return false;
      if (text_[at_] == '\\') {
        ++at_;
        if (Peek() == 'u') at_ += 4;
        else if (std::string_view("\"\\/bfnrt").find(Peek()) == std::string_view::npos) return false;
      }
      ++at_;
    }
    return Take('"');
  }
  bool Number() {
    const std::size_t start = at_;
    Take('-');
    while (std::isdigit(static_cast<unsigned char>(Peek()))) ++at_;
    return at_ > start && text_[at_ - 1] != '-';
  }
  char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  bool Take(char c) { return Peek() == c ? (++at_, true) : false; }
  void SkipSpace() {
    while (Peek() == ' ' || Peek() == '\n') ++at_;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

TEST(e2eCheck, JsonHoldsTheSameFindingsAndTheSummaryCounts) {
  const Outcome outcome = Gpsimport({"check", kEveryProblem, "--format", "json"});
  ASSERT_TRUE(child::EndedWith(outcome, 1));
  EXPECT_TRUE(JsonShape(outcome.out).IsOneValue()) << outcome.out;

  static const std::regex kEntry(R"re(\{"line": (\d+), "kind": "([a-z ]+)", "findings": )re");
  static const std::regex kCode(R"re("code": "([a-z-]+)")re");
  std::vector<Row> rows;
  std::istringstream lines(outcome.out);
  for (std::string text; std::getline(lines, text);) {
    std::smatch entry;
    if (!std::regex_search(text, entry, kEntry)) continue;
    for (std::sregex_iterator code(text.begin(), text.end(), kCode), end; code != end; ++code) {
      rows.push_back({std::stoi(entry[1]), entry[2], (*code)[1]});
    }
  }
  EXPECT_EQ(rows, kEveryFinding) << outcome.out;
  EXPECT_NE(outcome.out.find(
                R"("summary": {"lines": 28, "stations": 2, "rovers": 20, "passedOver": 6, "droppedRepeats": 1, )"
                R"("warnings": 24})"),
            std::string::npos)
      << outcome.out;
  EXPECT_NE(outcome.out.find(R"("code": "duplicate-name", "warning": true)"), std::string::npos);
  EXPECT_NE(outcome.out.find(R"("otherLine": 3})"), std::string::npos);
  EXPECT_NE(outcome.out.find(R"("code": "no-markers", "warning": false)"), std::string::npos);
}

TEST(e2eCheck, JsonWithoutFindingsIsStillOneObject) {
  const Outcome outcome = Gpsimport({"check", Fixture("station_and_two_rovers.txt"), "--format", "json"});
  ASSERT_TRUE(child::EndedWith(outcome, 0));
  EXPECT_TRUE(JsonShape(outcome.out).IsOneValue()) << outcome.out;
}

// The finding of the file as a whole names no line.
TEST(e2eCheck, JsonTellsTheFileAsAWholeWithoutALine) {
  const Outcome outcome = Gpsimport({"check", Fixture("empty.txt"), "--format", "json"});
  ASSERT_TRUE(child::EndedWith(outcome, 1));
  EXPECT_TRUE(JsonShape(outcome.out).IsOneValue()) << outcome.out;
  EXPECT_NE(outcome.out.find(R"({"line": null, "kind": "file", "findings": [{"code": "no-points", "warning": true)"),
            std::string::npos)
      << outcome.out;
}

// Findings are written as they are found: a file with a finding on every line comes out whole,
// in order, as a table and as one JSON document.
TEST(e2eCheck, AFileWithVeryManyFindingsComesOutWhole) {
  constexpr int kRepeats = 100000;
  std::string text = kRover;
  for (int i = 0; i < kRepeats; ++i) text += kRover;
  const std::string file = ScratchExport("many", text);
  const std::string summary = "100001 lines: 0 stations, 100001 rovers, 0 passed over, 100000 repeated names dropped, "
                              "100000 warnings";

  const Outcome table = Gpsimport({"check", file});
  ASSERT_TRUE(child::EndedWith(table, 1));
  const std::vector<Row> rows = TableRows(table.out);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRepeats));
  for (int i = 0; i < kRepeats; ++i) ASSERT_EQ(rows[i], (Row{i + 2, "rover", "duplicate-name"}));
  EXPECT_EQ(LastLine(table.out), summary);

  const Outcome json = Gpsimport({"check", file, "--format", "json"});
  ASSERT_TRUE(child::EndedWith(json, 1));
  EXPECT_TRUE(JsonShape(json.out).IsOneValue());
  const std::size_t entries = static_cast<std::size_t>(std::count(json.out.begin(), json.out.end(), '\n'));
  EXPECT_EQ(entries, kRepeats + 5u);  // the opening, an entry a line, the closing, the summary, the end
  EXPECT_NE(json.out.find("{\"line\": 100001, \"kind\": \"rover\""), std::string::npos);
  EXPECT_NE(json.out.find(R"("droppedRepeats": 100000, "warnings": 100000})"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Files that cannot be checked are refused as the import refuses them; usage errors.

TEST(e2eCheck, RefusesAFileInTheImportsOwnWords) {
  for (const std::string& file : {Fixture("no_such_export.txt"), std::string(FIXTURES_DIR)}) {
    SCOPED_TRACE(file);
    const Outcome check = Gpsimport({"check", file});
    const Outcome import = Gpsimport({"import", file, "--station", "STAZ"});
    ASSERT_TRUE(child::EndedWith(check, 2));
    ASSERT_TRUE(child::EndedWith(import, 2));
    EXPECT_EQ(check.err, import.err);
    EXPECT_EQ(check.out, "");
  }
}

TEST(e2eCheck, UsageErrorsAndHelp) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{"check"}, 2},
      {{"check", kEveryProblem, "--format", "csv"}, 2},
      {{"check", kEveryProblem, "--station", "STAZ"}, 2},
      {{"check", kEveryProblem, "--max-baseline", "0"}, 2},
      {{"check", kEveryProblem, "--max-baseline", "1e5"}, 2},
      {{"check", kEveryProblem, "--max-baseline", "inf"}, 2},
      // The names are printed instead of the findings, in no format of theirs.
      {{"check", kEveryProblem, "--names", "--format", "json"}, 2},
      {{"check", "--help"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    EXPECT_TRUE(child::EndedWith(Gpsimport(c.args), c.status));
  }
  EXPECT_NE(Gpsimport({"check", "--help"}).out.find("--format"), std::string::npos);
}

// The names that --names lists, which the shell's completion offers after --station, are the
// points the import's dialog lists, in its order, and each is one that --station takes.
TEST(e2eCheck, NamesAreThePointsTheImportOffersAsTheStation) {
  for (const char* fixture : {"station_and_two_rovers.txt", "duplicate_names.txt", "case_differing_names.txt",
                              "latin1_names.txt", "unreadable_points.txt", "two_records_on_one_line.txt",
                              "check_every_problem.txt"}) {
    SCOPED_TRACE(fixture);
    const Outcome listed = Gpsimport({"check", "--names", Fixture(fixture)});
    ASSERT_TRUE(child::EndedWith(listed, 0));
    std::vector<std::string> names;
    std::istringstream lines(listed.out);
    for (std::string name; std::getline(lines, name);) names.push_back(name);
    ASSERT_FALSE(names.empty());
    // Asked for a point it lacks, the import names the first ten points its dialog lists.
    constexpr std::size_t kNamed = 10;
    std::string expected = "; the points read are ";
    for (std::size_t i = 0; i < std::min(kNamed, names.size()); ++i) expected += (i ? ", " : "") + names[i];
    expected += (names.size() > kNamed ? ", ..." : "") + std::string(" (") + std::to_string(names.size()) + " in all)";
    const Outcome refused = Gpsimport({"import", Fixture(fixture), "--station", "NO SUCH POINT"});
    EXPECT_NE(refused.err.find(expected), std::string::npos) << refused.err;
    for (const std::string& name : names) {
      EXPECT_TRUE(child::EndedWith(Gpsimport({"import", Fixture(fixture), "--station", name, "--format", "csv"}), 0))
          << name;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The import's notice: the check's summary line on stderr when it finds a warning, nothing
// otherwise; the import's own output and exit status stay as they were.

TEST(e2eCheck, ImportPrintsTheSummaryWhenTheCheckWarns) {
  struct Case {
    std::vector<std::string> options;
    int status;
    const char* error;  // the import's own sentence after the notice, if any
  };
  const Case cases[] = {
      {{"--station", "STAZ", "--format", "csv"}, 0, nullptr},
      {{"--cancel"}, 1, "gpsimport: nothing imported"},
      {{"--station", "NOPE"}, 2, "gpsimport: no point named \"NOPE\""},
  };
  // A copy under a name no shell needs quoted, wherever the checkout lies.
  const std::string file = scratch::Path("every_problem").string();
  std::filesystem::copy_file(kEveryProblem, file);
  const std::string notice = "gpsimport: " + kEverySummary + "; run `gpsimport check " + file + "` for the details\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.front());
    std::vector<std::string> args{"import", file};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Outcome outcome = Gpsimport(args);
    ASSERT_TRUE(child::EndedWith(outcome, c.status));
    ASSERT_TRUE(outcome.err.starts_with(notice)) << outcome.err;
    if (c.error) EXPECT_TRUE(outcome.err.substr(notice.size()).starts_with(c.error)) << outcome.err;
    else EXPECT_EQ(outcome.err, notice);
  }
  // The rows are those of the records read, the details left to the check.
  const Outcome rows = Gpsimport({"import", kEveryProblem, "--station", "STAZ", "--format", "csv"});
  EXPECT_EQ(rows.out.find("no-"), std::string::npos);
  EXPECT_NE(rows.out.find(",R22,"), std::string::npos) << rows.out;
}

// The command the notice suggests runs as it is in a shell, whatever the file's name holds.
TEST(e2eCheck, TheSuggestedCommandRunsInAShell) {
  const std::filesystem::path copy = scratch::Path("it's a \"copy\" $HOME;") ;
  std::filesystem::copy_file(kEveryProblem, copy);
  const Outcome outcome = Gpsimport({"import", copy.string(), "--cancel"});
  const std::size_t begin = outcome.err.find("`gpsimport "), end = outcome.err.find('`', begin + 1);
  ASSERT_NE(end, std::string::npos) << outcome.err;
  const std::string command = std::string(GPSIMPORT_BIN) + outcome.err.substr(begin + 10, end - begin - 10);
  const Outcome suggested = child::Run({"/bin/sh", "-c", command});
  ASSERT_TRUE(child::EndedWith(suggested, 1)) << command << "\n" << suggested.err;
  EXPECT_EQ(LastLine(suggested.out), kEverySummary);
}

// Misreads that once passed without a word: a record after a line's first (a carriage return
// alone, a lost line feed), lines that end with a carriage return alone, values led by white
// space other than blanks. The check warns, and the import's notice counts them (the rows: the
// import's own tests).
TEST(e2eCheck, MisreadsOnceSilentAreWarnedOfAndCountedInTheNotice) {
  struct Case {
    std::string file;
    std::vector<Row> rows;
    std::string summary;
  };
  const Case cases[] = {
      {"two_records_on_one_line.txt",
       {{2, "rover", "records-on-one-line"}, {3, "rover", "records-on-one-line"}},
       "3 lines: 1 station, 2 rovers, 0 passed over, 0 repeated names dropped, 2 warnings"},
      {"carriage_return_line_ends.txt",
       {{0, "file", "lines-end-with-cr"}},
       "1 line: 1 station, 0 rovers, 0 passed over, 0 repeated names dropped, 1 warning"},
      {"values_led_by_white_space.txt",
       {{2, "rover", "unusual-white-space"}, {3, "rover", "unusual-white-space"}},
       "3 lines: 1 station, 2 rovers, 0 passed over, 0 repeated names dropped, 2 warnings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Outcome check = Gpsimport({"check", Fixture(c.file)});
    ASSERT_TRUE(child::EndedWith(check, 1));
    EXPECT_EQ(TableRows(check.out), c.rows) << check.out;
    EXPECT_EQ(LastLine(check.out), c.summary);
    const Outcome import = Gpsimport({"import", Fixture(c.file), "--station", "STAZ", "--format", "csv"});
    ASSERT_TRUE(child::EndedWith(import, 0));
    EXPECT_TRUE(import.err.starts_with("gpsimport: " + c.summary + "; run `gpsimport check ")) << import.err;
  }
}

// The JSON entries of the lines with findings, one a line as the check writes them.
std::vector<std::string> JsonEntries(const std::string& json) {
  std::vector<std::string> entries;
  std::istringstream lines(json);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("    {\"line\": ")) continue;
    if (line.ends_with(",")) line.pop_back();
    entries.push_back(line.substr(4));
  }
  return entries;
}

// The blunders a surveyor fears, each in a fixture of its own: a rover at the station's very
// coordinates, one 52 km away, one name for two points 552 m apart. The check warns of each,
// and the import's notice counts them; a longer --max-baseline lets a long baseline be.
TEST(e2eCheck, TheBlundersOfASurveyAreWarnedOf) {
  const std::string kAtStation =
      R"(: a baseline of no length, as where the station's coordinates were stored for the rover", "otherLine": 1}]})";
  const struct {
    const char* file;
    std::vector<std::string> options;
    std::vector<std::string> entries;
    std::string summary;
  } kCases[] = {
      {"rovers_at_the_station.txt",
       {},
       {R"({"line": 2, "kind": "rover", "findings": [{"code": "at-the-station", "warning": true, "message": "the rover lies 0.0 mm from the station \"STAZ\" on line 1, within 1 mm)" +
            kAtStation,
        R"({"line": 3, "kind": "rover", "findings": [{"code": "at-the-station", "warning": true, "message": "the rover lies 0.0 mm from the station \"STAZ\" on line 1, within 1 mm)" +
            kAtStation},
       "3 lines: 1 station, 2 rovers, 0 passed over, 0 repeated names dropped, 2 warnings"},
      {"rover_52_km_from_the_station.txt",
       {},
       {R"({"line": 3, "kind": "rover", "findings": [{"code": "long-baseline", "warning": true, "message": "the baseline from the station \"STAZ\" on line 1 is 52.052 km long, longer than 30 km", "otherLine": 1}]})"},
       "3 lines: 1 station, 2 rovers, 0 passed over, 0 repeated names dropped, 1 warning"},
      {"rover_52_km_from_the_station.txt",
       {"--max-baseline", "45000.5"},
       {R"({"line": 3, "kind": "rover", "findings": [{"code": "long-baseline", "warning": true, "message": "the baseline from the station \"STAZ\" on line 1 is 52.052 km long, longer than 45.0005 km", "otherLine": 1}]})"},
       "3 lines: 1 station, 2 rovers, 0 passed over, 0 repeated names dropped, 1 warning"},
      {"rover_52_km_from_the_station.txt", {"--max-baseline", "60000"}, {},
       "3 lines: 1 station, 2 rovers, 0 passed over, 0 repeated names dropped, 0 warnings"},
      {"names_read_alike_552_m_apart.txt",
       {},
       {R"({"line": 5, "kind": "rover", "findings": [{"code": "duplicate-name-apart", "warning": true, "message": "the name \"0007\" on line 5 is read as \"7\" like \"007\" on line 3, 552.54 m from this point: not one point, yet the import keeps that record and drops this one", "otherLine": 3}]})"},
       "5 lines: 1 station, 4 rovers, 0 passed over, 1 repeated name dropped, 1 warning"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file + (c.options.empty() ? std::string() : " " + c.options.back()));
    std::vector<std::string> check{"check", Fixture(c.file), "--format", "json"};
    check.insert(check.end(), c.options.begin(), c.options.end());
    const Outcome json = Gpsimport(check);
    ASSERT_TRUE(child::EndedWith(json, c.entries.empty() ? 0 : 1)) << json.err;
    EXPECT_TRUE(JsonShape(json.out).IsOneValue()) << json.out;
    EXPECT_EQ(JsonEntries(json.out), c.entries) << json.out;

    std::vector<std::string> import{"import", Fixture(c.file), "--station", "STAZ", "--format", "csv"};
    import.insert(import.end(), c.options.begin(), c.options.end());
    const Outcome imported = Gpsimport(import);
    ASSERT_TRUE(child::EndedWith(imported, 0));
    if (c.entries.empty()) EXPECT_EQ(imported.err, "");
    else EXPECT_TRUE(imported.err.starts_with("gpsimport: " + c.summary + "; run `gpsimport check ")) << imported.err;
  }
  // The table says the same, the names as the file writes them.
  const Outcome table = Gpsimport({"check", Fixture("names_read_alike_552_m_apart.txt")});
  ASSERT_TRUE(child::EndedWith(table, 1));
  EXPECT_EQ(table.out,
            "  line  kind         finding                  message\n"
            "     5  rover        duplicate-name-apart     the name \"0007\" on line 5 is read as \"7\" like \"007\" on "
            "line 3, 552.54 m from this point: not one point, yet the import keeps that record and drops this one\n"
            "\n"
            "5 lines: 1 station, 4 rovers, 0 passed over, 1 repeated name dropped, 1 warning\n");
}

TEST(e2eCheck, ImportIsSilentWhenTheCheckDoesNotWarn) {
  for (const char* file : {"station_and_two_rovers.txt", "lines_without_markers.txt"}) {
    SCOPED_TRACE(file);
    const Outcome outcome = Gpsimport({"import", Fixture(file), "--station", "STAZ", "--format", "csv"});
    ASSERT_TRUE(child::EndedWith(outcome, 0));
    EXPECT_EQ(outcome.err, "");
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Input read once: a FIFO, and the standard input given as "-" or as /dev/stdin, are read as a
// file is, by the import and by the notice's check alike, and by the check command.

// A FIFO in the test's own folder that a thread fills with a file's bytes once a reader opens it.
class Fifo {
public:
  explicit Fifo(const std::string& file) : path_(scratch::Path("fifo")) {
    std::signal(SIGPIPE, SIG_IGN);  // a reader that stops early fails the write, not the test
    EXPECT_EQ(mkfifo(path_.c_str(), 0600), 0);
    writer_ = std::thread([this, bytes = child::ReadWhole(file)] {
      const int fd = open(path_.c_str(), O_WRONLY);
      for (std::size_t done = 0; fd >= 0 && done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      if (fd >= 0) close(fd);
    });
  }
  // A reader that never came is stood in for, so that the writer ends.
  ~Fifo() {
    const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    writer_.join();
    if (fd >= 0) close(fd);
    std::filesystem::remove(path_);
  }
  const std::filesystem::path& Path() const { return path_; }

private:
  std::filesystem::path path_;
  std::thread writer_;
};

TEST(e2eInput, AFifoAndTheStandardInputAreReadOnceAsAFileIs) {
  const std::vector<std::string> options{"--station", "STAZ", "--format", "csv"};
  std::vector<std::string> fromFile{"import", kEveryProblem};
  fromFile.insert(fromFile.end(), options.begin(), options.end());
  const Outcome file = Gpsimport(fromFile);
  ASSERT_TRUE(child::EndedWith(file, 0));
  const std::string notice = "gpsimport: " + kEverySummary + "; run `gpsimport check` on the same export for the details\n";
  // A named FIFO, and "-" for the standard input fed by one.
  for (const bool onStandardInput : {false, true}) {
    SCOPED_TRACE(onStandardInput ? "-" : "a FIFO");
    const Fifo fifo(kEveryProblem);
    child::Options given;
    if (onStandardInput) given.standardInput = fifo.Path();
    std::vector<std::string> args{"import", onStandardInput ? "-" : fifo.Path().string()};
    args.insert(args.end(), options.begin(), options.end());
    const Outcome piped = Gpsimport(args, given);
    ASSERT_TRUE(child::EndedWith(piped, 0));
    EXPECT_EQ(piped.out, file.out);
    EXPECT_EQ(piped.err, notice);
  }
  // /dev/stdin on a shell's pipe, as people write it. (Opening a named FIFO again by that name
  // would wait for a writer of its own.)
  const Outcome shell = child::Run({"/bin/sh", "-c", R"(file=$1 program=$2; shift 2; cat "$file" | "$program" import /dev/stdin "$@")", "sh", kEveryProblem,
                                    GPSIMPORT_BIN, "--station", "STAZ", "--format", "csv"});
  ASSERT_TRUE(child::EndedWith(shell, 0));
  EXPECT_EQ(shell.out, file.out);
  EXPECT_EQ(shell.err, notice);
  const Fifo fifo(kEveryProblem);
  child::Options given;
  given.standardInput = fifo.Path();
  const Outcome checked = Gpsimport({"check", "-"}, given);
  EXPECT_TRUE(child::EndedWith(checked, 1));
  EXPECT_EQ(checked.out, Gpsimport({"check", kEveryProblem}).out);
}

// Input that is not an export is refused from its first bytes, however it comes: binary data by
// its share of control bytes, which no stray zero byte reaches.
TEST(e2eInput, ABinaryInputIsRefusedHoweverItComes) {
  std::string bytes;
  for (int i = 0; i < 512; ++i) bytes += static_cast<char>(i % 256);
  const std::string binary = ScratchExport("binary", bytes);
  const std::vector<std::string> commands[] = {{"import", "-", "--station", "STAZ"}, {"check", "-"}};
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args.front());
    const Fifo fifo(binary);
    child::Options given;
    given.standardInput = fifo.Path();
    const Outcome outcome = Gpsimport(args, given);
    EXPECT_TRUE(child::EndedWith(outcome, 2));
    EXPECT_EQ(outcome.err, "gpsimport: the standard input is not a text file (56 of its first 512 bytes are "
                           "control bytes): give the controller's ASCII export\n");
  }
}

// The import ends a line at its first zero byte wherever it lies, in the first bytes that tell
// text from binary data or far past them, from a file or a pipe: it reads what it reads of the
// line cut there, and the check names the zero byte's line and column.
TEST(e2eInput, AZeroByteEndsItsLineWhereverItLies) {
  // Rovers first, so that a zero byte at the start costs a rover rather than the station.
  std::string text;
  for (int i = 1; text.size() < 110000; ++i) text += RoverNamed("R" + std::to_string(i));
  text += kStation;
  const std::vector<std::string> options{"--station", "STAZ", "--format", "csv"};
  for (const std::size_t at : {std::size_t{0}, std::size_t{10}, std::size_t{3000}, std::size_t{4095},
                               std::size_t{4096}, std::size_t{100000}}) {
    SCOPED_TRACE("a zero byte at byte " + std::to_string(at));
    std::string zero = text;
    zero[at] = '\0';
    const std::size_t lineStart = at == 0 ? 0 : text.rfind('\n', at - 1) + 1;  // npos + 1 is 0
    const std::string cut = text.substr(0, at) + text.substr(text.find('\n', at));
    const std::string file = ScratchExport("zero", zero), reference = ScratchExport("cut", cut);

    std::vector<std::string> args{"import", reference};
    args.insert(args.end(), options.begin(), options.end());
    const Outcome expected = Gpsimport(args);
    ASSERT_TRUE(child::EndedWith(expected, 0));
    for (const bool piped : {false, true}) {
      SCOPED_TRACE(piped ? "the standard input" : "a file");
      std::optional<Fifo> fifo;  // filled only when read: it waits for its reader
      child::Options given;
      if (piped) given.standardInput = fifo.emplace(file).Path();
      args[1] = piped ? "-" : file;
      const Outcome imported = Gpsimport(args, given);
      ASSERT_TRUE(child::EndedWith(imported, 0)) << imported.err;
      const auto differ = std::mismatch(imported.out.begin(), imported.out.end(), expected.out.begin(),
                                        expected.out.end());
      EXPECT_TRUE(imported.out == expected.out)
          << "the rows differ from byte " << differ.first - imported.out.begin() << ": "
          << imported.out.substr(static_cast<std::size_t>(differ.first - imported.out.begin()), 200);
      EXPECT_NE(imported.err.find(" warning"), std::string::npos) << imported.err;
    }
    const Outcome check = Gpsimport({"check", file});
    ASSERT_TRUE(child::EndedWith(check, 1));
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    const std::vector<Row> rows = TableRows(check.out);
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const Row& r) { return r.line == line && r.code == "zero-byte"; }))
        << check.out;
    EXPECT_NE(check.out.find("a zero byte at column " + std::to_string(at - lineStart + 1) + ": "), std::string::npos)
        << check.out;
  }
}
