// The export check: one pass with the plug-in's reader over a stream buffer that watches the
// bytes taken, then the names of all records compared with each other.
#include "export_check.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <istream>
#include <limits>
#include <streambuf>
#include <string>

#include "name_set.hpp"
#include "point_gps.hpp"

namespace {

// Where a value starts, counted from its marker's first byte; "|HR" owns two more bytes.
constexpr std::size_t kValueOffset = 5;
constexpr std::size_t kDateOffset = 4;  // "DAS\"
constexpr std::size_t kLineMax = kLineSize - 1;
constexpr std::size_t kNameMax = sizeof(PointGps::name) - 1;
// The code is the run of bytes that ends 35 bytes after "|CD \" and reaches back to the nearest
// two blanks in a row, which a code shorter than those 35 bytes must be padded with.
constexpr std::size_t kCodeWindow = 35;
constexpr std::size_t kDateLength = 8;  // yyyymmdd
constexpr std::size_t kTimeLength = 5;  // hh?mm
// The years between the start values of the import's time range.
constexpr int kFirstYear = 1970, kLastYear = 2099;
// Metres off the ellipsoid's surface beyond which no survey point lies.
constexpr double kFarFromSurface = 10000.0;

// WGS84.
constexpr double kSemiMajor = 6378137.0;
constexpr double kFlattening = 1 / 298.257223563;
constexpr double kSemiMinor = kSemiMajor * (1 - kFlattening);

struct CodeText {
  FindingCode code;
  std::string_view name;
};
constexpr CodeText kCodeNames[] = {
    {FindingCode::NoMarkers, "no-markers"},
    {FindingCode::NoHr, "no-hr"},
    {FindingCode::NoNameMarker, "no-name-marker"},
    {FindingCode::LineTooLong, "line-too-long"},
    {FindingCode::StationAndRover, "station-and-rover"},
    {FindingCode::NameEmpty, "name-empty"},
    {FindingCode::NameCut, "name-cut"},
    {FindingCode::CoordinatesMissing, "coordinates-missing"},
    {FindingCode::NotANumber, "not-a-number"},
    {FindingCode::TextAfterNumber, "text-after-number"},
    {FindingCode::CoordinatesZero, "coordinates-zero"},
    {FindingCode::FarFromEllipsoid, "far-from-ellipsoid"},
    {FindingCode::StampMissing, "stamp-missing"},
    {FindingCode::DateNotDigits, "date-not-digits"},
    {FindingCode::DateInvalid, "date-invalid"},
    {FindingCode::DateOutOfRange, "date-out-of-range"},
    {FindingCode::TimeNotDigits, "time-not-digits"},
    {FindingCode::TimeInvalid, "time-invalid"},
    {FindingCode::CodeMissing, "code-missing"},
    {FindingCode::CodeCutByLineEnd, "code-cut-by-line-end"},
    {FindingCode::CodeIntoMarker, "code-into-marker"},
    {FindingCode::CodeIntoNextField, "code-into-next-field"},
    {FindingCode::PdopMissing, "pdop-missing"},
    {FindingCode::DuplicateName, "duplicate-name"},
    {FindingCode::CaseOnlyDifference, "case-only-difference"},
};

// A stream buffer in front of the input that counts the bytes the reader takes and keeps the
// last two in sight. ReadLine keeps 999 characters of a line and drops a carriage return before
// its line feed; only the bytes taken tell whether anything more than that carriage return was lost.
class TakenBytes : public std::streambuf {
public:
  explicit TakenBytes(std::streambuf& source) : source_(source), buffer_(kKept + kChunk) {
    char* start = buffer_.data() + kKept;
    setg(start, start, start);
  }

  std::uint64_t Taken() const { return delivered_ - static_cast<std::uint64_t>(egptr() - gptr()); }
  // The byte taken `back` bytes before the latest one; the caller knows that many were taken.
  char Last(std::size_t back) const { return gptr()[-1 - static_cast<std::ptrdiff_t>(back)]; }

protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    std::memmove(buffer_.data(), egptr() - kKept, kKept);
    char* start = buffer_.data() + kKept;
    setg(buffer_.data(), start, start);
    const std::streamsize n = source_.sgetn(start, kChunk);
    if (n <= 0) return traits_type::eof();
    setg(buffer_.data(), start, start + n);
    delivered_ += static_cast<std::uint64_t>(n);
    return traits_type::to_int_type(*start);
  }

private:
  static constexpr std::size_t kKept = 2;  // a line feed and the byte before it
  static constexpr std::streamsize kChunk = 1 << 16;
  std::streambuf& source_;
  std::vector<char> buffer_;
  std::uint64_t delivered_ = 0;
};

