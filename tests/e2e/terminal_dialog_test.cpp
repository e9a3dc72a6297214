// The import dialog on a terminal: gpsimport run in a pseudo-terminal that tmux keeps, its
// screen read back and keys sent to it as a person would, then its CSV and exit status checked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.hpp"
#include "dialog_keys.hpp"

namespace {

namespace fs = std::filesystem;
using child::ReadWhole;
using namespace std::chrono_literals;

const std::string kExport = std::string(FIXTURES_DIR) + "/station_and_two_rovers.txt";  // STAZ, R1, R2
constexpr auto kPatience = 20s;  // sanitizer builds start slowly

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Where a run's standard output goes: to a file the test reads, or onto the terminal's screen.
enum class Stdout { File, Screen };

// One tmux server of its own, with one window running gpsimport, with `environment` set before
// it as a shell sets it; its outputs go to files, or its standard output onto the screen.
class Terminal {
public:
  Terminal(const std::string& gpsimportArgs, int cols, int rows, const std::string& environment = "",
           Stdout out = Stdout::File) {
    static int serial = 0;
    socket_ = "gpsimport-test-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    dir_ = scratch::Path("terminal");
    fs::create_directory(dir_);
    const std::string command = environment + " " + GPSIMPORT_BIN + " import " + gpsimportArgs +
                                (out == Stdout::File ? " >" + Quote(Out()) : std::string()) + " 2>" + Quote(Err()) + "; echo $? >" + Quote((dir_ / "status.tmp").string()) +
                                "; mv " + Quote((dir_ / "status.tmp").string()) + " " + Quote(StatusPath()) +
                                "; sleep 5";  // the screen stays readable after the program
    Tmux("new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " " + Quote(command));
  }
  ~Terminal() { Tmux("kill-server"); }

  std::string Screen() const {
    std::string screen;
    if (FILE* pipe = popen(("tmux -L " + socket_ + " capture-pane -p 2>/dev/null").c_str(), "r")) {
      char buffer[4096];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) screen.append(buffer, n);
      pclose(pipe);
    }
    return screen;
  }

  // The lines the program wrote, from the start of the scroll-back: a line the terminal wrapped
  // is joined again.
  std::vector<std::string> WrittenLines() const {
    std::vector<std::string> lines;
    if (FILE* pipe = popen(("tmux -L " + socket_ + " capture-pane -p -J -S - 2>/dev/null").c_str(), "r")) {
      std::string screen;
      char buffer[4096];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) screen.append(buffer, n);
      pclose(pipe);
      std::istringstream in(screen);
      for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    }
    return lines;
  }

  // Waits until the screen shows `text`.
  testing::AssertionResult Shows(const std::string& text) const {
    for (const auto end = std::chrono::steady_clock::now() + kPatience; std::chrono::steady_clock::now() < end;) {
      if (Screen().find(text) != std::string::npos) return testing::AssertionSuccess();
      std::this_thread::sleep_for(50ms);
    }
    return testing::AssertionFailure() << "the screen never showed \"" << text << "\":\n" << Screen();
  }

  // Keys in tmux's names ("Down", "Tab", "Space", "Enter", "Escape", "C-c") or plain text.
  void Send(const std::string& keys) {
    Tmux("send-keys " + keys);
    std::this_thread::sleep_for(150ms);  // each batch is taken before the next arrives
  }
  // Sends `signal` to the program running in the window.
  void Kill(const char* signal) {
    const int rc = std::system(("pkill -" + std::string(signal) + " -P \"$(tmux -L " + socket_ +
                                " display-message -p '#{pane_pid}')\"").c_str());
    (void)rc;
  }
  void Resize(int cols, int rows) {
    Tmux("resize-window -x " + std::to_string(cols) + " -y " + std::to_string(rows));
  }

