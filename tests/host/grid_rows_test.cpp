// The host's row output: CSV quoting, JSON strings and numbers, the table's columns, for texts
// and values that an export can carry (commas, quotes, Latin-1 bytes, cut UTF-8, escape
// sequences, infinities from overlong numbers).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "formats/registry.hpp"
#include "shown_text.hpp"

namespace {

ImpGpsData Row(const char* roverCode, double deltaX) {
  ImpGpsData row;
  row.EmptyAll();
  std::strcpy(row.roverName, "101");
  std::strcpy(row.roverCode, roverCode);
  row.deltaX = deltaX;
  return row;
}

using namespace gpsimport::formats;

// The rows through the output of the format `format`, as an import drives it.
std::string Write(const char* format, const std::vector<ImpGpsData>& rows) {
  std::ostringstream out;
  OutputRun run;
  run.Take(FindOutput(format)->toStandardOutput(out, {}), Target::StandardOutput);
  for (const ImpGpsData& row : rows) run.Add(row);
  run.End(Target::StandardOutput, {});
  return out.str();
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  return fields;
}

// The field of `column` in a one-row CSV whose fields hold no comma.
std::string CsvField(const std::string& csv, const std::string& column) {
  std::istringstream lines(csv);
  std::string header, row;
  std::getline(lines, header), std::getline(lines, row);
  const std::vector<std::string> names = Split(header), values = Split(row);
  const auto at = std::find(names.begin(), names.end(), column) - names.begin();
  return values.at(static_cast<std::size_t>(at));
}

// Texts as shown: UTF-8 kept, any other byte as its Latin-1 character; quoted where they need it.
TEST(GridRowsCsv, QuotesOnlyTheTextsThatNeedItAndWritesThemAsShown) {
  struct Case {
    const char* code;
    const char* written;
  };
  const Case cases[] = {
      {"PALO 1", "PALO 1"},
      {"PALO, NORD", "\"PALO, NORD\""},
      {"PALO \"A\"", "\"PALO \"\"A\"\"\""},
      {"", ""},
      {"CAF\xC3\x89", "CAF\xC3\x89"},
      {"CAF\xC9", "CAF\xC3\x89"},
      {"PALO_NORD_\xC3", "PALO_NORD_\xC3\x83"},
      {"\"\xC9\", \xE8\"", "\"\"\"\xC3\x89\"\", \xC3\xA8\"\"\""},
      {"\xC3\"\xA9", "\"\xC3\x83\"\"\xC2\xA9\""},  // a quote is no part of a character
  };
  for (const Case& c : cases) {
    const std::string csv = Write("csv", {Row(c.code, 1.0)});
    const std::string field = std::string(",").append(c.written).append(",0,0,0,0,0,0,0,");
    EXPECT_NE(csv.find(field), std::string::npos) << csv;
  }
}

// A column's number is written anew whenever it changes, by a single bit too: every row of a
// run reads as that row written alone, in CSV and in JSON.
TEST(GridRows, EachRowsNumbersAreItsOwn) {
  const double values[] = {1.5, 1.5, 0.0, -0.0, 0.0, 1.5, std::nextafter(1.5, 2.0), 1.5};
  std::vector<ImpGpsData> rows;
  for (const double v : values) rows.push_back(Row("", v));
  const std::string csv = Write("csv", rows), json = Write("json", rows);
  std::string csvJoined = Write("csv", {}), jsonFrom;
  std::size_t jsonAt = 0;
  for (const ImpGpsData& row : rows) {
    const std::string csvAlone = Write("csv", {row}), jsonAlone = Write("json", {row});
    csvJoined += csvAlone.substr(csvAlone.find('\n') + 1);
    const std::string object = jsonAlone.substr(jsonAlone.find('{'), jsonAlone.rfind('}') + 1 - jsonAlone.find('{'));
    jsonAt = json.find(object, jsonAt);
    ASSERT_NE(jsonAt, std::string::npos) << object;
    jsonAt += object.size();
  }
  EXPECT_EQ(csv, csvJoined);
}

// The part of a one-row output that is its row: the CSV's line after the header, the JSON's object.
std::string RowAlone(const char* format, const ImpGpsData& row) {
  const std::string alone = Write(format, {row});
  if (std::strcmp(format, "csv") == 0) return alone.substr(alone.find('\n') + 1);
  return alone.substr(alone.find('{'), alone.rfind('}') + 1 - alone.find('{'));
}

// An import of several thousand rows, written a batch at a time on a thread of its own, with
// fields that change at different rows: a text changed in its last character, one whose bytes
// change only past its end, numbers changed by a bit. Each row reads as that row written alone,
// in the rows' order, in CSV and in JSON.
TEST(GridRows, ManyRowsReadAsEachRowWrittenAlone) {
  std::vector<ImpGpsData> rows;
  for (int i = 0; i < 3000; ++i) {
    ImpGpsData row = Row(i % 7 < 3 ? "PALO" : "PALI", 100.0 + i / 3);
    std::snprintf(row.roverName, sizeof row.roverName, "%d", i);
    if (i == 0) std::strcpy(row.stationName, "BASE");
    if (i % 5 == 0) std::memcpy(row.stationCode, "\0X", 2);  // the same empty text, other bytes after it
    row.stationX = i % 11 == 0 ? std::nextafter(4364343.5959, 0.0) : 4364343.5959;
    row.roverPdop = i % 2 == 0 ? 1.5 : 2.0;
    rows.push_back(row);
  }
  for (const char* format : {"csv", "json"}) {
    SCOPED_TRACE(format);
    std::string expected = std::strcmp(format, "csv") == 0 ? Write("csv", {}) : "[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (std::strcmp(format, "json") == 0) expected += i == 0 ? "\n  " : ",\n  ";
      expected += RowAlone(format, rows[i]);
    }
    if (std::strcmp(format, "json") == 0) expected += "\n]\n";
    EXPECT_EQ(Write(format, rows), expected);
  }
}

