// libFuzzer target for export lines: arbitrary bytes read by ReadLine, classified, parsed as a
// station and as a rover line, stamped into a time range, checked against the reader's promises.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "date_time.hpp"
#include "export_line.hpp"
#include "point_gps.hpp"
#include "phase_centre.hpp"
#include "require.hpp"

namespace {

struct MarkerText {
  Marker marker;
  const char* text;
};
constexpr MarkerText kMarkers[] = {
    {Marker::Ire, "|IRE\\"}, {Marker::Iro, "|IRO\\"}, {Marker::Hr, "|HR"},   {Marker::Wgx, "|WGX\\"},
    {Marker::Wgy, "|WGY\\"}, {Marker::Wgz, "|WGZ\\"}, {Marker::E, "|E"},     {Marker::Das, "DAS\\"},
    {Marker::Ors, "|ORS\\"}, {Marker::Cd, "|CD \\"},  {Marker::Pdo, "|PDO\\"},
};
static_assert(std::size(kMarkers) == kMarkerCount);

constexpr std::size_t kNameMax = sizeof(PointGps::name) - 1;
constexpr std::size_t kCodeWindowLast = 39;  // the code ends 35 bytes after "|CD \"

template <std::size_t N>
bool Terminated(const char (&field)[N]) {
  return std::memchr(field, '\0', N) != nullptr;
}
template <std::size_t N>
bool Empty(const char (&field)[N]) {
  for (char c : field)
    if (c != '\0') return false;
  return true;
}
bool SameBytes(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

// What ReadLine keeps of one line of the input (the bytes before its line feed, or all that
// is left for the last line): the first 999 bytes of a longer line, else the line without a
// carriage return at its end.
std::string_view ExpectedText(std::string_view line) {
  if (line.size() > kLineSize - 1) return line.substr(0, kLineSize - 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Each marker's offset is that of its first occurrence, as a substring search finds it in
// the line's text up to its first zero byte.
void CheckMarkers(const ExportLine& line) {
  const std::size_t length = std::strlen(line.text);
  for (const MarkerText& m : kMarkers) {
    const char* found = std::strstr(line.text, m.text);
    if (found == nullptr) {
      REQUIRE(!line.Has(m.marker));
      continue;
    }
    REQUIRE(line.Has(m.marker));
    REQUIRE(line.At(m.marker) == static_cast<std::size_t>(found - line.text));
    REQUIRE(line.At(m.marker) + std::strlen(m.text) <= length);
  }
  const bool hr = line.Has(Marker::Hr);
  const LineKind expected = hr && line.Has(Marker::Ire)   ? LineKind::Station
                            : hr && line.Has(Marker::Iro) ? LineKind::Rover
                                                          : LineKind::Other;
  REQUIRE(Classify(line) == expected);
}

// Every text of a record ends within its width; the fields no line fills stay empty.
void CheckRecordTexts(const PointGps& r) {
  REQUIRE(Terminated(r.name) && Terminated(r.code) && Terminated(r.date) && Terminated(r.time));
  REQUIRE(Empty(r.shortTextA) && Empty(r.shortTextB));
  for (double aux : r.auxValues) REQUIRE(aux == 0.0);
}

// Name between "|IRE\" and "|HR" without trailing blanks, at most 15 bytes; never a code or
// a PDOP.
void CheckStation(const ExportLine& line, const PointGps& station) {
  CheckRecordTexts(station);
  REQUIRE(Empty(station.code) && station.pdop == 0.0 && Empty(station.date) && Empty(station.time));
  if (!line.Has(Marker::Ire) || !line.Has(Marker::Hr)) {
    REQUIRE(Empty(station.name));
    return;
  }
  const std::size_t begin = line.At(Marker::Ire) + 5;
  std::size_t end = line.At(Marker::Hr);
  if (begin > end) return;  // "|HR" before the name: a line the reader gives no meaning
  while (end > begin && line.text[end - 1] == ' ') --end;
  const std::size_t length = std::min(end - begin, kNameMax);
  REQUIRE(std::strlen(station.name) == length && SameBytes(station.name, line.text + begin, length));
}

// Name after "|IRO\" up to a blank or the line's end, leading zeros dropped, at most 15
// bytes; a code only with "|CD \", a PDOP only with "|PDO\".
void CheckRover(const ExportLine& line, const PointGps& rover) {
  CheckRecordTexts(rover);
  REQUIRE(Empty(rover.date) && Empty(rover.time));
  if (line.Has(Marker::Iro)) {
    const char* p = line.text + line.At(Marker::Iro) + 5;
    while (*p == '0') ++p;
    std::size_t length = 0;
    while (p[length] != '\0' && p[length] != ' ') ++length;
    length = std::min(length, kNameMax);
    REQUIRE(std::strlen(rover.name) == length && SameBytes(rover.name, p, length));
  } else {
    REQUIRE(Empty(rover.name));
  }
  if (!line.Has(Marker::Pdo)) REQUIRE(rover.pdop == 0.0);

  // The code is the run of the line's buffer that ends at the window's last byte and holds
  // no zero byte and no two blanks in a row; empty when that byte lies past the buffer or past
  // the line's first zero byte, where the line ends.
  if (!line.Has(Marker::Cd)) {
    REQUIRE(Empty(rover.code));
    return;
  }
  const std::size_t length = std::strlen(rover.code);
  if (length == 0) return;
  const std::size_t last = line.At(Marker::Cd) + kCodeWindowLast;
  REQUIRE(last < std::strlen(line.text) && length <= last + 1);
  REQUIRE(SameBytes(rover.code, line.text + last + 1 - length, length));
  REQUIRE(std::strstr(rover.code, "  ") == nullptr);
}

// atof of the bytes from `begin` to `end` (or to a zero byte among them), as the C library
// converts them in the C locale. False for the texts that atof takes for numbers and the reader
// by its header does not: infinities, NaNs and hexadecimal notation.
bool ReferenceDecimal(const char* begin, const char* end, double& value) {
  const std::string text(begin, end);
  const char* p = text.c_str();
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  if (*p == '+' || *p == '-') ++p;
  const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(p[0])));
  if (first == 'i' || first == 'n' || (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))) return false;
  value = std::strtod(text.c_str(), nullptr);
  return true;
}

// The reader's conversion of a value text matches atof's, to the bit.
void CheckDecimal(double parsed, const char* begin, const char* end) {
  double expected = 0.0;
  if (ReferenceDecimal(begin, end, expected)) REQUIRE(SameBytes(&parsed, &expected, sizeof parsed));
}

// ParseHeightXyz and ParsePointCode on their own agree with what the line parsers stored,
// and leave their outputs alone when the line lacks their markers.
void CheckFieldParsers(const ExportLine& line, const PointGps& station, const PointGps& rover) {
  constexpr double kUntouched = 7.0;
  double h = kUntouched, x = kUntouched, y = kUntouched, z = kUntouched;
  ParseHeightXyz(line, h, x, y, z);
  bool allMarkers = true;
  for (Marker m : {Marker::Hr, Marker::Wgx, Marker::Wgy, Marker::Wgz, Marker::E}) allMarkers &= line.Has(m);
  if (!allMarkers) REQUIRE(h == kUntouched && x == kUntouched && y == kUntouched && z == kUntouched);
  const bool read = !(h == kUntouched && x == kUntouched && y == kUntouched && z == kUntouched);
  const std::size_t hv = line.At(Marker::Hr) + 5, a = line.At(Marker::Wgx), b = line.At(Marker::Wgy),
                    c = line.At(Marker::Wgz), e = line.At(Marker::E);
  if (allMarkers && hv <= a && a + 5 <= b && b + 5 <= c && c + 5 <= e) {
    CheckDecimal(h, line.text + hv, line.text + a);
    CheckDecimal(x, line.text + a + 5, line.text + b);
    CheckDecimal(y, line.text + b + 5, line.text + c);
    CheckDecimal(z, line.text + c + 5, line.text + e);
  } else {
    REQUIRE(!read);  // values out of their markers' order are not read
  }
  if (line.Has(Marker::Pdo)) {
    const char* begin = line.text + line.At(Marker::Pdo) + 5;
    CheckDecimal(rover.pdop, begin, begin + std::strcspn(begin, "|"));
  }
  for (const PointGps* r : {&station, &rover}) {
    if (read) {
      REQUIRE(SameBytes(&r->antennaHeight, &h, sizeof h) && SameBytes(&r->x, &x, sizeof x));
      REQUIRE(SameBytes(&r->y, &y, sizeof y) && SameBytes(&r->z, &z, sizeof z));
    }
  }

  PointGps coded;
  std::memset(&coded, 0, sizeof coded);
  coded.code[0] = 'K';
  ParsePointCode(line, coded);
  if (line.Has(Marker::Cd)) REQUIRE(SameBytes(coded.code, rover.code, sizeof coded.code));
  else REQUIRE(std::strcmp(coded.code, "K") == 0);
}

// The order of stamps as the header defines it: year, month, day, hour and minute from their
// fixed places, each read by atol up to the text's terminator, compared as unsigned 32-bit.
int ReferenceCompare(const char* dateA, const char* dateB, const char* timeA, const char* timeB) {
  const auto piece = [](const char* text, std::size_t width, std::size_t from, std::size_t length) {
    const std::size_t textLength = strnlen(text, width);
    char bytes[8] = {};
    if (from < textLength) std::memcpy(bytes, text + from, std::min(length, textLength - from));
    return static_cast<std::uint32_t>(std::atol(bytes));
  };
  constexpr std::size_t kDate = sizeof(PointGps::date), kTime = sizeof(PointGps::time);
  const std::uint32_t a[] = {piece(dateA, kDate, 6, 4), piece(dateA, kDate, 3, 2), piece(dateA, kDate, 0, 2),
                             piece(timeA, kTime, 0, 2), piece(timeA, kTime, 3, 2)};
  const std::uint32_t b[] = {piece(dateB, kDate, 6, 4), piece(dateB, kDate, 3, 2), piece(dateB, kDate, 0, 2),
                             piece(timeB, kTime, 0, 2), piece(timeB, kTime, 3, 2)};
  for (std::size_t i = 0; i < std::size(a); ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

// The order of stamps is a total preorder: reflexive and antisymmetric.
void CheckOrder(const char* dateA, const char* timeA, const char* dateB, const char* timeB) {
  REQUIRE(CompareDateTime(dateA, dateA, timeA, timeA) == 0);
  const int ab = CompareDateTime(dateA, dateB, timeA, timeB);
  REQUIRE(ab == ReferenceCompare(dateA, dateB, timeA, timeB));
  REQUIRE(CompareDateTime(dateB, dateA, timeB, timeA) == -ab);
}

bool RangeTerminated(const TimeRange& range) {
  return Terminated(range.startDate) && Terminated(range.startTime) && Terminated(range.endDate) &&
         Terminated(range.endTime);
}

bool SameRange(const TimeRange& a, const TimeRange& b) {
  return std::strcmp(a.startDate, b.startDate) == 0 && std::strcmp(a.startTime, b.startTime) == 0 &&
         std::strcmp(a.endDate, b.endDate) == 0 && std::strcmp(a.endTime, b.endTime) == 0;
}

// A real moment of the years whose stamps count, told from the record's texts.
bool ValidStamp(const PointGps& record) {
  int year, month, day, hour, minute;
  return DatePieces(record.date, year, month, day) && TimePieces(record.time, hour, minute) &&
         year >= kFirstStampYear && year <= kLastStampYear && IsCalendarDate(year, month, day) &&
         IsTimeOfDay(hour, minute);
}

// A valid stamp lies within the range after it was added, and the range only ever widens; an
// invalid one leaves the range as it was; a line without both "DAS\" and "|ORS\" changes
// neither record nor range.
void CheckStamp(const ExportLine& line, PointGps& record, TimeRange& range) {
  const TimeRange before = range;
  ParseDateTime(line, record, range);
  REQUIRE(Terminated(record.date) && Terminated(record.time) && RangeTerminated(range));
  if (!line.Has(Marker::Das) || !line.Has(Marker::Ors)) {
    REQUIRE(Empty(record.date) && Empty(record.time) && SameRange(before, range));
    return;
  }
  if (std::strlen(record.time) > 2) REQUIRE(record.time[2] == ':');
  if (!ValidStamp(record)) {
    REQUIRE(SameRange(before, range));
    return;
  }
  CheckOrder(record.date, record.time, range.startDate, range.startTime);
  CheckOrder(record.date, record.time, range.endDate, range.endTime);
  CheckOrder(before.startDate, before.startTime, range.startDate, range.startTime);
  CheckOrder(before.endDate, before.endTime, range.endDate, range.endTime);
  REQUIRE(CompareDateTime(range.startDate, record.date, range.startTime, record.time) <= 0);
  REQUIRE(CompareDateTime(record.date, range.endDate, record.time, range.endTime) <= 0);
  REQUIRE(CompareDateTime(range.startDate, before.startDate, range.startTime, before.startTime) <= 0);
  REQUIRE(CompareDateTime(before.endDate, range.endDate, before.endTime, range.endTime) <= 0);
}

// The raise writes the three phase-centre coordinates and nothing else of the record.
void CheckRaise(PointGps& record) {
  const PointGps before = record;
  RaiseToPhaseCentre(record);
  constexpr std::size_t kTextsEnd = offsetof(PointGps, time) + sizeof(PointGps::time);
  REQUIRE(SameBytes(&before, &record, kTextsEnd));
  REQUIRE(SameBytes(&before.antennaHeight, &record.antennaHeight, offsetof(PointGps, xPhase) - offsetof(PointGps, antennaHeight)));
  REQUIRE(SameBytes(before.auxValues, record.auxValues, sizeof(PointGps) - offsetof(PointGps, auxValues)));
}

// The records after a line's first: each a name marker with its own "|HR" after it, past the
// "|HR" of the one before, within the line's text up to its first zero byte; a station line's
// unread rover name stands before the second.
void CheckRecords(const ExportLine& line, const LineReport& report) {
  const std::size_t length = std::strlen(line.text);
  std::size_t after = 0;
  for (LineRecord r = report.secondRecord; r.Found(); r = NextRecord(line, r)) {
    REQUIRE(after < r.at && r.at + 5 <= r.hr && r.hr + 3 <= length);
    const std::string_view marker(line.text + r.at, 5);
    REQUIRE(marker == (r.kind == LineKind::Station ? "|IRE\\" : "|IRO\\"));
    REQUIRE(std::string_view(line.text + r.hr, 3) == "|HR");
    REQUIRE(r.name.size() == 0 || (r.at + 5 <= r.name.begin && r.name.begin <= r.name.end && r.name.end <= length));
    after = r.hr;
  }
  if (report.unreadRoverName) REQUIRE(line.At(Marker::Iro) < report.secondRecord.at);
}

// The report fills the record exactly as parsing does, and what it tells lies within the line:
// the name's span is the record's name, uncut; each value's number ends within its text; the
// code's span ends with the window and holds the record's code.
void CheckReport(const ExportLine& line, const PointGps& station, const PointGps& rover) {
  const auto within = [&](Span s) { return s.begin <= s.end && s.end <= line.length; };
  const auto value = [&](const LineReport::Value& v) {
    return within(v.text) && v.text.begin <= v.numberEnd && v.numberEnd <= v.text.end;
  };
  for (const bool isStation : {true, false}) {
    PointGps record, parsed;
    std::memset(&record, 0, sizeof record);
    std::memset(&parsed, 0, sizeof parsed);
    LineReport report;
    const bool readable = isStation ? ReportStationLine(line, record, report) : ReportRoverLine(line, record, report);
    // A point that is read is a finite position off the centre, and both ways agree on it.
    REQUIRE(readable == (isStation ? ParseStationLine(line, parsed) : ParseRoverLine(line, parsed)));
    if (readable) {
      REQUIRE(std::isfinite(record.antennaHeight) && std::isfinite(record.x) && std::isfinite(record.y) &&
              std::isfinite(record.z) && !(record.x == 0 && record.y == 0 && record.z == 0));
    }
    REQUIRE(SameBytes(&record, isStation ? &station : &rover, sizeof record));
    REQUIRE(within(report.name) && (!report.unreadRoverName || within(*report.unreadRoverName)));
    CheckRecords(line, report);
    const std::size_t kept = std::min(report.name.size(), sizeof record.name - 1);
    REQUIRE(std::strlen(record.name) == kept && SameBytes(record.name, line.text + report.name.begin, kept));
    REQUIRE(report.NameCut() == (report.name.size() > kept));
    if (report.valuesRead) REQUIRE(value(report.antennaHeight) && value(report.x) && value(report.y) && value(report.z));
    if (isStation || !line.Has(Marker::Cd)) continue;
    REQUIRE(within(report.codeWindow) && report.codeWindow.size() <= kCodeWindow);
    REQUIRE(report.code.size() == std::strlen(record.code) && SameBytes(record.code, line.text + report.code.begin, report.code.size()));
    if (report.code.size() > 0) REQUIRE(report.code.end == report.codeWindow.begin + kCodeWindow);
    // A window that the line's end cuts short gives no code.
    if (report.codeWindow.size() < kCodeWindow && report.codeWindow.end == line.length)
      REQUIRE(report.codeStop == LineReport::CodeStop::LineEnd && report.code.size() == 0);
    if (line.Has(Marker::Pdo)) REQUIRE(value(report.pdop));
  }
}

void CheckLine(const ExportLine& line, TimeRange& range) {
  CheckMarkers(line);
  PointGps station, rover;
  std::memset(&station, 0, sizeof station);
  std::memset(&rover, 0, sizeof rover);
  ParseStationLine(line, station);
  ParseRoverLine(line, rover);
  CheckStation(line, station);
  CheckRover(line, rover);
  CheckFieldParsers(line, station, rover);
  CheckReport(line, station, rover);
  CheckStamp(line, station, range);
  CheckStamp(line, rover, range);
  REQUIRE(SameBytes(station.date, rover.date, sizeof rover.date) && SameBytes(station.time, rover.time, sizeof rover.time));
  CheckRaise(station);
  CheckRaise(rover);
}

}  // namespace

// The input is read as the import reads its file, line after line until the end; every line
// must come out as the bytes between its line feeds, and each is parsed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::istringstream stream{std::string(input)};
  ExportLine line;
  std::uint32_t count = 0, calls = 0;
  TimeRange range = kTimeRangeStart;
  std::size_t next = 0;  // where the input's next line begins
  while (!stream.eof()) {
    REQUIRE(next <= size);  // every line read consumes at least its line feed
    ReadLine(stream, line, count);
    REQUIRE(count == ++calls);
    const std::size_t lineFeed = input.find('\n', next);
    const bool endsWithLineFeed = lineFeed != std::string_view::npos;
    const std::string_view expected =
        ExpectedText(input.substr(next, endsWithLineFeed ? lineFeed - next : std::string_view::npos));
    // The same buffer serves every line, as in the import: what a longer line left must go. The
    // line ends at its first zero byte: the bytes after it read as zero, its zeros are counted.
    const std::size_t end = std::min(expected.find('\0'), expected.size());
    REQUIRE(line.length == expected.size() && SameBytes(line.text, expected.data(), end));
    REQUIRE(line.zeroBytes == static_cast<std::size_t>(std::count(expected.begin(), expected.end(), '\0')));
    for (std::size_t i = end; i < kLineSize; ++i) REQUIRE(line.text[i] == '\0');
    next = endsWithLineFeed ? lineFeed + 1 : size + 1;
    CheckLine(line, range);
  }
  REQUIRE(next == size + 1);  // the end of file came with the last line, not before
  return 0;
}