  // The program's exit status once it has ended, -1 if it does not end in time.
  int Status() const {
    for (const auto end = std::chrono::steady_clock::now() + kPatience; std::chrono::steady_clock::now() < end;) {
      if (fs::exists(StatusPath())) return std::stoi(ReadWhole(StatusPath()));
      std::this_thread::sleep_for(50ms);
    }
    return -1;
  }
  bool Ended() const { return fs::exists(StatusPath()); }
  std::string Output() const { return ReadWhole(Out()); }
  std::string Errors() const { return ReadWhole(Err()); }

private:
  void Tmux(const std::string& arguments) const {
    const int rc = std::system(("tmux -L " + socket_ + " " + arguments + " >/dev/null 2>&1").c_str());
    (void)rc;
  }
  std::string Out() const { return (dir_ / "out.csv").string(); }
  std::string Err() const { return (dir_ / "err.txt").string(); }
  std::string StatusPath() const { return (dir_ / "status").string(); }

  std::string socket_;
  fs::path dir_;
};

// The rows of a CSV without quoted fields, each split at its commas; the header first.
std::vector<std::vector<std::string>> Rows(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(csv);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    rows.push_back(fields);
  }
  return rows;
}

std::string Field(const std::vector<std::vector<std::string>>& rows, std::size_t row, const std::string& column) {
  const auto& header = rows.at(0);
  const auto at = static_cast<std::size_t>(std::find(header.begin(), header.end(), column) - header.begin());
  return rows.at(row).at(at);
}

// An export of the test's own: a station named `names[0]` and a rover for each further name, all
// at one place, since only the names matter here.
std::string ExportOfNames(const std::vector<std::string>& names) {
  const fs::path path = scratch::Path("names.txt");
  std::ofstream out(path, std::ios::binary);
  for (std::size_t i = 0; i < names.size(); ++i) {
    out << (i == 0 ? "|IRE\\" : "|IRO\\") << names[i]
        << " |HR \\1.500|WGX\\4364341.75|WGY\\ 850174.50|WGZ\\4557802.25|EHT\\  251.3720|DAS\\20240516|ORS\\07:38|\n";
  }
  return path.string();
}

// The screen's rows that hold anything, without the blanks around them.
std::vector<std::string> Lines(const std::string& screen) {
  std::vector<std::string> lines;
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos) lines.push_back(line.substr(first, line.find_last_not_of(' ') + 1 - first));
  }
  return lines;
}