// The table's row lines: those after its header line, up to the blank line before the count.
std::vector<std::string> TableRowLines(const std::string& table) {
  std::istringstream in(table);
  std::string line;
  while (std::getline(in, line) && !line.starts_with("rover ")) {}
  std::vector<std::string> rows;
  while (std::getline(in, line) && !line.empty()) rows.push_back(line);
  return rows;
}

// A table of several batches, its rows written on a thread of their own with their baselines
// (each row a rover farther out): every row line reads as that row's table alone, in order, and
// the count is of them all.
TEST(GridRows, ManyTableRowsReadAsEachRowWrittenAlone) {
  std::vector<ImpGpsData> rows;
  for (int i = 0; i < 2500; ++i) {
    ImpGpsData row = Row(i % 7 < 3 ? "PALO" : "PALI", 100.0 + i / 3);
    std::snprintf(row.roverName, sizeof row.roverName, "%d", i);
    row.stationX = 4364343.5959, row.stationY = 850176.5672, row.stationZ = 4557800.4909;
    row.deltaY = -0.5 * i;
    row.roverPdop = i % 2 == 0 ? 1.5 : 2.0;
    rows.push_back(row);
  }
  const std::string table = Write("table", rows);
  const std::vector<std::string> lines = TableRowLines(table);
  ASSERT_EQ(lines.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::vector<std::string> alone = TableRowLines(Write("table", {rows[i]}));
    ASSERT_EQ(alone.size(), 1u);
    ASSERT_EQ(lines[i], alone[0]) << i;
  }
  EXPECT_NE(table.find("\n2500 baselines\n"), std::string::npos);
}

TEST(GridRowsCsv, NumbersAreShortestExact) {
  const double values[] = {10.25, -190.37239999999292, 0.1 + 0.2, 1e-300, 4364341.7178};
  for (const double v : values) {
    const std::string field = CsvField(Write("csv", {Row("", v)}), "deltaX");
    EXPECT_EQ(std::stod(field), v) << field;
    EXPECT_LE(field.size(), 24u);
  }
  EXPECT_EQ(CsvField(Write("csv", {Row("", 10.25)}), "deltaX"), "10.25");
}

TEST(GridRowsCsv, AHeaderAloneWhenThereIsNoRow) {
  const std::string csv = Write("csv", {});
  EXPECT_EQ(csv.rfind("stationName,stationX,", 0), 0u);
  EXPECT_TRUE(csv.ends_with(",roverPdopLabel,roverPdop\n"));
  EXPECT_EQ(std::count(csv.begin(), csv.end(), ','), 28);
}

