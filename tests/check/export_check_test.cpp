// Tests of the export check: what it finds on each kind of line and on near misses that are
// fine, the length of a line as the file holds it, names across lines, and the file as a whole.
#include "export_check.hpp"

#include "name_table.hpp"
#include "observation_table.hpp"
#include "wgs84.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// Failures name the codes; gtest finds this by the enumeration's namespace, the global one.
void PrintTo(FindingCode code, std::ostream* out) { *out << CodeName(code); }

namespace {

using Codes = std::vector<FindingCode>;

// Lines the check finds nothing on; each case below changes one thing.
const std::string kRover =
    "|IRO\\R1        |HR \\1.800|WGX\\4364352.00|WGY\\ 850164.25|WGZ\\4557801.75|EHT\\  264.9524"
    "|DAS\\20240516|ORS\\07:52|CD \\                               PALO|PDO\\2.5|";
const std::string kStation =
    "|IRE\\STAZ      |HR \\1.500|WGX\\4364341.75|WGY\\ 850174.50|WGZ\\4557802.25|EHT\\  251.3720"
    "|DAS\\20240516|ORS\\07:38|CD \\                           STAZIONE|PDO\\1.4|";

// `line` with its first `from` replaced by `to`.
std::string With(std::string line, const std::string& from, const std::string& to) {
  const std::size_t at = line.find(from);
  if (at == std::string::npos) throw std::logic_error("no \"" + from + "\" in " + line);
  return line.replace(at, from.size(), to);
}

// What the check hands on, kept.
struct ExportCheck {
  std::vector<LineFindings> lines;
  CheckSummary summary;
};

ExportCheck Check(std::istream& in) {
  ExportCheck check;
  check.summary = CheckExport(in, [&](const LineFindings& l) { check.lines.push_back(l); });
  return check;
}

ExportCheck Check(const std::string& text) {
  std::istringstream in(text);
  return Check(in);
}

// The codes found on line `number`, in order.
Codes CodesOn(const ExportCheck& check, std::uint32_t number) {
  Codes codes;
  for (const LineFindings& l : check.lines) {
    if (l.line == number) {
      for (const Finding& f : l.findings) codes.push_back(f.code);
    }
  }
  return codes;
}

struct LineCase {
  const char* name;
  std::string line;
  Codes codes;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class OneLine : public testing::TestWithParam<LineCase> {};

TEST_P(OneLine, FindsWhatTheImportWouldGetWrong) {
  const ExportCheck check = Check(GetParam().line + "\n");
  EXPECT_EQ(CodesOn(check, 1), GetParam().codes);
  EXPECT_EQ(check.summary.lines, 1u);
}

using F = FindingCode;

const LineCase kLineCases[] = {
    {"CleanRover", kRover, {}},
    {"CleanStation", kStation, {}},
    {"CarriageReturnBeforeTheLineFeed", kRover + "\r", {}},
    // A station record never takes a code or a PDOP, so it needs neither.
    {"StationWithoutCodeOrPdop", With(With(kStation, "|CD \\", "|XX \\"), "|PDO\\", "|XXX\\"), {}},
    {"StationAndRoverMarkers", kStation + "IRO\\R4 |", {F::StationAndRover}},

    {"TitleLine", "CANTIERE NORD  ESPORTAZIONE ASCII", {F::NoMarkers}},
    {"EmptyLine", "", {F::NoMarkers}},
    {"RoverWithoutHr", With(kRover, "|HR \\1.800", ""), {F::NoHr}},
    {"StationWithoutHr", With(kStation, "|HR \\1.500", ""), {F::NoHr}},
    {"HrWithoutNameMarker", With(kRover, "|IRO\\R1        ", ""), {F::NoNameMarker}},

    {"StationNameOf15WithInnerBlank", With(kStation, "STAZ      ", "BASE NORD 12345   "), {}},
    {"StationNameOf16", With(kStation, "STAZ      ", "BASE_NORD_123456 "), {F::NameCut}},
    {"StationNameOnlyBlanks", With(kStation, "STAZ", "    "), {F::NameEmpty}},
    // The rover name is counted once its leading zeros are gone.
    {"RoverNameOf15AfterZeros", With(kRover, "R1 ", "0000ABCDEFGHIJKLMNO "), {}},
    {"RoverNameOf16AfterZeros", With(kRover, "R1 ", "0000ABCDEFGHIJKLMNOP "), {F::NameCut}},
    {"RoverNameAllZeros", With(kRover, "R1 ", "000 "), {F::NameEmpty}},

    {"NoE", With(kRover, "|EHT\\", "|XHT\\"), {F::CoordinatesMissing}},
    {"NoWgxNorWgz", With(With(kRover, "|WGX\\", "|AAA\\"), "|WGZ\\", "|CCC\\"), {F::CoordinatesMissing}},
    // The first "|E" stands before "|WGZ\": Z would end before it starts.
    {"EBeforeWgz", With(kRover, "|WGZ\\4557801.75|EHT\\  264.9524", "|EHT\\  264.9524|WGZ\\4557801.75"),
     {F::CoordinatesMissing}},

    // Values as the reader's atof-like conversion takes them.
    {"BlanksAroundANumber", With(kRover, "\\1.800|", "\\  1.800  |"), {}},
    {"Exponent", With(kRover, "\\1.800|", "\\18e-1|"), {}},
    {"SignAndPointFirst", With(kRover, "\\1.800|", "\\+.5|"), {}},
    {"PointLast", With(kRover, "\\1.800|", "\\2.|"), {}},
    {"DecimalComma", With(kRover, "\\1.800|", "\\1,800|"), {F::TextAfterNumber}},
    {"ExponentWithoutDigits", With(kRover, "\\1.800|", "\\1.8e|"), {F::TextAfterNumber}},
    {"Hexadecimal", With(kRover, "\\1.800|", "\\0x1A|"), {F::TextAfterNumber}},
    {"EmptyValue", With(kRover, "\\1.800|", "\\|"), {F::NotANumber}},
    {"PointAlone", With(kRover, "\\1.800|", "\\.|"), {F::NotANumber}},
    {"SignAlone", With(kRover, "\\1.800|", "\\-|"), {F::NotANumber}},
    {"Infinity", With(kRover, "\\1.800|", "\\inf|"), {F::NotANumber}},
    {"ZText", With(kRover, "4557801.75|", "4557801.75 m|"), {F::TextAfterNumber}},
    // A coordinate that holds no number, or no finite one, costs the whole point.
    {"XText", With(kRover, "4364352.00", "X"), {F::NotANumber}},
    {"ZInfinite", With(kRover, "4557801.75", "1e999"), {F::NotFinite}},
    {"HeightAndYNotNumbers", With(With(kRover, "\\1.800|", "\\nan|"), " 850164.25", "-inf"),
     {F::NotANumber, F::NotANumber}},
    // The white space that atof skips leads to the number, told when it is more than blanks.
    {"XAfterATab", With(kRover, "4364352.00", "\t4364352.00"), {F::UnusualWhiteSpace}},
    {"HeightAfterBlankAndTab", With(kRover, "\\1.800|", "\\ \t1.800|"), {F::UnusualWhiteSpace}},
    {"ZAfterAVerticalTab", With(kRover, "4557801.75", "\v4557801.75"), {F::UnusualWhiteSpace}},
    {"YAfterAFormFeed", With(kRover, " 850164.25", "\f850164.25"), {F::UnusualWhiteSpace}},
    {"PdopAfterACarriageReturn", With(kRover, "2.5|", "\r2.5|"), {F::UnusualWhiteSpace}},
    {"TabAfterTheNumber", With(kRover, "4364352.00", "4364352.00\t"), {}},
    {"PdopText", With(kRover, "2.5|", "buono|"), {F::NotANumber}},
    {"PdopWithTextAfter", With(kRover, "2.5|", "2.5 x|"), {F::TextAfterNumber}},
    // Without a bar after it, the PDOP text runs to the line's end.
    {"PdopAtTheLineEnd", With(kRover, "2.5|", "2.5"), {}},
    {"PdopNegative", With(kRover, "2.5|", "-2.5|"), {F::PdopUnlikely}},
    {"PdopOf99", With(kRover, "2.5|", "99|"), {}},
    {"PdopOver99", With(kRover, "2.5|", "99.5|"), {F::PdopUnlikely}},

    // The two bytes after "|HR" are skipped whatever they are: without the blank the height
    // loses its first digit.
    {"HrWithoutBlank", With(kRover, "|HR \\1.800", "|HR\\1.800"), {F::HrBytes}},
    {"AntennaHeightNegative", With(kRover, "\\1.800|", "\\-1.8|"), {F::AntennaHeightUnlikely}},
    {"AntennaHeightOf10", With(kRover, "\\1.800|", "\\10|"), {}},
    {"AntennaHeightOver10", With(kRover, "\\1.800|", "\\99999|"), {F::AntennaHeightUnlikely}},
    // A name not ended by a blank runs on into the next field's marker.
    {"RoverNameIntoHr", With(kRover, "R1        |HR", "0001|HR"), {F::NameHoldsBar}},

    {"ZeroCoordinates", With(With(With(kRover, "4364352.00", "0"), " 850164.25", "0.0"), "4557801.75", "-0"),
     {F::CoordinatesZero}},
    // The point scaled from the centre: 1.0014 lifts it about 8.9 km, 1.002 about 12.7 km.
    {"NineKilometresUp", With(With(With(kRover, "4364352.00", "4370462.09"), " 850164.25", " 851354.48"),
                              "4557801.75", "4564182.67"),
     {}},
    {"ThirteenKilometresUp", With(With(With(kRover, "4364352.00", "4373080.70"), " 850164.25", " 851864.58"),
                                  "4557801.75", "4566917.35"),
     {F::FarFromEllipsoid}},
    {"ThirteenKilometresDown", With(With(With(kRover, "4364352.00", "4355623.30"), " 850164.25", " 848463.92"),
                                    "4557801.75", "4548686.15"),
     {F::FarFromEllipsoid}},
    // Coordinates beyond any earthly height are far off too, however large.
    {"XOf1e300", With(kRover, "4364352.00", "1e300"), {F::FarFromEllipsoid}},

    {"NoDate", With(kRover, "DAS\\", "DAX\\"), {F::StampMissing}},
    {"NoTime", With(kRover, "|ORS\\", "|ORX\\"), {F::StampMissing}},
    {"NoStampAtAll", With(With(kRover, "DAS\\", "DAX\\"), "|ORS\\", "|ORX\\"), {F::StampMissing}},
    {"LeapDay", With(kRover, "20240516", "20240229"), {}},
    {"NoLeapDay", With(kRover, "20240516", "20230229"), {F::DateInvalid}},
    {"MonthZero", With(kRover, "20240516", "20240016"), {F::DateInvalid}},
    {"FirstDayOfTheRange", With(kRover, "20240516", "19800101"), {}},
    {"DayBeforeTheRange", With(kRover, "20240516", "19791231"), {F::DateOutOfRange}},
    {"LastDayOfTheRange", With(kRover, "20240516", "20991231"), {}},
    {"DayAfterTheRange", With(kRover, "20240516", "21000101"), {F::DateOutOfRange}},
    {"DateWithALetter", With(kRover, "20240516", "2024O516"), {F::DateNotDigits}},
    {"DateWithSeparators", With(kRover, "20240516", "2024-5-16"), {F::DateNotDigits}},
    {"DateCutByTheLineEnd", With(kRover, "|DAS\\20240516", "") + "DAS\\2024", {F::DateNotDigits}},
    // The reader takes a blank for the first digit of the hour or the minute, and any separator.
    {"TimeWithBlanks", With(kRover, "07:52", " 7: 2"), {}},
    {"TimeWithPoint", With(kRover, "07:52", "07.52"), {}},
    {"LastMinute", With(kRover, "07:52", "23:59"), {}},
    {"Minute60", With(kRover, "07:52", "07:60"), {F::TimeInvalid}},
    {"Hour24", With(kRover, "07:52", "24:00"), {F::TimeInvalid}},
    {"TimeWithALetter", With(kRover, "07:52", "07:5x"), {F::TimeNotDigits}},
    {"TimeOfOneMinuteDigit", With(kRover, "07:52", "07:5|"), {F::TimeNotDigits}},

    // The code is right-aligned in the 35 bytes after "|CD \", padded with two blanks or more.
    {"CodeWithInnerBlank", With(kRover, std::string(31, ' ') + "PALO", std::string(29, ' ') + "ABCD 1"), {}},
    {"CodeAfterAnotherWord", With(kRover, std::string(31, ' ') + "PALO", std::string(25, ' ') + "XY  ABCD 1"), {}},
    {"CodeOf33", With(kRover, std::string(31, ' ') + "PALO", "  " + std::string(33, 'C')), {}},
    {"NoCodeInTheWindow", With(kRover, std::string(31, ' ') + "PALO", std::string(35, ' ')), {}},
    {"CodeOf34", With(kRover, std::string(31, ' ') + "PALO", " " + std::string(34, 'C')), {F::CodeIntoMarker}},
    {"CodeOf35", With(kRover, std::string(31, ' ') + "PALO", std::string(35, 'C')), {F::CodeIntoMarker}},
    {"CodeFieldNarrowerThanTheWindow",
     With(kRover, std::string(31, ' ') + "PALO", "  PALO") + "NOTE\\RILIEVO DI PROVA|", {F::CodeIntoNextField}},
    {"LineEndsInTheCodeWindow", With(kRover, std::string(31, ' ') + "PALO|PDO\\2.5|", "PALO"),
     {F::CodeCutByLineEnd, F::PdopMissing}},
    // Blanks alone lose nothing when the line ends among them.
    {"LineEndsAmongBlanks", With(kRover, std::string(31, ' ') + "PALO|PDO\\2.5|", std::string(30, ' ')),
     {F::PdopMissing}},
    {"NoCode", With(kRover, "|CD \\", "|XX \\"), {F::CodeMissing}},
    // A code written from the window's left reads as no code at all.
    {"CodeLeftAligned", With(kRover, std::string(31, ' ') + "PALO", "PALO" + std::string(31, ' ')),
     {F::CodeNotRightAligned}},
    {"NoPdop", With(kRover, "|PDO\\", "|XXX\\"), {F::PdopMissing}},

    // The import's line ends at a zero byte: what stands after it is not read.
    {"ZeroByteAfterTheLastField", kRover + std::string("\0junk", 5), {F::ZeroByte}},
    {"ZeroByteInTheCode", With(kRover, "PALO", std::string("PA\0O", 4)),
     {F::ZeroByte, F::CodeCutByLineEnd, F::PdopMissing}},
    {"ZeroByteBeforeHr", With(kRover, "R1 ", std::string("R1\0", 3)), {F::ZeroByte, F::NoHr}},
};

INSTANTIATE_TEST_SUITE_P(Cases, OneLine, testing::ValuesIn(kLineCases),
                         [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// The height is told in kilometres with one decimal, in full: the largest doubles have 309 digits.
TEST(FarFromEllipsoid, TellsTheHeightInFullHoweverLarge) {
  const struct {
    const char *x, *y, *z;
    const char* leading;      // the height's first digits, in km
    std::size_t wholeDigits;  // and how many digits stand before its point
  } kCases[] = {
      {"4373080.70", " 851864.58", "4566917.35", "13.0", 2},
      {"1e300", " 850164.25", "4557801.75", "10000000000000000", 298},
      {"-1.7976931348623157e308", " 850164.25", "4557801.75", "17976931348623", 306},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.x);
    const ExportCheck check =
        Check(With(With(With(kRover, "4364352.00", c.x), " 850164.25", c.y), "4557801.75", c.z) + "\n");
    ASSERT_EQ(CodesOn(check, 1), Codes{F::FarFromEllipsoid});
    const std::string& message = check.lines[0].findings[0].message;
    const std::string prefix = "the point lies ";
    const std::size_t point = message.find('.', prefix.size());
    EXPECT_EQ(message.compare(0, prefix.size() + std::strlen(c.leading), prefix + c.leading), 0) << message;
    EXPECT_EQ(point - prefix.size(), c.wholeDigits) << message;
    EXPECT_EQ(message.substr(point + 2), " km above the WGS84 ellipsoid, more than 10 km off its surface");
  }
}

// A point is told far off exactly when its height along the normal exceeds 10 km, up or down, at
// every latitude: the ellipsoid's radius differs by 21 km from the equator to the poles, so that
// a point's distance from the centre alone says nothing.
TEST(FarFromEllipsoid, ExactlyBeyondTenKilometresAtEveryLatitude) {
  constexpr double kDegree = 3.14159265358979323846 / 180;
  const double kLatitudes[] = {0, 0.5, 30, 45, 60, 89.5, 90, -45, -90};
  const double kHeights[] = {9999.9, 10000.1, -9999.9, -10000.1, 12000, -12000, 5000, -5000};
  for (const double latitude : kLatitudes) {
    for (const double height : kHeights) {
      SCOPED_TRACE("latitude " + std::to_string(latitude) + ", height " + std::to_string(height));
      double xyz[3];
      GeodeticToXyz(11 * kDegree, latitude * kDegree, height, xyz[0], xyz[1], xyz[2]);
      std::string line = kRover;
      const char* kWritten[] = {"4364352.00", " 850164.25", "4557801.75"};
      for (int i = 0; i < 3; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%.4f", xyz[i]);
        line = With(line, kWritten[i], text);
      }
      const ExportCheck check = Check(line + "\n");
      EXPECT_EQ(CodesOn(check, 1), std::fabs(height) > 10000 ? Codes{F::FarFromEllipsoid} : Codes{});
    }
  }
}

// A number beyond the doubles is told as the infinity it is, never as the word "inf", which reads
// as a number of its own: a PDOP the export wrote as 1e999, two points of one name further apart
// than any double.
TEST(Messages, ANumberBeyondTheDoublesIsShownAsInfinity) {
  const ExportCheck pdop = Check(With(kRover, "|PDO\\2.5|", "|PDO\\1e999|") + "\n");
  ASSERT_EQ(CodesOn(pdop, 1), Codes{F::PdopUnlikely});
  EXPECT_EQ(pdop.lines[0].findings[0].message, "the PDOP \u221E lies outside 0 to 99");

  const ExportCheck apart = Check(With(kRover, "4364352.00", "1e308") + "\n" + With(kRover, "4364352.00", "-1e308") + "\n");
  ASSERT_EQ(CodesOn(apart, 2), (Codes{F::FarFromEllipsoid, F::DuplicateNameApart}));
  EXPECT_EQ(apart.lines[1].findings[1].message,
            "the name \"R1\" was read on line 1 already, \u221E km from this point: not one point, yet the import "
            "keeps that record and drops this one");
}

// Counts and columns are of characters as shown: valid UTF-8 a character a sequence, any other
// byte a character of its own. The quoted texts stay the export's bytes, for the output to show.
TEST(Messages, CountCharactersNotBytes) {
  const struct {
    const char* name;
    std::string line;
    std::string message;
  } kCases[] = {
      // "|IRO\" and two characters stand before each zero byte.
      {"zero byte after ASCII", With(kRover, "R1 ", std::string("R1\0", 3)),
       "a zero byte at column 8: the import ends the line there and reads nothing after it"},
      {"zero byte after UTF-8", With(kRover, "R1 ", std::string("ÉÉ\0", 5)),
       "a zero byte at column 8: the import ends the line there and reads nothing after it"},
      {"zero byte after Latin-1", With(kRover, "R1 ", std::string("\xC9\xC9\0", 3)),
       "a zero byte at column 8: the import ends the line there and reads nothing after it"},
      {"three zero bytes", std::string("\0|IRO\\R1\0\0", 10),
       "a zero byte at column 1, the first of 3 on the line: the import ends the line there and reads nothing "
       "after it"},
      {"name cut in ASCII", With(kRover, "R1 ", "ABCDEFGHIJKLMNOPQ "),
       "the rover name \"ABCDEFGHIJKLMNOPQ\" has 17 characters: the import keeps the first 15, "
       "\"ABCDEFGHIJKLMNO\""},
      {"name cut in Latin-1", With(kRover, "R1 ", std::string(16, '\xC9') + " "),
       "the rover name \"" + std::string(16, '\xC9') + "\" has 16 characters: the import keeps the first 15, \"" +
           std::string(15, '\xC9') + "\""},
      // Fifteen bytes hold seven of these characters and the first byte of the eighth.
      {"name cut in UTF-8", With(kRover, "R1 ", "ÀÈÌÒÙÀÈÌÒÙÀÈ "),
       "the rover name \"ÀÈÌÒÙÀÈÌÒÙÀÈ\" has 12 characters in 24 bytes: the import keeps the first 15 bytes, "
       "\"ÀÈÌÒÙÀÈ\xC3\""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const ExportCheck check = Check(c.line + "\n");
    ASSERT_FALSE(check.lines.empty());
    EXPECT_EQ(check.lines[0].findings[0].message, c.message);
  }
}

// ---------------------------------------------------------------------------------------------
// A line's length as the file holds it: the reader keeps 999 characters and drops a carriage
// return before the line feed, which is no loss.

TEST(LineLength, MoreThan999CharactersAreTooLongWhateverEndsTheLine) {
  struct Case {
    std::size_t characters;
    const char* end;
    bool tooLong;
  };
  const Case cases[] = {
      {999, "\n", false}, {999, "\r\n", false}, {999, "", false},
      {1000, "\n", true}, {1000, "\r\n", true}, {1000, "", true}, {5000, "\n", true},
      // The rest is read a buffer at a time: a carriage return at either side of a buffer's end.
      {999 + 4094, "\r\n", true}, {999 + 4095, "\r\n", true}, {999 + 4096, "\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.characters) + " characters, then " + testing::PrintToString(std::string(c.end)));
    const std::string line = kRover + std::string(c.characters - kRover.size(), 'x');
    const ExportCheck check = Check(line + c.end);
    EXPECT_EQ(CodesOn(check, 1), c.tooLong ? Codes{F::LineTooLong} : Codes{});
    if (c.tooLong) {
      EXPECT_NE(check.lines[0].findings[0].message.find(std::to_string(c.characters) + " bytes"),
                std::string::npos);
    }
  }
}

TEST(LineLength, TheLineAfterATooLongOneKeepsItsNumber) {
  const ExportCheck check = Check(std::string(2500, 'x') + "\n" + kRover + "\nTITLE\n");
  EXPECT_EQ(check.summary.lines, 3u);
  EXPECT_EQ(CodesOn(check, 1), (Codes{F::NoMarkers, F::LineTooLong}));
  EXPECT_EQ(CodesOn(check, 2), Codes{});
  EXPECT_EQ(CodesOn(check, 3), Codes{F::NoMarkers});
}

// ---------------------------------------------------------------------------------------------
// Records on one line: the import reads a line as one record, so a record after the first on a
// line, put there by a carriage return alone or a lost line feed, is lost unless told.

std::string RoverNamed(const std::string& name) { return With(kRover, "R1 ", name + " "); }
std::string StationNamed(const std::string& name) { return With(kStation, "STAZ ", name + " "); }

struct RecordsCase {
  const char* name;
  std::string text;
  Codes codes;                    // on line 1
  std::vector<std::string> told;  // the start of each records-on-one-line message
  // The record's values are read under the line's first name, which has none of its own.
  bool valuesToFirst = false;
};

TEST(Records, EveryRecordAfterALinesFirstIsToldWithItsColumn) {
  const std::string r2 = RoverNamed("R2"), r3 = RoverNamed("R3");
  const std::size_t next = kRover.size() + 2;  // the column after a rover line and one byte
  const RecordsCase cases[] = {
      {"rover, carriage return, rover", kRover + "\r" + r2, {F::RecordsOnOneLine},
       {"the rover \"R2\" at column " + std::to_string(next) + " is a further record on this line, after a "
        "carriage return alone"}},
      {"rover, rover, no line end at all", kRover + r2, {F::RecordsOnOneLine},
       {"the rover \"R2\" at column " + std::to_string(next - 1) + " is a further record on this line, with no "
        "line feed before it"}},
      {"three rovers", kRover + "\r" + r2 + "\r" + r3, {F::RecordsOnOneLine, F::RecordsOnOneLine},
       {"the rover \"R2\" at column " + std::to_string(next), "the rover \"R3\" at column " +
        std::to_string(2 * next - 1)}},
      {"station, carriage return, rover", kStation + "\r" + kRover, {F::RecordsOnOneLine},
       {"the rover \"R1\" at column " + std::to_string(kStation.size() + 2)}},
      // Read as a station line: the name the station marker holds, the values after the first "|HR".
      {"rover, carriage return, station", kRover + "\r" + kStation,
       {F::RecordsOnOneLine, F::StationAndRover, F::NameEmpty}, {"the station \"STAZ\" at column " +
        std::to_string(next)}},
      {"a point that cannot be read, then a rover", With(kRover, "|WGY\\", "|XXX\\") + "\r" + r2,
       {F::CoordinatesMissing, F::RecordsOnOneLine}, {"the rover \"R2\""}},
      // A station line holding a rover's name, before or after its fields, is one record.
      {"rover name before the station's", "|IRO\\R9 " + kStation, {F::StationAndRover}, {}},
      {"rover name after the station's fields", kStation + "IRO\\R4 |", {F::StationAndRover}, {}},
      // Without a "|HR" after it a name marker begins no record.
      {"a title after the record", kRover + "\rTITLE", {}, {}},
      {"a name without fields after the record", kRover + "\r|IRO\\R2 ", {}, {}},
      // A rover line that lost its fields before the next line: its name takes that line's values.
      {"a name without fields, carriage return, rover", "|IRO\\R1 \r" + r2, {F::RecordsOnOneLine},
       {"the rover \"R2\" at column 10 is a further record on this line, after a carriage return alone, which "
        "ends no line: the import gives its antenna height and coordinates to the line's first name, \"R1\""},
       true},
      {"a name without fields, rover", "|IRO\\R1 " + r2, {F::RecordsOnOneLine},
       {"the rover \"R2\" at column 9 is a further record on this line, with no line feed"}, true},
  };
  for (const RecordsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A point after it: the file is not one line, nor without a point.
    const ExportCheck check = Check(c.text + "\n" + StationNamed("BASE") + "\n");
    EXPECT_EQ(CodesOn(check, 1), c.codes);
    std::vector<std::string> told;
    for (const LineFindings& l : check.lines) {
      for (const Finding& f : l.findings) {
        if (f.code == F::RecordsOnOneLine) told.push_back(f.message);
      }
    }
    ASSERT_EQ(told.size(), c.told.size());
    for (std::size_t i = 0; i < told.size(); ++i) {
      EXPECT_EQ(told[i].substr(0, c.told[i].size()), c.told[i]);
      EXPECT_TRUE(told[i].ends_with(c.valuesToFirst ? "and passes this name over"
                                                     : ": the import reads only a line's first record and passes "
                                                       "this one over"));
    }
    EXPECT_EQ(check.summary.warnings, c.codes.size());
  }
}

// A file whose lines end with a carriage return alone is one line to the import: told once, for
// the file, in place of a long line holding several records.
TEST(File, LinesEndingWithACarriageReturnAloneAreToldOnce) {
  std::string many;  // more than 999 bytes
  for (int i = 1; i <= 8; ++i) many += RoverNamed("R" + std::to_string(i)) + "\r";
  const struct {
    const char* name;
    std::string text;
    Codes line1, file;
  } kCases[] = {
      {"a station and two rovers", kStation + "\r" + kRover + "\r" + RoverNamed("R2") + "\r", {}, {F::LinesEndWithCr}},
      {"without a last carriage return", kStation + "\r" + kRover, {}, {F::LinesEndWithCr}},
      {"over 999 bytes", kStation + "\r" + many, {}, {F::LinesEndWithCr}},
      {"a title first", "TITLE\r" + kStation + "\r" + kRover + "\r", {}, {F::LinesEndWithCr}},
      {"a line feed at the very end", kStation + "\r" + kRover + "\r\n", {}, {F::LinesEndWithCr}},
      // Records that cannot be read are still lost records.
      {"a first point that cannot be read", With(kStation, "|WGY\\", "|XXX\\") + "\r" + kRover + "\r",
       {F::CoordinatesMissing}, {F::LinesEndWithCr, F::NoPoints}},
      // Nothing follows a carriage return in a value: one line of one record.
      {"a carriage return in a value", With(kRover, "2.5|", "\r2.5|") + "\n", {F::UnusualWhiteSpace}, {}},
      {"titles alone", "TITLE\rSUBTITLE\r", {F::NoMarkers}, {F::NoPoints}},
      // A line feed anywhere: each line is judged as a line.
      {"mixed line ends", kStation + "\n" + kRover + "\r" + RoverNamed("R2") + "\n", {}, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const ExportCheck check = Check(c.text);
    EXPECT_EQ(CodesOn(check, 1), c.line1);
    EXPECT_EQ(CodesOn(check, 0), c.file);
    if (!c.file.empty() && c.file.front() == F::LinesEndWithCr) {
      EXPECT_EQ(check.summary.lines, 1u);
      EXPECT_EQ(check.lines.back().line, 0u);
      EXPECT_EQ(check.lines.back().findings.front().message,
                "the lines end with a carriage return alone, which ends no line for the import: it reads the whole "
                "file as one line, and no point after the first; save the export with line feeds (LF or CR LF)");
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Names across lines: the import keeps the first record of a name, and tells names apart as
// lstrcmpA does (name_key.hpp): by their bytes, letter case included, but on Windows by the
// user's locale.

struct Refers {
  std::uint32_t line;
  FindingCode code;
  std::uint32_t otherLine;
  bool operator==(const Refers&) const = default;
};

void PrintTo(const Refers& r, std::ostream* out) {
  *out << "line " << r.line << " " << CodeName(r.code) << " -> line " << r.otherLine;
}

std::vector<Refers> NameFindings(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  std::vector<Refers> found;
  for (const LineFindings& l : Check(text).lines) {
    for (const Finding& f : l.findings) found.push_back({l.line, f.code, f.otherLine});
  }
  return found;
}

TEST(Names, ALaterRecordOfTheSameNameIsDroppedInFavourOfTheFirst) {
  EXPECT_EQ(NameFindings({RoverNamed("R1"), RoverNamed("R2"), RoverNamed("R1"), RoverNamed("R1")}),
            (std::vector<Refers>{{3, F::DuplicateName, 1}, {4, F::DuplicateName, 1}}));
  // A station and a rover of one name are one point; leading zeros go from rover names only.
  EXPECT_EQ(NameFindings({StationNamed("P5"), RoverNamed("0P5")}),
            (std::vector<Refers>{{2, F::DuplicateNameApart, 1}}));
  EXPECT_EQ(NameFindings({StationNamed("0012"), RoverNamed("0012")}), std::vector<Refers>{});
}

// How far the dropped point lies from the one kept tells a repeated shot from another point: more
// than half a metre apart, the name was given to two points.
TEST(Names, ARepeatedNameSaysHowFarApartItsTwoPointsLie) {
  constexpr const char* kOnePoint = "";
  constexpr const char* kTwoPoints = "not one point, yet ";
  const struct {
    const char* x;  // the repeat's X, the first's being 4364352.00
    const char* distance;
    FindingCode code;
    const char* points;
  } kCases[] = {
      {"4364352.00", "0.0 mm", F::DuplicateName, kOnePoint},
      {"4364352.004", "4.0 mm", F::DuplicateName, kOnePoint},
      {"4364352.021", "2.1 cm", F::DuplicateName, kOnePoint},
      {"4364352.50", "50.0 cm", F::DuplicateName, kOnePoint},
      {"4364352.51", "51.0 cm", F::DuplicateNameApart, kTwoPoints},
      {"4364355.00", "3.00 m", F::DuplicateNameApart, kTwoPoints},
      {"4366852.00", "2.500 km", F::DuplicateNameApart, kTwoPoints},
  };
  for (const auto& c : kCases) {
    const ExportCheck check = Check(kRover + "\n" + With(kRover, "4364352.00", c.x) + "\n");
    ASSERT_EQ(CodesOn(check, 2), Codes{c.code}) << c.x;
    EXPECT_EQ(check.lines[0].findings[0].message, std::string("the name \"R1\" was read on line 1 already, ") +
                                                      c.distance + " from this point: " + c.points +
                                                      "the import keeps that record and drops this one");
  }
}

// A name is shown as the file writes it, the zeros before a rover's name with it, and as the
// import reads it where the two differ.
TEST(Names, ARepeatedNameIsShownAsTheFileWritesIt) {
  const struct {
    const char* first;
    const char* repeat;
    const char* message;
  } kCases[] = {
      {"007", "0007", "the name \"0007\" on line 2 is read as \"7\" like \"007\" on line 1, 0.0 mm from this point"},
      {"7", "007", "the name \"007\" on line 2 is read as \"7\" like \"7\" on line 1, 0.0 mm from this point"},
      {"007", "007", "the name \"007\" was read on line 1 already, 0.0 mm from this point"},
      {"000", "0", "the name \"0\" on line 2 is read as \"\" like \"000\" on line 1, 0.0 mm from this point"},
  };
  for (const auto& c : kCases) {
    const ExportCheck check = Check(RoverNamed(c.first) + "\n" + RoverNamed(c.repeat) + "\n");
    ASSERT_EQ(CodesOn(check, 2).back(), F::DuplicateName) << c.repeat;
    EXPECT_EQ(check.lines.back().findings.back().message,
              std::string(c.message) + ": the import keeps that record and drops this one");
  }
}

TEST(Names, NamesDifferingOnlyInCaseAreToldAgainstTheFirstOfThem) {
  EXPECT_EQ(NameFindings({StationNamed("staz"), RoverNamed("A1"), RoverNamed("STAZ"), RoverNamed("a1"),
                          RoverNamed("Staz"), RoverNamed("a1")}),
            (std::vector<Refers>{{3, F::CaseOnlyDifference, 1},
                                 {4, F::CaseOnlyDifference, 2},
                                 {5, F::CaseOnlyDifference, 1},
                                 {6, F::DuplicateName, 4}}));
  // Only letters have a case.
  EXPECT_EQ(NameFindings({RoverNamed("P-1"), RoverNamed("P_1")}), std::vector<Refers>{});
}

// The check's count of names kept and the repeats it tells are the import's own, whatever the
// platform finds the same name: on Windows a soft hyphen or an accent may make no difference.
TEST(Names, TheNamesKeptAreThoseTheImportsTableKeeps) {
  const std::vector<std::string> names = {"AB",   "A\xAD" "B", "ab",   "A\xAD\xAD" "B", "co\xF6p", "CO\xD6P",
                                          "\xE6r", "aer",      "\xC6R", "\xE9t",        "et",       "e\x01t",
                                          "A\x85", "AB",       "P-1",  "P_1",           "\xAD" "AB"};
  std::string text;
  ObservationTable table;
  TComboBoxData list;
  std::vector<std::uint32_t> firstLine;  // of each name the table keeps
  std::vector<Refers> repeats;           // as the table finds them
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto line = static_cast<std::uint32_t>(i + 1);
    text += RoverNamed(names[i]) + "\n";
    PointGps record{};
    names[i].copy(record.name, sizeof record.name - 1);
    if (const PointGps* kept = FindPoint(table, record.name)) {
      repeats.push_back({line, F::DuplicateName, firstLine[static_cast<std::size_t>(kept - &table[0])]});
    } else {
      AddPointIfNew(record, table, list);
      firstLine.push_back(line);
    }
  }
  const ExportCheck check = Check(text);
  EXPECT_EQ(check.summary.rovers - check.summary.droppedRepeats, table.Count());
  std::vector<Refers> told;
  for (const LineFindings& l : check.lines) {
    for (const Finding& f : l.findings) {
      if (f.code == F::DuplicateName) told.push_back({l.line, f.code, f.otherLine});
    }
  }
  EXPECT_EQ(told, repeats);
}

// A rover at the station's very coordinates, or one further off than a baseline is trusted, is
// told against the station line nearest above it, the point the import keeps under its name.
TEST(Baselines, ARoverAtTheStationOrFarFromItIsTold) {
  const std::string atStation = With(With(With(kRover, "4364352.00", "4364341.75"), " 850164.25", " 850174.50"),
                                     "4557801.75", "4557802.25");
  const std::string elsewhere = With(kStation, "4364341.75", "4364441.75");
  const struct {
    const char* name;
    std::vector<std::string> lines;
    double longest;  // metres
    std::vector<Refers> found;
  } kCases[] = {
      {"at the station", {kStation, atStation}, 30000, {{2, F::AtTheStation, 1}}},
      {"0.9 mm off", {kStation, With(atStation, "4364341.75", "4364341.7509")}, 30000, {{2, F::AtTheStation, 1}}},
      {"1.1 mm off", {kStation, With(atStation, "4364341.75", "4364341.7511")}, 30000, {}},
      {"no station line above", {atStation, kStation}, 30000, {}},
      {"measured from the nearest station line above",
       {kStation, StationNamed("S2") + " ", With(elsewhere, "STAZ ", "S3 "), atStation,
        With(With(atStation, "R1 ", "R2 "), "4364341.75", "4364441.75")},
       30000,
       {{5, F::AtTheStation, 3}}},
      {"a station line of a name read before is that name's first point",
       {kStation, With(elsewhere, "STAZ", "STAZ"), atStation},
       30000,
       {{2, F::DuplicateNameApart, 1}, {3, F::AtTheStation, 1}}},
      {"a rover the import drops has no baseline", {kStation, With(atStation, "R1 ", "STAZ ")}, 30000,
       {{2, F::DuplicateName, 1}}},
      {"longer than the longest", {kStation, kRover}, 14, {{2, F::LongBaseline, 1}}},
      {"as long as the longest", {kStation, kRover}, 15, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string text;
    for (const std::string& line : c.lines) text += line + "\n";
    std::istringstream in(text);
    std::vector<Refers> found;
    CheckExport(
        in,
        [&](const LineFindings& l) {
          for (const Finding& f : l.findings) found.push_back({l.line, f.code, f.otherLine});
        },
        CheckLimits{c.longest});
    EXPECT_EQ(found, c.found);
  }
}

TEST(Baselines, TheMessagesSayHowFar) {
  const std::string atStation = With(With(With(kRover, "4364352.00", "4364341.7504"), " 850164.25", " 850174.50"),
                                     "4557801.75", "4557802.25");
  const ExportCheck at = Check(kStation + "\n" + atStation + "\n");
  ASSERT_EQ(CodesOn(at, 2), Codes{F::AtTheStation});
  EXPECT_EQ(at.lines[0].findings[0].message,
            "the rover lies 0.4 mm from the station \"STAZ\" on line 1, within 1 mm: a baseline of no length, as "
            "where the station's coordinates were stored for the rover");
  std::istringstream in(kStation + "\n" + kRover + "\n");
  std::string message;
  CheckExport(in, [&](const LineFindings& l) { message = l.findings.at(0).message; }, CheckLimits{12.5});
  EXPECT_EQ(message, "the baseline from the station \"STAZ\" on line 1 is 0.015 km long, longer than 0.0125 km");
}

TEST(Names, ALineThatIsPassedOverGivesNoName) {
  EXPECT_EQ(NameFindings({With(RoverNamed("R1"), "|HR", "|XX"), RoverNamed("R1")}),
            (std::vector<Refers>{{1, F::NoHr, 0}}));
}

TEST(Names, FindingsOfOneLineStayTogetherInFileOrder) {
  const ExportCheck check = Check(kRover + "\n" + With(kRover, "2.5|", "x|") + "\n" + kRover + "\n");
  ASSERT_EQ(check.lines.size(), 2u);
  EXPECT_EQ(check.lines[0].line, 2u);
  EXPECT_EQ(CodesOn(check, 2), (Codes{F::NotANumber, F::DuplicateName}));
  EXPECT_EQ(check.lines[0].kind, LineKind::Rover);
  EXPECT_EQ(CodesOn(check, 3), Codes{F::DuplicateName});
}

// ---------------------------------------------------------------------------------------------
// Lines and the summary.

TEST(Summary, CountsEachKindAndOnlyWarnings) {
  struct Case {
    const char* name;
    std::string text;
    CheckSummary summary;  // lines, stations, rovers, passed over, dropped repeats, warnings
  };
  const Case cases[] = {
      // A file without a point is one warning.
      {"empty file", "", {0, 0, 0, 0, 0, 1}},
      {"one empty line", "\n", {1, 0, 0, 1, 0, 1}},
      {"a final line feed adds no line", kStation + "\n" + kRover + "\n", {2, 1, 1, 0, 0, 0}},
      {"a last line without line feed counts", kStation + "\n" + kRover, {2, 1, 1, 0, 0, 0}},
      {"titles are only noted", "TITLE\n" + kStation + "\n\n" + kRover + "\r\n", {4, 1, 1, 2, 0, 0}},
      {"a lost point is a warning", With(kRover, "|HR", "|XX") + "\n" + kRover + "\n" + kRover + "\n",
       {3, 0, 2, 1, 1, 2}},
      {"duplicates and names differing in case",
       StationNamed("staz") + "\n" + RoverNamed("A1") + "\n" + RoverNamed("STAZ") + "\n" + RoverNamed("a1") + "\n" +
           RoverNamed("Staz") + "\n" + RoverNamed("a1") + "\n" + RoverNamed("A1") + "\n",
       {7, 1, 6, 0, 2, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CheckSummary s = Check(c.text).summary;
    EXPECT_EQ(s.lines, c.summary.lines);
    EXPECT_EQ(s.stations, c.summary.stations);
    EXPECT_EQ(s.rovers, c.summary.rovers);
    EXPECT_EQ(s.passedOver, c.summary.passedOver);
    EXPECT_EQ(s.droppedRepeats, c.summary.droppedRepeats);
    EXPECT_EQ(s.warnings, c.summary.warnings);
  }
}

// Gives `text`, then fails as a disk does, by the exception a file buffer throws.
class FailingBuffer : public std::streambuf {
public:
  explicit FailingBuffer(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

protected:
  int_type underflow() override { throw std::ios_base::failure("read error"); }

private:
  std::string text_;
};

// The findings of each line are handed on as the line is judged: those of the lines read before
// an error are out, and the file, read in part, is not judged as a whole.
TEST(Summary, AReadErrorStopsTheCheckAndMarksTheStream) {
  FailingBuffer buffer("TITLE\n" + With(kRover, "|HR", "|XX") + "\n" + kRover);
  std::istream input(&buffer);
  const ExportCheck check = Check(input);
  EXPECT_TRUE(input.bad());
  ASSERT_EQ(check.lines.size(), 2u);
  EXPECT_EQ(CodesOn(check, 1), Codes{F::NoMarkers});
  EXPECT_EQ(CodesOn(check, 2), Codes{F::NoHr});
}

// The file as a whole: without a station or a rover point an import reads nothing, which the
// check tells last, for the file rather than for a line.
TEST(File, AFileWithoutAPointIsAWarning) {
  const struct {
    const char* name;
    std::string text;
    bool noPoint;
  } kCases[] = {
      {"empty", "", true},
      {"titles only", "TITLE\n\nroot:x:0:0:root:/root:/bin/bash\n", true},
      {"points that cannot be read", With(kRover, "|HR", "|XX") + "\n" + With(kStation, "1.500", "x") + "\n", true},
      {"a station", kStation + "\n", false},
      {"a rover after titles", "TITLE\n\n" + kRover + "\n", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const ExportCheck check = Check(c.text);
    const bool told = !check.lines.empty() && check.lines.back().line == 0;
    ASSERT_EQ(told, c.noPoint);
    if (told) {
      EXPECT_EQ(CodesOn(check, 0), Codes{F::NoPoints});
    }
  }
}

// The table the check remembers names with, against the standard library's maps, over enough
// names to grow it many times: names that share long prefixes, differ only in the last of the 15
// bytes kept, only past them, or only in letter case, and the empty name. A name keeps its
// first record, and a new name meets the earliest name that differs from it in case only.
TEST(FirstFindings, KeepsTheFirstInFileOrderAndCountsTheRest) {
  FirstFindings first;
  // Three findings a line: the line that holds the limit is kept in part, and nothing after it.
  const std::uint32_t lines = 400;
  for (std::uint32_t line = 1; line <= lines; ++line) {
    first.Take({line, LineKind::Rover, {{FindingCode::NameCut, "cut", 0}, {FindingCode::PdopMissing, "no PDOP", 0},
                                        {FindingCode::CodeMissing, "no code", 0}}});
  }
  first.Take({0, LineKind::Other, {{FindingCode::NoPoints, "no point", 0}}});
  EXPECT_EQ(first.kept, FirstFindings::kKept);
  EXPECT_EQ(first.kept + first.more, 3 * lines + 1);
  ASSERT_EQ(first.lines.size(), (FirstFindings::kKept + 2) / 3);
  EXPECT_EQ(first.lines.front().line, 1u);
  EXPECT_EQ(first.lines.back().line, first.lines.size());
  EXPECT_EQ(first.lines.back().findings.size(), FirstFindings::kKept % 3);
  EXPECT_EQ(first.lines.back().findings.front().code, FindingCode::NameCut);
}

TEST(NameTable, AgreesWithStandardMaps) {
  NameTable table;
  std::map<std::string, std::uint32_t> first, firstFolded;
  std::mt19937 random(7);
  for (std::uint32_t line = 1; line <= 200000; ++line) {
    char name[32] = {};
    const int length = std::snprintf(name, sizeof name, "%s%u", line % 3 ? "p" : "Punto-Lungo-",
                                     static_cast<unsigned>(random() % 150000));
    if (random() % 2) name[0] = 'P';
    if (line % 1000 == 0) name[0] = '\0';
    const std::string kept(name, std::min<std::size_t>(std::strlen(name), 15));
    std::string folded = kept;
    for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    const NameTable::Found found = table.Insert(name, {line, 0, 0, 0, 0});
    SCOPED_TRACE(std::string(name) + " of length " + std::to_string(length));
    const auto [same, added] = first.emplace(kept, line);
    ASSERT_EQ(found.same != nullptr, !added);
    if (found.same) {
      ASSERT_EQ(found.same->first.line, same->second);
      ASSERT_EQ(found.same->name, kept);
      continue;
    }
    const auto [lookAlike, newFolded] = firstFolded.emplace(folded, line);
    ASSERT_EQ(found.lookAlike != nullptr, !newFolded);
    if (found.lookAlike) {
      ASSERT_EQ(found.lookAlike->first.line, lookAlike->second);
    }
  }
}

}  // namespace