TEST(TerminalDialog, IsDrawnFromItsTemplate) {
  ASSERT_EQ(std::system("tmux -V >/dev/null 2>&1"), 0) << "tmux is needed to run the terminal tests";
  Terminal term(Quote(kExport) + " --format csv", 80, 24);
  ASSERT_TRUE(term.Shows("-- Impostazioni import --"));
  const std::string screen = term.Screen();
  for (const char* text : {"Scegli il punto sul quale definire la", "stazione GPS:", "STAZ",
                           "Calcola i delta X-Y-Z delle baseline riferiti a:", "(*) punto a terra",
                           "( ) centro di fase", "OK", "Annulla"}) {
    EXPECT_NE(screen.find(text), std::string::npos) << text << " missing from\n" << screen;
  }
  // "punto a terra" stands left of "centro di fase" on one line, apart as the template places them.
  EXPECT_NE(screen.find("(*) punto a terra  ( ) centro di fase"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Tab: campo seguente  Frecce: scegli"), std::string::npos) << screen;
  term.Send("Escape");
  EXPECT_EQ(term.Status(), 1);
}

TEST(TerminalDialog, ThirdNameAndPhaseCentreThenOk) {
  Terminal term(Quote(kExport) + " --format csv", 80, 24);
  ASSERT_TRUE(term.Shows("-- Impostazioni import --"));
  term.Send("Down Down");        // the list has the focus: STAZ, R1, R2
  ASSERT_TRUE(term.Shows("R2"));
  term.Send("Tab Tab Tab Left");  // OK, Annulla, the reference's group at "punto a terra", then "centro di fase"
  ASSERT_TRUE(term.Shows("(*) centro di fase"));
  term.Send("Enter");
  ASSERT_EQ(term.Status(), 0) << term.Errors();
  const auto rows = Rows(term.Output());
  ASSERT_EQ(rows.size(), 3u) << term.Output();
  EXPECT_EQ(Field(rows, 1, "stationName"), "R2");
  EXPECT_EQ(Field(rows, 1, "roverName"), "STAZ");
  EXPECT_EQ(Field(rows, 1, "roverAntennaHeight"), "1.5");  // the phase centre's reference
  EXPECT_EQ(Field(rows, 2, "roverName"), "R1");
  EXPECT_EQ(Field(rows, 2, "roverAntennaHeight"), "1.8");
  EXPECT_EQ(term.Errors(), "");
}

// What the deltas were made to is what every document says: "centro di fase" chosen in the
// dialog gives the GeoJSON, the plan and the report of `--reference phase` in batch, byte for byte
// but for the time of the import.
TEST(TerminalDialog, DocumentsSayThePhaseCentreChosenInTheDialog) {
  const fs::path dir = scratch::Path("documents");
  fs::create_directory(dir);
  const auto documents = [&](const std::string& run) {
    return " --format geojson --plot " + Quote((dir / (run + ".svg")).string()) + " --report " +
           Quote((dir / (run + ".html")).string());
  };
  Terminal term(Quote(kExport) + documents("dialog"), 80, 24);
  ASSERT_TRUE(term.Shows("-- Impostazioni import --"));
  term.Send("Tab Tab Tab Up");  // STAZ as it opened; OK, Annulla, the group, then "centro di fase"
  ASSERT_TRUE(term.Shows("(*) centro di fase"));
  term.Send("Enter");
  ASSERT_EQ(term.Status(), 0) << term.Errors();
  const std::string batch = "'" + std::string(GPSIMPORT_BIN) + "' import " + Quote(kExport) +
                            " --station STAZ --reference phase" + documents("batch") + " >" +
                            Quote((dir / "batch.geojson").string());
  ASSERT_EQ(std::system(batch.c_str()), 0);
  EXPECT_NE(term.Output().find("\"reference\": \"phase\""), std::string::npos) << term.Output();
  EXPECT_EQ(term.Output(), ReadWhole((dir / "batch.geojson").string()));
  EXPECT_EQ(ReadWhole((dir / "dialog.svg").string()), ReadWhole((dir / "batch.svg").string()));
  const std::regex importedAt("(Imported</th>\\s*<td>)[^<]*");
  const auto report = [&](const std::string& run) {
    return std::regex_replace(ReadWhole((dir / (run + ".html")).string()), importedAt, "$1");
  };
  EXPECT_NE(report("dialog").find("centro di fase"), std::string::npos);
  EXPECT_EQ(report("dialog"), report("batch"));
}

// Tab and Shift-Tab as on the desktop: list, OK, Annulla, then the reference's radio group as one
// stop, taken at its checked button, the arrows moving inside it; the same keys, in the same
// table, give the same on Windows (tests/ui).
TEST(TerminalDialog, ARadioGroupIsOneTabStopAtItsCheckedButton) {
  using namespace dialog_keys;
  // Each rover's antenna height as the CSV gives it when the deltas end at its phase centre.
  const std::map<std::string, std::string> kAntennaHeights = {{"STAZ", "1.5"}, {"R1", "1.8"}, {"R2", "2"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.keys);
    Terminal term(Quote(kExport) + " --format csv", 80, 24);
    ASSERT_TRUE(term.Shows("-- Impostazioni import --"));
    term.Send(c.keys);
    ASSERT_EQ(term.Status(), c.ending == Ending::Ok ? 0 : 1) << term.Errors();
    if (c.ending == Ending::Annulla) continue;
    const auto rows = Rows(term.Output());
    ASSERT_EQ(rows.size(), std::size(kNames)) << term.Output();
    EXPECT_EQ(Field(rows, 1, "stationName"), c.station);
    for (std::size_t row = 1; row < rows.size(); ++row) {
      const std::string rover = Field(rows, row, "roverName");
      EXPECT_EQ(Field(rows, row, "roverAntennaHeight"),
                c.reference == Reference::PhaseCentre ? kAntennaHeights.at(rover) : "0") << rover;
    }
  }
}

// On a terminal the table fits its width, keeping the columns read first and saying what it left
// out; --wide shows every column however wide. Piped, it has every column (the other tests).
TEST(TerminalTable, FitsTheTerminalUnlessAskedWide) {
  struct Case {
    int cols;
    const char* options;
    const char *shown, *hidden;  // a column past the first read, and one left out
    bool leftOut;
  };
  // The example's station, whose head line is wider than 80 columns.
  const std::string example = Quote(std::string(EXAMPLES_DIR) + "/cantiere_nord.txt") + " --station BASE_NORD";
  const Case cases[] = {{80, "", "dN (m)", "horiz (m)", true},
                        {120, "", "dU (m)", "dX (m)", true},
                        {200, "", "PDOP", nullptr, false},
                        {80, " --wide", "PDOP", nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + c.options);
    Terminal term(example + c.options, c.cols, 70, "", Stdout::Screen);
    ASSERT_EQ(term.Status(), 0) << term.Errors();
    const std::vector<std::string> lines = term.WrittenLines();
    const auto header = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("rover "); });
    ASSERT_NE(header, lines.end());
    EXPECT_NE(header->find(c.shown), std::string::npos) << *header;
    if (c.hidden) {
      EXPECT_EQ(header->find(c.hidden), std::string::npos) << *header;
    }
    for (const char* first : {"code", "length (m)", "dh (m)", "dE (m)", "dN (m)"}) {
      EXPECT_NE(header->find(first), std::string::npos) << first;
    }
    const bool fits = std::all_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return static_cast<int>(l.size()) <= c.cols;
    });
    EXPECT_EQ(fits, c.cols >= 200 || std::string(c.options).empty());
    const bool told = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
      return l.starts_with("Left out to fit the terminal: ");
    });
    EXPECT_EQ(told, c.leftOut);
  }
}