// White space as the reader's number conversion skips it.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipDigits(const char* p, const char* end) {
  while (p != end && IsDigit(*p)) ++p;
  return p;
}

// Where the number that the reader's ParseDecimal takes from [begin, end) stops; `begin` when
// the text holds none. Its grammar: white space, a sign, digits with a point, an exponent.
const char* NumberEnd(const char* begin, const char* end) {
  const char* p = begin;
  while (p != end && IsSpace(*p)) ++p;
  if (p != end && (*p == '+' || *p == '-')) ++p;
  const char* whole = p;
  p = SkipDigits(p, end);
  bool digits = p != whole;
  if (p != end && *p == '.') {
    const char* fraction = p + 1;
    p = SkipDigits(fraction, end);
    digits = digits || p != fraction;
  }
  if (!digits) return begin;
  if (p != end && (*p == 'e' || *p == 'E')) {
    const char* exponent = p + 1;
    if (exponent != end && (*exponent == '+' || *exponent == '-')) ++exponent;
    if (exponent != end && IsDigit(*exponent)) p = SkipDigits(exponent, end);
  }
  return p;
}

// The bytes from `from`, at most `length`, up to the line's end.
std::string_view Bytes(const ExportLine& line, std::size_t from, std::size_t length) {
  return {line.text + from, strnlen(line.text + from, length)};
}

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  return quoted.append(1, '"').append(text).append(1, '"');
}

std::string Shortest(double v) {
  char buffer[32];
  return {buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr};
}

int Digit(char c) { return c == ' ' ? 0 : c - '0'; }  // the reader takes a blank for a zero