TEST(GridRowsJson, EscapesTextsAndKeepsItValid) {
  struct Case {
    const char* code;
    const char* written;
  };
  const Case cases[] = {
      {"A\"B\\C", "\"A\\\"B\\\\C\""},
      {"TAB\tX", "\"TAB\\u0009X\""},
      {"CAF\xC3\xA9", "\"CAF\xC3\xA9\""},  // UTF-8 stays as it is
      {"CAF\xE9", "\"CAF\xC3\xA9\""},      // a Latin-1 byte becomes its character, in UTF-8
      {"\xC3", "\"\xC3\x83\""},            // a cut UTF-8 sequence too
  };
  for (const Case& c : cases) {
    const std::string json = Write("json", {Row(c.code, 1.0)});
    EXPECT_NE(json.find("\"roverCode\": " + std::string(c.written) + ","), std::string::npos) << json;
  }
}

// Numbers of any size keep the table's layout: a cell too narrow for the fixed form takes the
// exponent form, which still reads back as the number to six digits; the head's numbers too.
TEST(GridRowsTable, NumbersOfAnySizeKeepTheLayout) {
  constexpr double kMax = std::numeric_limits<double>::max();
  const double kValues[] = {10.25, -1312.7107, 123456789.0, 1e20, -1e20, 1e308, -kMax, 1e-300, -0.0};
  std::vector<ImpGpsData> rows;
  for (const double v : kValues) {
    ImpGpsData row = Row("PALO", v);
    // A PDOP column five wide holds the exponent forms up to 9e+99.
    row.deltaY = -v, row.deltaZ = v / 3, row.roverAntennaHeight = v, row.roverPdop = std::min(std::fabs(v), 1e99);
    row.stationX = v;
    rows.push_back(row);
  }
  const std::string table = Write("table", rows);
  std::istringstream lines(table);
  std::string head, range, blank, columns;
  std::getline(lines, head), std::getline(lines, range), std::getline(lines, blank), std::getline(lines, columns);
  EXPECT_EQ(head.rfind("Station   X 10.2500  Y ", 0), 0u) << head;
  for (const double v : kValues) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    SCOPED_TRACE(line);
    EXPECT_EQ(line.size(), columns.size());
    // The length, horizontal distance, height step, azimuth and local components, the three
    // deltas, antenna height and PDOP, in their columns. (strtod, as a rounded "-2e+308" lies
    // beyond the doubles, which a stream refuses.)
    std::istringstream cells(line.substr(33));
    std::string cell[12];
    for (std::string& c : cell) ASSERT_TRUE(cells >> c);
    const auto number = [&](int i) { return std::strtod(cell[i].c_str(), nullptr); };
    const double dx = number(7), dy = number(8), dz = number(9), antenna = number(10), pdop = number(11);
    for (const auto& [read, written] : {std::pair{dx, v}, std::pair{dy, -v}, std::pair{dz, v / 3}}) {
      EXPECT_NEAR(read, written, std::max(std::fabs(written) * 1e-5, 5e-5));
    }
    if (std::isfinite(antenna)) {
      EXPECT_NEAR(antenna, v, std::max(std::fabs(v) * 0.5, 5e-4));  // one digit at least
    }
    EXPECT_NEAR(pdop, std::min(std::fabs(v), 1e99), std::max(std::fabs(v) * 0.5, 0.05));
  }
  // Each head number stands whole and short, whatever its size.
  const std::string huge = Write("table", {rows[6]});
  const std::string first = huge.substr(0, huge.find('\n'));
  EXPECT_NE(first.find("X -1.797693134862e+308  Y"), std::string::npos) << first;
}

