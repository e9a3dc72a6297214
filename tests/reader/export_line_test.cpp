// Reading export lines: line ends, long lines, classification and every field's rule.
#include "export_line.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "date_time.hpp"
#include "line_fixture.hpp"

namespace {

using std::string;

// All lines of a stream as ReadLine sees them, until end of file.
std::vector<string> ReadAll(const string& text, std::uint32_t& count) {
  std::istringstream in(text);
  std::vector<string> lines;
  ExportLine line;
  count = 0;
  while (!in.eof()) {
    ReadLine(in, line, count);
    lines.emplace_back(line.text);
  }
  return lines;
}

TEST(ReadLine, CrLfReadsExactlyLikeLf) {
  std::uint32_t lf = 0, crlf = 0;
  EXPECT_EQ(ReadAll("a|b\nc\n", lf), ReadAll("a|b\r\nc\r\n", crlf));
  EXPECT_EQ(lf, crlf);
  EXPECT_EQ(ReadAll("x\ry\r\n", lf), (std::vector<string>{"x\ry", ""}));  // only the last CR goes
  EXPECT_EQ(ReadAll("a\r\nb\r", lf), (std::vector<string>{"a", "b"}));      // the file's end too
}

TEST(ReadLine, CountsEveryCallAndTakesALastLineWithoutLineFeed) {
  std::uint32_t count = 0;
  EXPECT_EQ(ReadAll("", count), (std::vector<string>{""}));
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(ReadAll("one\ntwo", count), (std::vector<string>{"one", "two"}));
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(ReadAll("one\n", count), (std::vector<string>{"one", ""}));
  EXPECT_EQ(count, 2u);
}

TEST(ReadLine, KeepsTheFirst999CharactersOfALongLineAndDropsTheRest) {
  const string longer(1500, 'a'), exact(999, 'b'), crBefore(998, 'c');
  std::uint32_t count = 0;
  const auto lines = ReadAll(longer + "\nnext\n" + exact + "\n" + crBefore + "\r\n" + exact + "\r\nend", count);
  EXPECT_EQ(lines, (std::vector<string>{string(999, 'a'), "next", exact, crBefore, exact, "end"}));
  EXPECT_EQ(count, 6u);
}

TEST(ReadLine, ALongLastLineEndsTheFile) {
  std::uint32_t count = 0;
  EXPECT_EQ(ReadAll(string(5000, 'z'), count), (std::vector<string>{string(999, 'z')}));
  EXPECT_EQ(count, 1u);
}

// The line ends at a zero byte: every field reads as it would from the line cut there, the code
// read back from the end of its window and the stamp included, and the zeros are counted.
TEST(ReadLine, AZeroByteEndsTheLineForEveryField) {
  for (std::size_t at = 0; at < kRoverLine.size(); ++at) {
    SCOPED_TRACE("a zero byte at " + std::to_string(at));
    string zero = kRoverLine + "|NOTE\\x";
    zero[at] = '\0';
    zero[at + 2] = '\0';
    const ExportLine line = Read(zero), cut = Read(kRoverLine.substr(0, at));
    EXPECT_EQ(line.zeroBytes, 2u);
    EXPECT_EQ(line.at, cut.at);
    PointGps fromZero{}, fromCut{};
    TimeRange range = kTimeRangeStart, cutRange = kTimeRangeStart;
    EXPECT_EQ(ParseRoverLine(line, fromZero), ParseRoverLine(cut, fromCut));
    ParseDateTime(line, fromZero, range);
    ParseDateTime(cut, fromCut, cutRange);
    EXPECT_EQ(std::memcmp(&fromZero, &fromCut, sizeof fromZero), 0) << fromZero.code << " " << fromZero.date;
  }
}

TEST(ReadLine, FindsTheFirstOccurrenceOfEveryMarker) {
  const ExportLine line = Read("|HR|HR|IRE\\|E|EE DAS\\DAS\\|CD \\");
  EXPECT_EQ(line.At(Marker::Hr), 0u);
  EXPECT_EQ(line.At(Marker::Ire), 6u);
  EXPECT_EQ(line.At(Marker::E), 11u);
  EXPECT_EQ(line.At(Marker::Das), 17u);
  EXPECT_EQ(line.At(Marker::Cd), 25u);
  EXPECT_FALSE(line.Has(Marker::Iro));
  EXPECT_FALSE(Read("|hr|Ire\\|IRE").Has(Marker::Ire));  // case and the backslash count
}

// Each marker, whole or cut short, at every offset of a full line, alone or after a zero byte
// that ends the line's text: found exactly where a substring search of that text finds it,
// which also holds for a marker that straddles two of the runs the line is scanned in.
TEST(ReadLine, FindsEveryMarkerWhereASubstringSearchDoes) {
  const std::string_view kMarkers[kMarkerCount] = {"|IRE\\", "|IRO\\", "|HR",   "|WGX\\", "|WGY\\", "|WGZ\\",
                                                   "|E",     "DAS\\",  "|ORS\\", "|CD \\", "|PDO\\"};
  for (const std::string_view marker : kMarkers) {
    for (std::size_t length = 1; length <= marker.size(); ++length) {
      for (std::size_t at = 0; at + length <= kLineSize - 1; ++at) {
        for (const bool zeroBefore : {false, true}) {
          string text(kLineSize - 1, '.');
          text.replace(at, length, marker.substr(0, length));
          if (zeroBefore && at > 0) text[at - 1] = '\0';
          const ExportLine line = Read(text);
          const std::string_view seen(text.c_str());
          for (std::size_t m = 0; m < kMarkerCount; ++m) {
            const std::size_t found = seen.find(kMarkers[m]);
            ASSERT_EQ(line.Has(Marker(m)), found != std::string_view::npos) << kMarkers[m] << " in " << seen;
            if (found != std::string_view::npos) {
              ASSERT_EQ(line.At(Marker(m)), found) << kMarkers[m];
            }
          }
        }
      }
    }
  }
}

TEST(Classify, NeedsANamePlusHrAndPrefersTheStation) {
  const struct { const char* text; LineKind kind; } kCases[] = {
      {"|IRE\\B1|HR \\0", LineKind::Station},  {"|IRO\\R1|HR \\0", LineKind::Rover},
      {"|IRO\\R1|IRE\\B1|HR", LineKind::Station}, {"|IRE\\B1", LineKind::Other},
      {"|IRO\\R1", LineKind::Other},            {"|HR \\1.5", LineKind::Other},
      {"", LineKind::Other},
  };
  for (const auto& c : kCases) EXPECT_EQ(Classify(Read(c.text)), c.kind) << c.text;
}

PointGps Station(const string& text) {
  PointGps r{};
  ParseStationLine(Read(text), r);
  return r;
}
PointGps Rover(const string& text) {
  PointGps r{};
  ParseRoverLine(Read(text), r);
  return r;
}

TEST(ParseStationLine, NameIsTheTextBeforeHrWithoutTrailingBlanks) {
  const struct { const char* text; const char* name; } kCases[] = {
      {"|IRE\\BASE 1   |HR \\1", "BASE 1"},
      {"|IRE\\ 0012|HR \\1", " 0012"},            // leading blanks and zeros stay
      {"|IRE\\    |HR \\1", ""},
      {"|IRE\\|HR \\1", ""},
      {"|IRE\\ABCDEFGHIJKLMNOPQRST  |HR", "ABCDEFGHIJKLMNO"},  // cut to 15 characters
      {"|HR \\1.5|IRE\\LATE", ""},                // "|HR" before the name: no name
  };
  for (const auto& c : kCases) EXPECT_STREQ(Station(c.text).name, c.name) << c.text;
}

TEST(ParseRoverLine, NameRunsToABlankWithoutLeadingZeros) {
  const struct { const char* text; const char* name; } kCases[] = {
      {"|IRO\\0012 |HR", "12"},  {"|IRO\\100 |HR", "100"}, {"|IRO\\000 |HR", ""},
      {"|IRO\\P7 extra|HR", "P7"}, {"|IRO\\1|HR", "1|HR"},   // the name runs on to a blank
      {"|IRO\\0000000ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"},
  };
  for (const auto& c : kCases) EXPECT_STREQ(Rover(c.text).name, c.name) << c.text;
}

TEST(ParseHeightXyz, ReadsTheFourValuesBetweenTheirMarkers) {
  const PointGps r = Rover(kRoverLine);
  EXPECT_EQ(r.antennaHeight, 1.5);
  EXPECT_EQ(r.x, 4397354.123);
  EXPECT_EQ(r.y, 690123.456);  // the leading blank is skipped
  EXPECT_EQ(r.z, 4556789.012);
  // A value longer than 19 bytes is read whole.
  EXPECT_EQ(Rover("|HR \\1|WGX\\ 000000000000000004397354.123456|WGY\\2|WGZ\\3|E").x, 4397354.123456);
}

TEST(ParseHeightXyz, ReadsAllFourOrNone) {
  const char* kIncomplete[] = {
      "|HR \\1.5|WGX\\1|WGY\\2|WGZ\\3",           // no "|E"
      "|HR \\1.5|WGX\\1|WGZ\\3|E",                // no "|WGY\"
      "|HR \\1.5|WGY\\2|WGX\\1|WGZ\\3|E",         // Y's end marker before X's start
      "|HR \\1.5|E|WGX\\1|WGY\\2|WGZ\\3|E",       // the first "|E" ends Z, and lies before it
      "|HR|WGX\\1|WGY\\2|WGZ\\3|E",               // the height starts after "|WGX\"
  };
  for (const char* text : kIncomplete) {
    double h = 7, x = 7, y = 7, z = 7;
    ParseHeightXyz(Read(text), h, x, y, z);
    EXPECT_TRUE(h == 7 && x == 7 && y == 7 && z == 7) << text;
  }
}

TEST(ParsePointCode, TakesTheRunEndingAtTheWindowBackToTwoBlanks) {
  const string marker = "|PDO\\1|CD \\";
  const struct { string window; string code; } kCases[] = {
      {string(29, ' ') + "PALO 1", "PALO 1"},
      {string(25, ' ') + "XY  PALO 1", "PALO 1"},
      {string(29, ' ') + "PALO 1 and more", "PALO 1"},
      {string(20, ' ') + "PALO", ""},              // the line ends before the window does
      {string(35, 'A'), "|CD \\" + string(35, 'A')},  // runs into the marker: 40 bytes
  };
  for (const auto& c : kCases) {
    PointGps r{};
    ParsePointCode(Read(marker + c.window), r);
    EXPECT_EQ(r.code, c.code) << '"' << c.window << '"';
  }
  PointGps untouched{};
  untouched.code[0] = 'K';
  ParsePointCode(Read("|CD|PDO\\1"), untouched);
  EXPECT_STREQ(untouched.code, "K");
}

TEST(ParsePointCode, AWindowPastTheLineBufferReadsAsZero) {
  PointGps r{};
  ParsePointCode(Read(string(990, 'x') + "|CD \\abcd"), r);
  EXPECT_STREQ(r.code, "");
}

// The code's rule written the plain way: back from the window's last byte, one byte at a
// time, as far as two blanks in a row, a zero byte, 40 bytes or the line's start. The line ends
// at its first zero byte: every byte past it reads as zero.
string ReferenceCode(const string& text, std::size_t marker) {
  const std::size_t last = marker + 39, end = std::min(text.size(), text.find('\0'));
  const auto byte = [&](std::size_t k) { return k < end ? text[k] : '\0'; };
  // A zero byte before the marker ends the line's text there: the marker is not found.
  if (text.find('\0') < marker || last >= kLineSize - 1 || byte(last) == '\0') return "";
  string code;
  for (std::size_t k = last + 1; k-- > 0 && code.size() < 40;) {
    if (byte(k) == '\0' || (byte(k) == ' ' && k > 0 && byte(k - 1) == ' ')) break;
    code.insert(code.begin(), byte(k));
  }
  return code;
}

// Windows of blanks, letters and zero bytes, with the marker at every offset from the line's
// start to past the buffer's end.
TEST(ParsePointCode, AgreesWithTheByteByByteRuleAnywhereInTheLine) {
  std::mt19937 random(35);
  const char kBytes[] = {' ', ' ', ' ', 'A', 'B', '\0'};
  for (std::size_t marker = 0; marker + 5 <= kLineSize - 1; ++marker) {
    for (int trial = 0; trial < 8; ++trial) {
      string text(kLineSize - 1, 'x');
      for (char& c : text) c = kBytes[random() % (trial < 4 ? 5 : 6)];
      text.replace(marker, 5, "|CD \\");
      text.resize(std::min<std::size_t>(text.size(), marker + 5 + random() % 60));
      PointGps r{};
      ParsePointCode(Read(text), r);
      ASSERT_EQ(r.code, ReferenceCode(text, marker)) << "marker at " << marker;
    }
  }
}

// A point is read when its four values are finite numbers and X, Y, Z are not all zero; the
// values are read all the same, as before, for whoever looks at them.
TEST(ParseRoverLine, TellsWhetherThePointCanBeRead) {
  const struct {
    const char* height;
    const char* x;
    const char* y;
    const char* z;
    bool readable;
  } kCases[] = {
      {" \\1.5", "1", "2", "3", true},       {" \\  1.5 m", " 1,5", "2", "3", true},
      {" \\1.5", "0", "0", "1e-300", true},  {" \\-2", "-1", "2", "3", true},
      {" \\abc", "1", "2", "3", false},      {" \\1.5", "nan", "2", "3", false},
      {" \\1.5", "1", "inf", "3", false},    {" \\1.5", "1", "2", "1e999", false},
      {" \\1e999", "1", "2", "3", false},    {" \\1.5", "0", "0.0", "-0", false},
      {" \\1.5", "", "2", "3", false},       {" \\1.5", "\t1", "2", "3", true},
      {" \\1.5", "-", "2", "3", false},      {" \\1.5", ".", "2", "3", false},
  };
  for (const auto& c : kCases) {
    const string text = string("|IRO\\R1|HR") + c.height + "|WGX\\" + c.x + "|WGY\\" + c.y + "|WGZ\\" + c.z + "|E";
    PointGps r{};
    EXPECT_EQ(ParseRoverLine(Read(text), r), c.readable) << text;
    PointGps s{};
    EXPECT_EQ(ParseStationLine(Read("|IRE\\S" + text.substr(7)), s), c.readable) << text;
  }
  // Without all five markers in order, nothing is read and the point is not either.
  PointGps r{};
  EXPECT_FALSE(ParseRoverLine(Read("|IRO\\R1|HR \\1.5|WGX\\1|WGY\\2|WGZ\\3"), r));
  EXPECT_EQ(r.x, 0.0);
}

// A value is a number where atof reads one: after any white space it skips, not blanks alone.
TEST(ParseRoverLine, ValuesLedByWhiteSpaceAreReadAsAtofReadsThem) {
  const char* const kLeads[] = {" ", "\t", "\v", "\f", "\r", " \t\v\f\r "};
  for (const char* lead : kLeads) {
    SCOPED_TRACE(testing::PrintToString(string(lead)));
    const string height = string(lead) + "1.75", x = string(lead) + "4448839.6315";
    const string text = "|IRO\\R1|HR \\" + height + "|WGX\\" + x + "|WGY\\" + x + "|WGZ\\" + x + "|E";
    PointGps r{};
    ASSERT_TRUE(ParseRoverLine(Read(text), r));
    EXPECT_EQ(r.antennaHeight, std::atof(height.c_str()));
    EXPECT_EQ(r.x, std::atof(x.c_str()));
    EXPECT_EQ(r.z, std::atof(x.c_str()));
  }
}

TEST(ParseRoverLine, ReadsCodeAndPdop) {
  const PointGps r = Rover(kRoverLine);
  EXPECT_STREQ(r.name, "12");
  EXPECT_STREQ(r.code, "PALO 1");
  EXPECT_EQ(r.pdop, 1.8);
  const struct { const char* text; double pdop; } kCases[] = {
      {"|IRO\\R|PDO\\2.5", 2.5},                      // up to the end of the line
      {"|IRO\\R|PDO\\   1.234567890123|", 1.234567890123},  // read whole, past 9 bytes
      {"|IRO\\R|HR", 0.0},
  };
  for (const auto& c : kCases) EXPECT_EQ(Rover(c.text).pdop, c.pdop) << c.text;
}

TEST(ParseStationLine, NeverReadsCodeOrPdop) {
  string line = kRoverLine;
  line.replace(0, 5, "|IRE\\");
  const PointGps r = Station(line);
  EXPECT_STREQ(r.name, "0012");
  EXPECT_EQ(r.x, 4397354.123);
  EXPECT_STREQ(r.code, "");
  EXPECT_EQ(r.pdop, 0.0);
}

}  // namespace