int DaysIn(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// The station name as the line holds it, between "|IRE\" and "|HR", without trailing blanks.
std::string_view StationNameText(const ExportLine& line) {
  const std::size_t begin = line.At(Marker::Ire) + kValueOffset;
  std::size_t end = line.At(Marker::Hr);
  while (end > begin && line.text[end - 1] == ' ') --end;
  return end > begin ? std::string_view(line.text + begin, end - begin) : std::string_view();
}

// The rover name as the line holds it, after "|IRO\" up to a blank, leading zeros dropped.
std::string_view RoverNameText(const ExportLine& line) {
  const char* p = line.text + line.At(Marker::Iro) + kValueOffset;
  while (*p == '0') ++p;
  return {p, std::strcspn(p, " ")};
}

unsigned char FoldCase(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

// Orders names so that those differing only in letter case stand together.
int CompareFolded(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const unsigned char x = FoldCase(*a), y = FoldCase(*b);
    if (x != y || x == 0) return x < y ? -1 : (x > y ? 1 : 0);
  }
}

// The name of a record offered to the table, and where it came from.
struct NameAt {
  char name[sizeof(PointGps::name)];
  std::uint32_t line;
  LineKind kind;
};

class Checker {
public:
  // Either every finding with its message, or only the counts.
  explicit Checker(bool keepFindings) : keepFindings_(keepFindings) {}
  void Read(const ExportLine& line, std::uint64_t length);
  ExportCheck Finish();

private:
  void Add(FindingCode code, std::string message, std::uint32_t otherLine = 0);
  void PassOver(const ExportLine& line);
  void CheckName(std::string_view text, const PointGps& record);
  void CheckCoordinates(const ExportLine& line, const PointGps& record);
  void CheckNumber(const char* field, const ExportLine& line, std::size_t begin, std::size_t end, double read);
  void CheckStamp(const ExportLine& line);
  void CheckCode(const ExportLine& line, const PointGps& record);
  void CheckPdop(const ExportLine& line, const PointGps& record);
  std::vector<LineFindings> NameFindings();
  void CountName(const char* name);

  bool keepFindings_;
  ExportCheck result_;
  std::vector<NameAt> names_;  // every record's name, when the findings are kept
  // Otherwise the distinct names with their letter case folded.
  NameSet foldedNames_;
  std::uint32_t number_ = 0;
  LineKind kind_ = LineKind::Other;
};

void Checker::Add(FindingCode code, std::string message, std::uint32_t otherLine) {
  if (!keepFindings_) {
    result_.summary.warnings += IsWarning(code);
    return;
  }
  if (result_.lines.empty() || result_.lines.back().line != number_) result_.lines.push_back({number_, kind_, {}});
  result_.lines.back().findings.push_back({code, std::move(message), otherLine});
  if (IsWarning(code)) ++result_.summary.warnings;
}

void Checker::Read(const ExportLine& line, std::uint64_t length) {
  ++number_;
  ++result_.summary.lines;
  kind_ = Classify(line);
  if (kind_ == LineKind::Other) PassOver(line);
  if (length > kLineMax) {
    Add(FindingCode::LineTooLong, "the line has " + std::to_string(length) +
                                      " characters: the import reads the first " + std::to_string(kLineMax) +
                                      " and drops the rest");
  }
  if (kind_ == LineKind::Other) return;

  // A sentinel that no conversion gives tells whether the four values were read.
  constexpr double kNotRead = std::numeric_limits<double>::quiet_NaN();
  PointGps record{};
  record.antennaHeight = record.x = record.y = record.z = kNotRead;
  if (kind_ == LineKind::Station) {
    ++result_.summary.stations;
    ParseStationLine(line, record);
    if (line.Has(Marker::Iro)) {
      Add(FindingCode::StationAndRover, "the line holds both \"|IRE\\\" and \"|IRO\\\": the import reads the station " +
                                            Quoted(record.name) + " only, not the rover " +
                                            Quoted(RoverNameText(line)));
    }
    CheckName(StationNameText(line), record);
  } else {
    ++result_.summary.rovers;
    ParseRoverLine(line, record);
    CheckName(RoverNameText(line), record);
  }
  CheckCoordinates(line, record);
  CheckStamp(line);
  if (kind_ == LineKind::Rover) {
    CheckCode(line, record);
    CheckPdop(line, record);
  }
  if (!keepFindings_) return CountName(record.name);
  NameAt name{{}, number_, kind_};
  std::memcpy(name.name, record.name, sizeof name.name);
  names_.push_back(name);
}

// A name seen before is a duplicate, and a new name whose folded form was seen differs from an
// earlier one in letter case only: either way the name's folded form was seen, and either
// way it is one warning, as NameFindings would count it.
void Checker::CountName(const char* name) {
  char folded[sizeof(PointGps::name)] = {};
  for (std::size_t i = 0; i < kNameMax && name[i] != '\0'; ++i) folded[i] = static_cast<char>(FoldCase(name[i]));
  if (!foldedNames_.Insert(folded)) ++result_.summary.warnings;
}

void Checker::PassOver(const ExportLine& line) {
  ++result_.summary.passedOver;
  if (line.Has(Marker::Hr)) {
    Add(FindingCode::NoNameMarker, "neither \"|IRE\\\" nor \"|IRO\\\": the import passes the line over");
  } else if (line.Has(Marker::Ire) || line.Has(Marker::Iro)) {
    Add(FindingCode::NoHr, "no \"|HR\": the import passes the line over, and its point with it");
  } else {
    Add(FindingCode::NoMarkers, "none of \"|IRE\\\", \"|IRO\\\" and \"|HR\": passed over as a title or an empty line");
  }
}

void Checker::CheckName(std::string_view text, const PointGps& record) {
  const char* kind = kind_ == LineKind::Station ? "station" : "rover";
  if (text.empty()) {
    Add(FindingCode::NameEmpty, std::string("the ") + kind + " name is empty: the point is listed without a name");
  } else if (text.size() > kNameMax) {
    Add(FindingCode::NameCut, std::string("the ") + kind + " name " + Quoted(text) + " has " +
                                  std::to_string(text.size()) + " characters: the import keeps the first " +
                                  std::to_string(kNameMax) + ", " + Quoted(record.name));
  }
}

void Checker::CheckCoordinates(const ExportLine& line, const PointGps& record) {
  if (std::isnan(record.x)) {
    std::string missing;
    for (const auto& [marker, text] : {std::pair{Marker::Wgx, "\"|WGX\\\""}, std::pair{Marker::Wgy, "\"|WGY\\\""},
                                       std::pair{Marker::Wgz, "\"|WGZ\\\""}, std::pair{Marker::E, "\"|E\""}}) {
      if (!line.Has(marker)) missing += (missing.empty() ? "" : ", ") + std::string(text);
    }
    const std::string why = missing.empty()
                                ? "\"|HR\", \"|WGX\\\", \"|WGY\\\", \"|WGZ\\\" and \"|E\" stand out of this order"
                                : "no " + missing;
    Add(FindingCode::CoordinatesMissing, why + ": the antenna height and X, Y, Z are not read and stay 0");
    return;
  }
  const std::size_t h = line.At(Marker::Hr) + kValueOffset, a = line.At(Marker::Wgx), b = line.At(Marker::Wgy),
                    c = line.At(Marker::Wgz), e = line.At(Marker::E);
  CheckNumber("antenna height", line, h, a, record.antennaHeight);
  CheckNumber("X", line, a + kValueOffset, b, record.x);
  CheckNumber("Y", line, b + kValueOffset, c, record.y);
  CheckNumber("Z", line, c + kValueOffset, e, record.z);

  if (record.x == 0 && record.y == 0 && record.z == 0) {
    Add(FindingCode::CoordinatesZero, "X, Y and Z are all 0: the point lies at the earth's centre");
    return;
  }
  const double height = ApproximateEllipsoidalHeight(record.x, record.y, record.z);
  if (std::fabs(height) > kFarFromSurface) {
    char km[32];
    char* end = std::to_chars(km, km + sizeof km, std::fabs(height) / 1000, std::chars_format::fixed, 1).ptr;
    Add(FindingCode::FarFromEllipsoid, "the point lies " + std::string(km, end) + " km " +
                                           (height > 0 ? "above" : "below") +
                                           " the WGS84 ellipsoid, more than " +
                                           std::to_string(static_cast<int>(kFarFromSurface / 1000)) +
                                           " km off its surface");
  }
}

void Checker::CheckNumber(const char* field, const ExportLine& line, std::size_t begin, std::size_t end,
                          double read) {
  const char* text = line.text;
  const char* stop = NumberEnd(text + begin, text + end);
  const std::string_view value(text + begin, end - begin);
  if (stop == text + begin) {
    Add(FindingCode::NotANumber,
        std::string("the ") + field + " text " + Quoted(value) + " holds no number: the import reads 0");
  } else if (!std::all_of(stop, text + end, IsSpace)) {
    Add(FindingCode::TextAfterNumber, std::string("the ") + field + " text " + Quoted(value) +
                                          " goes on after its number: the import reads " + Shortest(read));
  }
}

void Checker::CheckStamp(const ExportLine& line) {
  if (!line.Has(Marker::Das) || !line.Has(Marker::Ors)) {
    const std::string missing = !line.Has(Marker::Das) && !line.Has(Marker::Ors) ? "no \"DAS\\\" and no \"|ORS\\\""
                                : !line.Has(Marker::Das)                         ? "no date (\"DAS\\\")"
                                                                                 : "no time (\"|ORS\\\")";
    Add(FindingCode::StampMissing, missing + ": the import reads neither the date nor the time of the line");
    return;
  }
  const std::string_view date = Bytes(line, line.At(Marker::Das) + kDateOffset, kDateLength);
  if (date.size() < kDateLength || !std::all_of(date.begin(), date.end(), IsDigit)) {
    Add(FindingCode::DateNotDigits, "the date " + Quoted(date) + " after \"DAS\\\" is not eight digits, yyyymmdd");
  } else {
    const auto number = [&](std::size_t from, std::size_t length) {
      int n = 0;
      for (std::size_t i = from; i < from + length; ++i) n = n * 10 + (date[i] - '0');
      return n;
    };
    const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
    if (year < kFirstYear || year > kLastYear) {
      Add(FindingCode::DateOutOfRange, "the year " + std::to_string(year) + " lies outside " +
                                           std::to_string(kFirstYear) + " to " + std::to_string(kLastYear) +
                                           ", the years the import's time range is made for");
    }
    if (month < 1 || month > 12 || day < 1 || day > DaysIn(year, month)) {
      Add(FindingCode::DateInvalid,
          "the date " + Quoted(date) + " after \"DAS\\\" is no day of the calendar (yyyymmdd)");
    }
  }

  const std::string_view time = Bytes(line, line.At(Marker::Ors) + kValueOffset, kTimeLength);
  const auto digitOrBlank = [](char c) { return IsDigit(c) || c == ' '; };
  if (time.size() < kTimeLength || !digitOrBlank(time[0]) || !IsDigit(time[1]) || !digitOrBlank(time[3]) ||
      !IsDigit(time[4])) {
    Add(FindingCode::TimeNotDigits, "the time " + Quoted(time) + " after \"|ORS\\\" is not hh?mm in digits");
  } else if (Digit(time[0]) * 10 + Digit(time[1]) > 23 || Digit(time[3]) * 10 + Digit(time[4]) > 59) {
    Add(FindingCode::TimeInvalid, "the time " + Quoted(time) + " after \"|ORS\\\" is no time of day (hh?mm)");
  }
}

void Checker::CheckCode(const ExportLine& line, const PointGps& record) {
  if (!line.Has(Marker::Cd)) {
    Add(FindingCode::CodeMissing, "no point code (\"|CD \\\"): the code stays empty");
    return;
  }
  const std::string_view window = Bytes(line, line.At(Marker::Cd) + kValueOffset, kCodeWindow);
  const std::string_view code(record.code, strnlen(record.code, sizeof record.code));
  if (window.size() < kCodeWindow) {
    if (window.find_first_not_of(' ') != std::string_view::npos) {
      Add(FindingCode::CodeCutByLineEnd, "the line ends " + std::to_string(window.size()) +
                                             " bytes after \"|CD \\\", short of the " + std::to_string(kCodeWindow) +
                                             " that hold the code, so " + Quoted(window) + " is read as no code");
    }
  } else if (code.size() > kCodeWindow) {
    Add(FindingCode::CodeIntoMarker, "the " + std::to_string(kCodeWindow) +
                                         " bytes after \"|CD \\\" hold no two blanks before the code, so the code "
                                         "runs back into the marker and reads " + Quoted(code));
  } else if (window.find('|') != std::string_view::npos) {
    Add(FindingCode::CodeIntoNextField, "the " + std::to_string(kCodeWindow) +
                                            " bytes after \"|CD \\\" reach past a bar into the next field, so the "
                                            "code reads " + Quoted(code));
  }
}

void Checker::CheckPdop(const ExportLine& line, const PointGps& record) {
  if (!line.Has(Marker::Pdo)) {
    Add(FindingCode::PdopMissing, "no PDOP (\"|PDO\\\"): the PDOP stays 0");
    return;
  }
  // Up to the next bar or the line's end, as the reader takes it.
  const std::size_t begin = line.At(Marker::Pdo) + kValueOffset;
  CheckNumber("PDOP", line, begin, begin + std::strcspn(line.text + begin, "|"), record.pdop);
}

// Duplicates and names differing only in letter case, found by sorting rather than by a lookup
// per line, so that no line costs an allocation of its own.
std::vector<LineFindings> Checker::NameFindings() {
  std::vector<LineFindings> found;
  // Lines stay in file order within a name: the first is the record the import keeps.
  std::stable_sort(names_.begin(), names_.end(),
                   [](const NameAt& a, const NameAt& b) { return std::strcmp(a.name, b.name) < 0; });
  std::vector<NameAt> kept;
  for (auto first = names_.begin(); first != names_.end();) {
    const auto last = std::find_if(first + 1, names_.end(),
                                   [&](const NameAt& n) { return std::strcmp(n.name, first->name) != 0; });
    kept.push_back(*first);
    for (auto dropped = first + 1; dropped != last; ++dropped) {
      found.push_back({dropped->line, dropped->kind,
                       {{FindingCode::DuplicateName,
                         "the name " + Quoted(dropped->name) + " was read on line " + std::to_string(first->line) +
                             " already: the import keeps that record and drops this one",
                         first->line}}});
    }
    first = last;
  }
  std::sort(kept.begin(), kept.end(), [](const NameAt& a, const NameAt& b) {
    const int order = CompareFolded(a.name, b.name);
    return order != 0 ? order < 0 : a.line < b.line;
  });
  for (auto first = kept.begin(); first != kept.end();) {
    const auto last = std::find_if(first + 1, kept.end(),
                                   [&](const NameAt& n) { return CompareFolded(n.name, first->name) != 0; });
    for (auto other = first + 1; other != last; ++other) {
      found.push_back({other->line, other->kind,
                       {{FindingCode::CaseOnlyDifference,
                         "the name " + Quoted(other->name) + " differs only in letter case from " +
                             Quoted(first->name) + " on line " + std::to_string(first->line) +
                             ": the import keeps them as two points",
                         first->line}}});
    }
    first = last;
  }
  std::sort(found.begin(), found.end(), [](const LineFindings& a, const LineFindings& b) { return a.line < b.line; });
  return found;
}

ExportCheck Checker::Finish() {
  if (!keepFindings_) return std::move(result_);
  std::vector<LineFindings> late = NameFindings();
  result_.summary.warnings += static_cast<std::uint32_t>(late.size());
  std::vector<LineFindings> merged;
  merged.reserve(result_.lines.size() + late.size());
  auto a = result_.lines.begin(), b = late.begin();
  while (a != result_.lines.end() || b != late.end()) {
    if (b == late.end() || (a != result_.lines.end() && a->line < b->line)) {
      merged.push_back(std::move(*a++));
    } else if (a == result_.lines.end() || b->line < a->line) {
      merged.push_back(std::move(*b++));
    } else {
      // A name is either dropped or kept, so a line has at most one finding of this kind.
      a->findings.push_back(std::move(b++->findings.front()));
      merged.push_back(std::move(*a++));
    }
  }
  result_.lines = std::move(merged);
  return std::move(result_);
}

}  // namespace