// A baseline is read first by its length, horizontal distance, height step and azimuth, then its
// components in the station's frame, each right under its heading. On the equator at 90 degrees
// east, up is +Y, east -X and north +Z; the rover's height above the ellipsoid is its up and the
// curve's 6.7 m squared over twice the earth's radius, 3.5 micrometres.
TEST(GridRowsTable, BaselinesLeadWithTheirLengthAndLocalComponents) {
  ImpGpsData row = Row("PALO", 3.0);
  row.stationY = 6378137.0;
  row.deltaY = 2.0, row.deltaZ = 6.0;
  std::istringstream lines(Write("table", {row}));
  std::string head, range, blank, columns, line;
  std::getline(lines, head), std::getline(lines, range), std::getline(lines, blank), std::getline(lines, columns);
  std::getline(lines, line);
  const std::pair<std::string, std::string> kCells[] = {
      {"length (m)", "7.0000"}, {"horiz (m)", "6.7082"}, {"dh (m)", "2.0000"}, {"az (deg)", "333.43495"},
      {"dU (m)", "2.0000"},     {"dE (m)", "-3.0000"},  {"dN (m)", "6.0000"}, {"dX (m)", "3.0000"},
      {"dY (m)", "2.0000"},     {"dZ (m)", "6.0000"}};
  std::size_t after = 0;
  for (const auto& [heading, value] : kCells) {
    const std::size_t end = columns.find(heading) + heading.size();
    ASSERT_GT(end, after) << columns;  // in this order
    after = end;
    EXPECT_EQ(line.substr(end - value.size() - 1, value.size() + 2), " " + value + " ")
        << heading << "\n" << columns << "\n" << line;
  }
}

// A rover straight above or below the station has no azimuth, and the table says so, never a 0
// that would point north; a horizontal distance that shows has its direction, within [0, 360).
// The height step is of the ground marks: a rover raised by its antenna height along the normal
// has none, and shows no sign. On the equator at 90 degrees east, up is +Y, east -X and north +Z;
// 1 km north the ellipsoid lies 1 km squared over twice the meridian's radius there below the
// station's horizon.
TEST(GridRowsTable, AzimuthOnlyWhereThereIsADirection) {
  const struct {
    const char* what;
    double dx, dy, dz, antennaHeight;
    const char *horizontal, *deltaH, *azimuth;
  } kCases[] = {
      {"at the station", 0, 0, 0, 0, "0.0000", "0.0000", "none"},
      {"a phase centre straight above the station's mark", 0, 1.8, 0, 1.8, "0.0000", "0.0000", "none"},
      {"a ground mark straight below", 0, -2, 0, 0, "0.0000", "-2.0000", "none"},
      {"off the normal by less than the metres show", -0.00004, 1, 0, 0, "0.0000", "1.0000", "none"},
      {"off the normal by a tenth of a millimetre east", -0.0001, 1, 0, 0, "0.0001", "1.0000", "90.00000"},
      {"due south", 0, 0, -5, 0, "5.0000", "0.0000", "180.00000"},
      {"a hair west of north, shown as north", 1e-7, 0, 1000, 0, "1000.0000", "0.0789", "0.00000"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ImpGpsData row = Row("PALO", c.dx);
    row.stationY = 6378137.0;
    row.deltaY = c.dy, row.deltaZ = c.dz, row.roverAntennaHeight = c.antennaHeight;
    const std::string table = Write("table", {row});
    std::istringstream lines(table);
    std::string line;
    for (int i = 0; i < 5; ++i) std::getline(lines, line);
    std::istringstream cells(line.substr(33));
    std::string length, horizontal, deltaH, azimuth;
    cells >> length >> horizontal >> deltaH >> azimuth;
    EXPECT_EQ(horizontal, c.horizontal) << table;
    EXPECT_EQ(deltaH, c.deltaH) << table;
    EXPECT_EQ(azimuth, c.azimuth) << table;
    // Below the rows, what "none" means, and how dU and dh differ.
    EXPECT_NE(table.find("none where the rover is straight above or below the\n  station"), std::string::npos);
    EXPECT_NE(table.find("\ndh: "), std::string::npos);
    EXPECT_NE(table.find("\ndU: "), std::string::npos);
  }
}

TEST(GridRowsJson, NumbersThatJsonCannotHoldAreNull) {
  const std::string json = Write("json", {Row("", std::numeric_limits<double>::infinity())});
  EXPECT_NE(json.find("\"deltaX\": null,"), std::string::npos);
  EXPECT_EQ(Write("json", {}), "[]\n");
}

// Names and codes as a terminal shows them, columns padded by characters: rows of accented,
// Latin-1 or cut names stay aligned, and an escape sequence, a bell, a character that turns the
// line around or breaks it shows as text, never reaching the terminal raw.
TEST(GridRowsTable, TextsAreShownAsATerminalShowsThemAndKeepTheColumns) {
  const struct {
    const char* bytes;
    const char* shown;
    std::size_t characters;
  } kNames[] = {
      {"PALO", "PALO", 4},
      {"CAF\xC3\x89", "CAF\xC3\x89", 4},                            // UTF-8
      {"CAF\xC9", "CAF\xC3\x89", 4},                                 // Latin-1
      {"A\x1B[2JB", "A\\x1b[2JB", 9},                                // an escape sequence
      {"\xC2\x9B" "2J", "\\u009b2J", 8},                            // the same in one UTF-8 character
      {"\x9B" "2J", "\\x9b2J", 6},                                    // and as a Latin-1 byte
      {"BELL\x07", "BELL\\x07", 8},
      {"R\xE2\x80\xAE" "DESTRA", "R\\u202eDESTRA", 13},                // a right-to-left override
      {"A\xE2\x80\xA8" "B", "A\\u2028B", 8},                          // a line separator
      {"PUNTO_NORD_ABC\xC3", "PUNTO_NORD_ABC\xC3\x83", 15},          // 15 bytes cut in a character
  };
  std::vector<ImpGpsData> rows;
  for (const auto& name : kNames) {
    ImpGpsData row = Row(name.bytes, 1.0);
    std::strcpy(row.roverName, name.bytes);
    std::strcpy(row.stationName, name.bytes);
    rows.push_back(row);
  }
  const std::string table = Write("table", rows);
  for (const char* raw : {"\x1B", "\x07", "\x9B", "\xC2\x9B", "\xE2\x80\xAE", "\xE2\x80\xA8"}) {
    EXPECT_EQ(table.find(raw), std::string::npos) << testing::PrintToString(raw);
  }

  std::istringstream lines(table);
  std::string head, range, blank, columns;
  std::getline(lines, head), std::getline(lines, range), std::getline(lines, blank), std::getline(lines, columns);
  EXPECT_EQ(head.rfind("Station PALO  X ", 0), 0u) << head;
  for (const auto& name : kNames) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    SCOPED_TRACE(line);
    const std::string name15 = name.shown + std::string(15 - name.characters, ' ');
    const std::string code16 = name.shown + std::string(16 - name.characters, ' ');
    EXPECT_EQ(line.rfind(name15 + " " + code16 + " ", 0), 0u);
    EXPECT_EQ(CharacterCount(line), columns.size());
  }
  // The head's station, the first row's, as the rows' names.
  const std::string escaped = Write("table", {rows[3]});
  EXPECT_EQ(escaped.rfind("Station A\\x1b[2JB  X ", 0), 0u) << escaped;
}