TEST(TerminalDialog, TypingANameChoosesIt) {
  Terminal term(Quote(kExport) + " --format csv", 80, 24);
  ASSERT_TRUE(term.Shows("-- Impostazioni import --"));
  term.Send("r2");
  ASSERT_TRUE(term.Shows("R2"));
  term.Send("Enter");  // OK is the default button
  ASSERT_EQ(term.Status(), 0) << term.Errors();
  const auto rows = Rows(term.Output());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(Field(rows, 1, "stationName"), "R2");
  EXPECT_EQ(Field(rows, 1, "roverAntennaHeight"), "0");  // "punto a terra" as it opened
}

TEST(TerminalDialog, EveryWayToCancelEmitsNothing) {
  struct Way {
    const char* keys;
    int cols, rows;
  };
  // The last two where the dialog does not fit and only asks for room.
  for (const Way way : {Way{"Escape", 80, 24}, Way{"C-c", 80, 24}, Way{"Tab Tab Space", 80, 24},
                        Way{"Down Tab Tab Tab Space BTab Space", 80, 24}, Way{"Escape", 40, 10}, Way{"C-c", 40, 10}}) {
    SCOPED_TRACE(std::string(way.keys) + " in " + std::to_string(way.cols) + " x " + std::to_string(way.rows));
    Terminal term(Quote(kExport) + " --format csv", way.cols, way.rows);
    ASSERT_TRUE(term.Shows(way.cols >= 80 ? "-- Impostazioni import --" : "Enlarge the terminal"));
    term.Send(way.keys);
    EXPECT_EQ(term.Status(), 1) << term.Errors();
    EXPECT_EQ(term.Output(), "");
    EXPECT_EQ(term.Errors(), "gpsimport: nothing imported: the dialog was cancelled, or no point was chosen\n");
  }
}

TEST(TerminalDialog, TheOpenListScrollsAndChoosesWithoutEndingTheDialog) {
  // 41 names, more than the screen shows below the list's field: the last is "36".
  Terminal term(Quote(std::string(EXAMPLES_DIR) + "/cantiere_nord.txt") + " --format csv", 80, 24);
  ASSERT_TRUE(term.Shows("-- Impostazioni import --"));
  EXPECT_EQ(term.Screen().find("PT7"), std::string::npos);
  term.Send("Space End");  // open the list and scroll to its end, "PT7" and "36"
  ASSERT_TRUE(term.Shows("PT7"));
  term.Send("Enter");  // chooses the name and closes the list; the dialog stays
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(term.Ended());
  term.Send("Enter");
  ASSERT_EQ(term.Status(), 0) << term.Errors();
  const auto rows = Rows(term.Output());
  ASSERT_EQ(rows.size(), 41u);
  EXPECT_EQ(Field(rows, 1, "stationName"), "36");
}