namespace {

// Every marker at every place near the end of a full line, where values, the code window
// and the stamp reach past the buffer: parsing reads nothing outside it (the sanitizers
// watch) and every name stays terminated within its field.
TEST(ExportLine, MarkersAtTheBufferEndAreParsedWithinIt) {
  const char* kMarkers[] = {"|IRE\\", "|IRO\\", "|HR", "|WGX\\", "|WGY\\", "|WGZ\\", "|E",
                            "DAS\\",  "|ORS\\", "|CD \\", "|PDO\\"};
  for (const char* marker : kMarkers)
    for (std::size_t tail = 0; tail < 48; ++tail) {
      std::string text = "|IRO\\ABCDEFGHIJKLMNOPQRSTUVWXYZ|IRE\\" + std::string(20, 'N') + "|HR \\1|WGX\\1|WGY\\2|WGZ\\3|E";
      text += std::string(kLineSize - 1 - text.size() - tail, ' ');
      text += std::string(marker) + std::string(tail, '7');
      const ExportLine line = Read(text);
      PointGps station{}, rover{};
      ParseStationLine(line, station);
      ParseRoverLine(line, rover);
      EXPECT_LT(std::strlen(station.name), sizeof station.name);
      EXPECT_LT(std::strlen(rover.name), sizeof rover.name);
      EXPECT_LT(std::strlen(rover.code), sizeof rover.code);
      // The report's spans stay within the buffer too.
      PointGps reported{};
      LineReport report;
      ReportRoverLine(line, reported, report);
      for (const Span s : {report.name, report.codeWindow, report.code, report.pdop.text, report.x.text})
        EXPECT_TRUE(s.begin <= s.end && s.end <= kLineSize);
    }
}

// ---------------------------------------------------------------------------------------------
// The reader's report: what it took from a line for each field, as the line holds it.

string Text(const ExportLine& line, Span span) { return string(line.text + span.begin, span.size()); }
string NumberText(const ExportLine& line, const LineReport::Value& v) {
  return string(line.text + v.text.begin, line.text + v.numberEnd);
}

// Reporting fills the record exactly as parsing does, whatever the line holds.
TEST(LineReport, FillsTheRecordAsParsingDoes) {
  const string kLines[] = {
      kRoverLine,
      "|IRE\\BASE NORD   |HR \\1.5|WGX\\1|WGY\\2|WGZ\\3|E|IRO\\0077 x|CD \\" + string(40, 'C') + "|PDO\\2",
      "|IRO\\000|HR 1e3|WGX\\- 1|WGY\\.|WGZ\\1,5|E|PDO\\buono",
      "|IRO\\ABCDEFGHIJKLMNOPQRS|HR \\|WGY\\1|WGX\\2|WGZ\\3|E|CD \\  short",
      "",
  };
  for (const string& text : kLines) {
    const ExportLine line = Read(text);
    PointGps parsed{}, reported{};
    LineReport report;
    ParseStationLine(line, parsed);
    ReportStationLine(line, reported, report);
    EXPECT_EQ(std::memcmp(&parsed, &reported, sizeof parsed), 0) << "station: " << text;
    parsed = reported = PointGps{};
    ParseRoverLine(line, parsed);
    ReportRoverLine(line, reported, report);
    EXPECT_EQ(std::memcmp(&parsed, &reported, sizeof parsed), 0) << "rover: " << text;
  }
}

TEST(LineReport, TellsTheBytesBehindEveryField) {
  const ExportLine line = Read(kRoverLine);
  PointGps r{};
  LineReport report;
  ReportRoverLine(line, r, report);
  EXPECT_EQ(Text(line, report.name), "12");  // leading zeros are not part of the name
  EXPECT_FALSE(report.NameCut());
  ASSERT_TRUE(report.valuesRead);
  EXPECT_EQ(Text(line, report.antennaHeight.text), "1.500");
  EXPECT_EQ(Text(line, report.y.text), " 690123.456");
  EXPECT_EQ(NumberText(line, report.y), " 690123.456");  // the number ends with its text
  EXPECT_EQ(Text(line, report.z.text), "4556789.012");
  EXPECT_EQ(Text(line, report.codeWindow), string(29, ' ') + "PALO 1");
  EXPECT_EQ(Text(line, report.code), "PALO 1");
  EXPECT_EQ(report.codeStop, LineReport::CodeStop::TwoBlanks);
  EXPECT_EQ(Text(line, report.pdop.text), "1.8");
}

TEST(LineReport, TellsWhereEachValueAndTheCodeEnded) {
  struct Case {
    const char* name;
    string line;
    string heightNumber;  // the part of the antenna height's text read as its number
    string codeWindow, code;
    LineReport::CodeStop stop;
  };
  const string window(35, 'C');
  const Case cases[] = {
      {"comma", "|IRO\\R|HR \\1,5|WGX\\1|WGY\\1|WGZ\\1|E|CD \\" + string(31, ' ') + "PALO", "1", string(31, ' ') + "PALO",
       "PALO", LineReport::CodeStop::TwoBlanks},
      // Without two blanks before it, the code runs back into the marker, up to what its field holds.
      {"no padding", "|IRO\\R|HR \\abc|WGX\\1|WGY\\1|WGZ\\1|E|CD \\" + window, "", window, "|CD \\" + window,
       LineReport::CodeStop::FieldFull},
      // A line that ends inside the window gives no code at all.
      {"cut window", "|IRO\\R|HR \\ -2e1x|WGX\\1|WGY\\1|WGZ\\1|E|CD \\  PALO", " -2e1", "  PALO", "",
       LineReport::CodeStop::LineEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ExportLine line = Read(c.line);
    PointGps r{};
    LineReport report;
    ReportRoverLine(line, r, report);
    ASSERT_TRUE(report.valuesRead);
    EXPECT_EQ(NumberText(line, report.antennaHeight), c.heightNumber);
    EXPECT_EQ(Text(line, report.codeWindow), c.codeWindow);
    EXPECT_EQ(report.codeStop, c.stop);
    EXPECT_EQ(Text(line, report.code), c.code);
  }
}

// A record is a name marker with a "|HR" after it; the next begins past that "|HR". The first
// is the one read, the others are reported, as a line of their own would name them.
TEST(LineReport, TellsTheRecordsAfterTheFirst) {
  const struct {
    const char* name;
    string text;
    std::vector<string> later;  // each as kind, offset and name
  } kCases[] = {
      {"carriage return between", "|IRO\\A |HR \\1|E\r|IRO\\0B |HR \\2", {"rover 16 B"}},
      {"no line end between", "|IRO\\A |HR \\1|E|IRO\\B |HR \\2", {"rover 15 B"}},
      {"a station after", "|IRO\\A |HR\r|IRE\\BASE 1   |HR", {"station 11 BASE 1"}},
      // C stands between B and its "|HR": part of B's record, as a rover name in a station line is.
      {"three, one name between", "|IRO\\A |HR|IRO\\B |IRO\\C |HR|IRE\\D|HR", {"rover 10 B", "station 27 D"}},
      {"a rover name before the station's", "|IRO\\R9 |IRE\\BOTH |HR", {}},
      {"a rover name after the station's fields", "|IRE\\S |HR \\1|PDO\\1|IRO\\R4|", {}},
      {"a \"|HR\" before the first name", "|HR|IRO\\A |HR", {}},
      {"the second past a zero byte", string("|IRO\\A |HR\0|IRO\\B |HR", 22), {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const ExportLine line = Read(c.text);
    PointGps r{};
    LineReport report;
    std::vector<string> later;
    const auto reported = [&](const LineReport& l) {
      std::vector<string> records;
      for (LineRecord record = l.secondRecord; record.Found(); record = NextRecord(line, record)) {
        records.push_back(string(record.kind == LineKind::Station ? "station " : "rover ") +
                          std::to_string(record.at) + " " + Text(line, record.name));
      }
      return records;
    };
    ReportRoverLine(line, r, report);
    EXPECT_EQ(reported(report), c.later);
    ReportStationLine(line, r, report);
    EXPECT_EQ(reported(report), c.later);
  }
}

// A station line's rover name is unread when it stands in the station's own record.
TEST(LineReport, TellsARoverNameOfTheStationsRecordOnly) {
  const struct {
    string text;
    const char* unread;  // null for none
  } kCases[] = {
      {"|IRO\\R9 |IRE\\S |HR \\1", "R9"},
      {"|IRE\\S |HR \\1|PDO\\1|IRO\\R4 |", "R4"},
      {"|IRE\\S |HR \\1\r|IRO\\R1 |HR \\2", nullptr},
      {"|IRE\\S |HR \\1", nullptr},
  };
  for (const auto& c : kCases) {
    const ExportLine line = Read(c.text);
    PointGps r{};
    LineReport report;
    ReportStationLine(line, r, report);
    ASSERT_EQ(report.unreadRoverName.has_value(), c.unread != nullptr) << c.text;
    if (c.unread) {
      EXPECT_EQ(Text(line, *report.unreadRoverName), c.unread) << c.text;
    }
  }
}

TEST(LineReport, TellsNamesAsTheLineHoldsThem) {
  const ExportLine line = Read("|IRE\\STAZIONE_NORD_1   |HR \\1|IRO\\00R7 x");
  PointGps r{};
  LineReport report;
  ReportStationLine(line, r, report);
  EXPECT_EQ(Text(line, report.name), "STAZIONE_NORD_1");
  EXPECT_FALSE(report.NameCut());
  ASSERT_TRUE(report.unreadRoverName);
  EXPECT_EQ(Text(line, *report.unreadRoverName), "R7");
  EXPECT_FALSE(report.valuesRead);  // no coordinates at all

  ReportStationLine(Read("|IRE\\STAZIONE_NORD_12 |HR"), r, report);
  EXPECT_EQ(report.name.size(), 16u);
  EXPECT_TRUE(report.NameCut());
}

}  // namespace