// The head tells the time range, or that there is none: a range still at its start values is
// no dates, while the rows keep what they carry.
TEST(GridRowsTable, TheHeadSaysWhenNoStampWasValid) {
  const struct {
    const char *firstDate, *firstTime, *lastDate, *lastTime, *measured;
  } kCases[] = {
      {"16-05-2024", "07:38", "17-05-2024", "08:33", "Measured from 16-05-2024 07:38 to 17-05-2024 08:33"},
      {"31-12-2099", "23:59", "31-12-2099", "23:59", "Measured from 31-12-2099 23:59 to 31-12-2099 23:59"},
      {"31-12-2099", "23:59", "01-01-1970", "00:00", "Measured: no valid date and time in the export"},
  };
  for (const auto& c : kCases) {
    ImpGpsData row = Row("PALO", 1.0);
    std::strcpy(row.firstDate, c.firstDate), std::strcpy(row.firstTime, c.firstTime);
    std::strcpy(row.lastDate, c.lastDate), std::strcpy(row.lastTime, c.lastTime);
    std::istringstream lines(Write("table", {row}));
    std::string head, range;
    std::getline(lines, head), std::getline(lines, range);
    EXPECT_EQ(range, c.measured);
    EXPECT_EQ(CsvField(Write("csv", {row}), "firstDate"), c.firstDate);
    EXPECT_EQ(CsvField(Write("csv", {row}), "lastTime"), c.lastTime);
  }
}

}  // namespace