// The signal ends the program by itself, which the shell reports as 128 and its number, once the
// terminal is given back and the sentence told; the grid named is not made.
TEST(TerminalDialog, ASignalThatEndsTheProgramGivesTheTerminalBackAndSaysNothingWasImported) {
  const struct {
    const char* name;
    int number;
  } kSignals[] = {{"INT", SIGINT}, {"TERM", SIGTERM}, {"HUP", SIGHUP}};
  for (const auto& sig : kSignals) {
    SCOPED_TRACE(sig.name);
    const fs::path grid = scratch::Path("grid.sqlite");
    Terminal term(Quote(kExport) + " --format csv --grid " + Quote(grid.string()), 80, 24);
    ASSERT_TRUE(term.Shows("-- Impostazioni import --"));
    term.Kill(sig.name);
    EXPECT_EQ(term.Status(), 128 + sig.number);
    // The dialog's full screen is gone: the shell's own screen is back.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(term.Screen().find("Impostazioni import"), std::string::npos) << term.Screen();
    EXPECT_EQ(term.Output(), "");
    EXPECT_EQ(term.Errors(), "gpsimport: interrupted: nothing imported\n");
    EXPECT_FALSE(fs::exists(grid));
  }
}

TEST(TerminalDialog, KeysTypedWhileItDoesNotFitDoNothingAndAResizeShowsItAsItWas) {
  Terminal term(Quote(kExport) + " --format csv", 40, 10);
  ASSERT_TRUE(term.Shows("Enlarge the terminal"));
  term.Send("Down Enter");  // typed blind: would import with R1
  term.Resize(80, 24);
  ASSERT_TRUE(term.Shows("-- Impostazioni import --"));
  EXPECT_NE(term.Screen().find("STAZ"), std::string::npos) << term.Screen();
  term.Send("Down Space Down");  // R1 chosen, the list dropped down on R2
  term.Resize(40, 10);
  ASSERT_TRUE(term.Shows("Enlarge the terminal"));
  term.Send("Up Up Enter Enter");  // typed blind: would import with STAZ
  term.Resize(80, 24);
  ASSERT_TRUE(term.Shows("-- Impostazioni import --"));
  term.Send("Enter Enter");  // the open list's R2, then OK
  ASSERT_EQ(term.Status(), 0) << term.Errors();
  const auto rows = Rows(term.Output());
  ASSERT_EQ(rows.size(), 3u) << term.Output();
  EXPECT_EQ(Field(rows, 1, "stationName"), "R2");
}

TEST(TerminalDialog, TheRequestForRoomWrapsToTheWidthAndIsCutOnlyWhenRowsRunOut) {
  struct Size {
    int cols, rows;
    bool whole;  // room for every wrapped line
  };
  for (const Size size : {Size{30, 10, true}, Size{12, 12, true}, Size{12, 3, false}}) {
    const std::string now = std::to_string(size.cols) + " x " + std::to_string(size.rows);
    SCOPED_TRACE(now);
    Terminal term(Quote(kExport), size.cols, size.rows);
    ASSERT_TRUE(term.Shows("Enlarge"));
    const std::vector<std::string> lines = Lines(term.Screen());
    std::string text;
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), static_cast<std::size_t>(size.cols));
      text += (text.empty() ? "" : " ") + line;  // a word cut in two would not read back
    }
    if (size.whole) {
      const std::regex whole("Enlarge the terminal to at least [0-9]+ x [0-9]+ to show the dialog \\(now " + now +
                             "\\)\\. Esc: Annulla");
      EXPECT_TRUE(std::regex_match(text, whole)) << text;
    } else {
      EXPECT_EQ(lines.size(), static_cast<std::size_t>(size.rows)) << text;
      EXPECT_EQ(text.rfind("Enlarge the terminal to at least", 0), 0u) << text;
    }
    term.Send("Escape");
    EXPECT_EQ(term.Status(), 1) << term.Errors();
  }
}