std::string_view CodeName(FindingCode code) {
  return std::find_if(std::begin(kCodeNames), std::end(kCodeNames), [&](const CodeText& c) { return c.code == code; })
      ->name;
}

bool IsWarning(FindingCode code) { return code != FindingCode::NoMarkers; }

namespace {

// Reads `input` to its end into `checker`; a read error stops it and sets badbit on `input`.
ExportCheck Run(std::istream& input, Checker checker) {
  TakenBytes taken(*input.rdbuf());
  std::istream stream(&taken);
  ExportLine line;
  std::uint32_t lineCount = 0;
  for (;;) {
    const std::uint64_t before = taken.Taken();
    ReadLine(stream, line, lineCount);
    // Nothing more to read: the count that ReadLine adds for this call names no line.
    if (stream.fail()) break;
    // The line's characters in the file: without its line feed and a carriage return before it.
    std::uint64_t length = taken.Taken() - before;
    if (taken.Last(0) == '\n') {
      --length;
      if (length > 0 && taken.Last(1) == '\r') --length;
    }
    checker.Read(line, length);
  }
  if (stream.bad()) input.setstate(std::ios::badbit);
  return checker.Finish();
}

}  // namespace

ExportCheck CheckExport(std::istream& input) { return Run(input, Checker(true)); }

CheckSummary SummarizeExport(std::istream& input) { return Run(input, Checker(false)).summary; }

// The radius through the point meets the surface at most 0.2 degrees off the normal there, so
// measured along the radius, from the surface to the point, the height is off by a few parts
// in a million, plus a curvature term as small: under 0.2 m up to 20 km from the surface, and
// plenty for telling whether a point lies 10 km off. It needs no iteration for the latitude.
double ApproximateEllipsoidalHeight(double x, double y, double z) {
  const double axisSquared = x * x + y * y;  // distance from the polar axis, squared
  const double radius = std::sqrt(axisSquared + z * z);
  // R(psi) = a b / sqrt((b cos psi)^2 + (a sin psi)^2), with cos psi = p / r and sin psi = z / r
  // for the geocentric latitude psi, p the distance from the axis and r the radius.
  const double surface = kSemiMajor * kSemiMinor * radius /
                         std::sqrt(kSemiMinor * kSemiMinor * axisSquared + kSemiMajor * kSemiMajor * z * z);
  return radius - surface;
}