TEST(TerminalDialog, NamesAreShownByTheOneRuleWithControlCharactersVisible) {
  // A name that would clear the screen; one in UTF-8 and Latin-1 at once; the control
  // character CSI as a Latin-1 byte and in UTF-8; a right-to-left override and a line separator,
  // which would turn the rest of the line around or break it.
  Terminal term(Quote(ExportOfNames({"\x1b[2JX", "Citt\xc3\xa0\xe8", "B\x9b", "U\xc2\x9b", "R\xe2\x80\xaeX",
                                     "L\xe2\x80\xa8X"})),
                80, 24, "LC_ALL=C.UTF-8");
  ASSERT_TRUE(term.Shows("-- Impostazioni import --"));
  term.Send("Space");  // every name in the dropped-down list
  for (const char* shown : {"\\x1b[2JX", "Citt\u00e0\u00e8", "B\\x9b", "U\\u009b", "R\\u202eX", "L\\u2028X"}) {
    EXPECT_TRUE(term.Shows(shown));
  }
  EXPECT_NE(term.Screen().find("-- Impostazioni import --"), std::string::npos) << term.Screen();
  term.Send("Escape Escape");  // the list closed, then the dialog cancelled
  EXPECT_EQ(term.Status(), 1) << term.Errors();
}

TEST(TerminalDialog, TheListDroppedDownNearItsEndShowsAFullPage) {
  // Twenty names, more than the list has rows: BASE, then P01 to P19.
  std::vector<std::string> names = {"BASE"};
  for (int n = 1; n <= 19; ++n) names.push_back((n < 10 ? "P0" : "P") + std::to_string(n));
  const std::string file = ExportOfNames(names);
  const auto shownNames = [](const std::string& screen) {
    std::set<std::string> shown;
    const std::regex name("P[0-9][0-9]");
    for (auto it = std::sregex_iterator(screen.begin(), screen.end(), name); it != std::sregex_iterator(); ++it) {
      shown.insert(it->str());
    }
    return shown;
  };
  Terminal atEnd(Quote(file), 80, 24);
  ASSERT_TRUE(atEnd.Shows("-- Impostazioni import --"));
  atEnd.Send("Space End");  // dropped down, then the last name
  ASSERT_TRUE(atEnd.Shows("P19"));
  const std::set<std::string> lastPage = shownNames(atEnd.Screen());
  EXPECT_GT(lastPage.size(), 2u);

  Terminal nearEnd(Quote(file), 80, 24);
  ASSERT_TRUE(nearEnd.Shows("-- Impostazioni import --"));
  nearEnd.Send("End Up Space");  // the last name but one chosen, then dropped down
  ASSERT_TRUE(nearEnd.Shows("^"));  // the open list's mark, drawn with the list
  EXPECT_EQ(shownNames(nearEnd.Screen()), lastPage) << nearEnd.Screen();
}

TEST(TerminalDialog, ATerminalTypeThatCannotShowItIsNamed) {
  const std::string instead = "pass --station NAME (or --cancel)\n";
  const std::string cannot = " cannot show the import dialog: run it in another terminal, or ";
  const std::string unknown = " is unknown to this system's terminal database: set TERM to a type it knows, or ";
  const std::string notSet = "gpsimport: the terminal type is not set (TERM): set TERM to the terminal's type, or ";
  const struct {
    std::string environment, sentence;
  } cases[] = {
      {"TERM=dumb", "gpsimport: the terminal type \"dumb\"" + cannot + instead},
      {"TERM=no-such-terminal", "gpsimport: the terminal type \"no-such-terminal\"" + unknown + instead},
      // A type that is an escape sequence is shown, not obeyed.
      {"TERM=\"$(printf '\\033[2J')\"", "gpsimport: the terminal type \"\\x1b[2J\"" + unknown + instead},
      {"TERM=", notSet + instead},
      {"env -u TERM", notSet + instead},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment);
    Terminal term(Quote(kExport), 80, 24, c.environment);
    EXPECT_EQ(term.Status(), 2);
    EXPECT_EQ(term.Errors(), c.sentence);
    EXPECT_EQ(term.Output(), "");
  }
}

}  // namespace
