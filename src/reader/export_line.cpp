// Reading one export line, finding its markers in one pass, and cutting out its fields.
#include "export_line.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <istream>
#include <limits>
#include <string_view>

#include "number_text.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Where a value starts, counted from its marker's first byte. "|HR" owns two more bytes.
constexpr std::size_t kValueOffset = 5;
constexpr std::size_t kHeightMarkerLength = 3;  // "|HR"
constexpr std::size_t kHeightOffset = kHeightMarkerLength + sizeof kHeightMarkerTail - 1;

// The code window ends at the 40th byte counted from the marker's first byte, and a code
// holds at most 40 bytes, so that its field keeps room for the terminator.
constexpr std::size_t kCodeWindowLast = kValueOffset + kCodeWindow - 1;
constexpr std::size_t kCodeMax = sizeof(PointGps::code) - 1;

// Keeps the offset of a marker's first occurrence: later ones leave it as it is.
void KeepFirst(ExportLine& line, Marker m, const char* p) {
  auto& at = line.at[static_cast<std::size_t>(m)];
  if (at == ExportLine::kAbsent) at = static_cast<std::uint16_t>(p - line.text);
}

// The marker of the bar at `p`, if one stands there. Bytes are compared one after another and
// the first that differs ends the test: the line's zero terminator always does, so no byte
// past it is read.
bool BarMarkerAt(const char* p, Marker& m) {
  switch (p[1]) {
    case 'I':
      if (p[2] != 'R' || (p[3] != 'E' && p[3] != 'O') || p[4] != '\\') return false;
      m = p[3] == 'E' ? Marker::Ire : Marker::Iro;
      return true;
    case 'H': return p[2] == 'R' && (m = Marker::Hr, true);
    case 'W':
      if (p[2] != 'G' || (p[3] != 'X' && p[3] != 'Y' && p[3] != 'Z') || p[4] != '\\') return false;
      m = p[3] == 'X' ? Marker::Wgx : p[3] == 'Y' ? Marker::Wgy : Marker::Wgz;
      return true;
    case 'E': return m = Marker::E, true;
    case 'O': return p[2] == 'R' && p[3] == 'S' && p[4] == '\\' && (m = Marker::Ors, true);
    case 'C': return p[2] == 'D' && p[3] == ' ' && p[4] == '\\' && (m = Marker::Cd, true);
    case 'P': return p[2] == 'D' && p[3] == 'O' && p[4] == '\\' && (m = Marker::Pdo, true);
    default: return false;
  }
}

// A run of bytes held to be compared all at once: sixteen in a vector register where the
// machine has one, else eight in a 64-bit word. Masks have bit i for the run's byte i.
#if defined(__SSE2__)
class ByteRun {
public:
  static constexpr std::size_t kWidth = 16;
  explicit ByteRun(const char* p) : bytes_(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))) {}
  std::uint32_t Equal(char byte) const {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes_, _mm_set1_epi8(byte))));
  }

private:
  __m128i bytes_;
};
#else
class ByteRun {
public:
  static constexpr std::size_t kWidth = 8;
  explicit ByteRun(const char* p) { std::memcpy(&bytes_, p, sizeof bytes_); }
  // The word xor the byte repeated is zero where they are equal. Adding 0x7F to a byte's low
  // seven bits carries into its high bit unless they are all zero, and or-ing in the byte
  // rules out those whose own high bit is set: that leaves the high bit of exactly the zero
  // bytes, nothing carrying between bytes. The multiplication then gathers the high bit of
  // byte i into bit 56 + i, no two of its partial products meeting in a bit.
  std::uint32_t Equal(char byte) const {
    constexpr std::uint64_t kEveryByte = 0x0101010101010101u, kLowSeven = 0x7F7F7F7F7F7F7F7Fu;
    const std::uint64_t x = bytes_ ^ (kEveryByte * static_cast<unsigned char>(byte));
    const std::uint64_t zeroHighBits = ~(((x & kLowSeven) + kLowSeven) | x | kLowSeven);
    return static_cast<std::uint32_t>((zeroHighBits * 0x02040810204081u) >> 56);
  }

private:
  std::uint64_t bytes_;  // the first byte lowest
};
static_assert(std::endian::native == std::endian::little, "a word's lowest byte comes first");
#endif
static_assert(kLineSize % 8 == 0 && kLineSize >= ByteRun::kWidth);

// Finds the first occurrence of every marker in the line up to its first zero byte, as a
// substring search would: one pass over the line, a run of bytes at a time, that stops at
// every bar, for the markers that start with one, and at every 'D' until "DAS\" is found.
// Gives the offset of that zero byte.
std::size_t FindMarkers(ExportLine& line) {
  line.at.fill(ExportLine::kAbsent);
  line.lastNameMarker = ExportLine::kAbsent;
  bool dateFound = false;
  // Runs start at multiples of 8. One that would reach past the buffer is taken from the
  // buffer's last bytes instead and the bytes it repeats are dropped from its masks; the
  // line's terminator lies inside the buffer, so the pass ends before or within that run.
  for (std::size_t offset = 0;; offset += ByteRun::kWidth) {
    const std::size_t start = std::min(offset, kLineSize - ByteRun::kWidth);
    const ByteRun run(line.text + start);
    const std::size_t repeated = offset - start;
    const char* const base = line.text + offset;
    const std::uint32_t zeros = run.Equal('\0') >> repeated;
    // Only the bytes before the run's first zero byte belong to the line.
    const std::uint32_t before = zeros == 0 ? ~std::uint32_t{0} : (zeros & -zeros) - 1;
    for (std::uint32_t bars = (run.Equal('|') >> repeated) & before; bars != 0; bars &= bars - 1) {
      const char* p = base + std::countr_zero(bars);
      Marker m;
      if (!BarMarkerAt(p, m)) continue;
      KeepFirst(line, m, p);
      if (m == Marker::Ire || m == Marker::Iro) line.lastNameMarker = static_cast<std::uint16_t>(p - line.text);
    }
    for (std::uint32_t ds = dateFound ? 0 : (run.Equal('D') >> repeated) & before; ds != 0; ds &= ds - 1) {
      const char* p = base + std::countr_zero(ds);
      if (p[1] == 'A' && p[2] == 'S' && p[3] == '\\') {
        KeepFirst(line, Marker::Das, p);
        dateFound = true;
        break;
      }
    }
    if (zeros != 0) return offset + static_cast<std::size_t>(std::countr_zero(zeros));
  }
}

Span SpanOf(const ExportLine& line, const char* begin, const char* end) {
  return {static_cast<std::uint16_t>(begin - line.text), static_cast<std::uint16_t>(end - line.text)};
}

// Copies the name's bytes into the record's field, as many as it holds.
void CopyName(const ExportLine& line, Span name, PointGps& record) {
  const std::size_t length = std::min(name.size(), sizeof record.name - 1);
  std::memcpy(record.name, line.text + name.begin, length);
  record.name[length] = '\0';
}

// A station name runs from after its "|IRE\" at `marker` to the "|HR" at `hr`, without the
// blanks right before "|HR".
Span StationName(const ExportLine& line, std::size_t marker, std::size_t hr) {
  const std::size_t begin = marker + kValueOffset;
  std::size_t end = hr;
  while (end > begin && line.text[end - 1] == ' ') --end;
  return end > begin ? SpanOf(line, line.text + begin, line.text + end) : Span{};
}

Span StationName(const ExportLine& line) { return StationName(line, line.At(Marker::Ire), line.At(Marker::Hr)); }

// A rover name runs from after its "|IRO\" at `marker` to the first blank or the end of the
// line; its leading zeros are dropped, later zeros kept.
Span RoverName(const ExportLine& line, std::size_t marker) {
  const char* p = line.text + marker + kValueOffset;
  while (*p == '0') ++p;
  const char* end = p;
  while (*end != '\0' && *end != ' ') ++end;
  return SpanOf(line, p, end);
}

Span RoverName(const ExportLine& line) { return RoverName(line, line.At(Marker::Iro)); }

// The first record that begins at `from` or later: a name marker with a "|HR" after it. Found
// on the line up to its first zero byte, as every marker is.
LineRecord FindRecord(const ExportLine& line, std::size_t from) {
  LineRecord record;
  // Most lines hold one name marker, which the search past a record's "|HR" need not look for.
  if (line.lastNameMarker == ExportLine::kAbsent || line.lastNameMarker < from) return record;
  // Searched by the name markers' common start, which the library's substring search finds far
  // faster than a stop at every bar: the check looks on every line. The line's first name marker
  // is one the reader found.
  const char* first = from == 0 ? line.text + std::min(line.At(Marker::Ire), line.At(Marker::Iro))
                                : std::strstr(line.text + std::min(from, kLineSize - 1), "|IR");
  for (const char* p = first; p != nullptr; p = std::strstr(p + 1, "|IR")) {
    Marker m;
    if (!BarMarkerAt(p, m)) continue;
    const auto at = static_cast<std::size_t>(p - line.text);
    // The line's first "|HR" is the first after the marker when it stands after it. Without a
    // "|HR" after this name marker, none after it has one either.
    const char* hr = line.Has(Marker::Hr) && line.At(Marker::Hr) > at ? line.text + line.At(Marker::Hr)
                                                                      : std::strstr(p + kValueOffset, "|HR");
    if (hr == nullptr) return record;
    const auto hrAt = static_cast<std::size_t>(hr - line.text);
    record.at = static_cast<std::uint16_t>(at);
    record.hr = static_cast<std::uint16_t>(hrAt);
    record.kind = m == Marker::Ire ? LineKind::Station : LineKind::Rover;
    record.name = m == Marker::Ire ? StationName(line, at, hrAt) : RoverName(line, at);
    return record;
  }
  return record;
}

// The texts of antenna height and X, Y, Z, when the line holds "|HR", "|WGX\", "|WGY\", "|WGZ\"
// and "|E", each value's text starting no later than the marker that ends it.
bool HeightXyzTexts(const ExportLine& line, Span (&texts)[4]) {
  for (Marker m : {Marker::Hr, Marker::Wgx, Marker::Wgy, Marker::Wgz, Marker::E})
    if (!line.Has(m)) return false;
  const std::size_t h = line.At(Marker::Hr) + kHeightOffset, a = line.At(Marker::Wgx),
                    b = line.At(Marker::Wgy), c = line.At(Marker::Wgz), e = line.At(Marker::E);
  if (h > a || a + kValueOffset > b || b + kValueOffset > c || c + kValueOffset > e) return false;
  const char* t = line.text;
  texts[0] = SpanOf(line, t + h, t + a);
  texts[1] = SpanOf(line, t + a + kValueOffset, t + b);
  texts[2] = SpanOf(line, t + b + kValueOffset, t + c);
  texts[3] = SpanOf(line, t + c + kValueOffset, t + e);
  return true;
}

double Parse(const ExportLine& line, Span text) {
  return ParseDecimal(line.text + text.begin, line.text + text.end);
}

// The value and where its number ended, for the report: at the text's start when the text
// holds no number, that is when, after the white space that atof skips, no decimal number begins.
double Parse(const ExportLine& line, Span text, LineReport::Value& value) {
  const DecimalText read = ReadDecimal(line.text + text.begin, line.text + text.end);
  value = {text, static_cast<std::uint16_t>(read.end - line.text)};
  return read.value;
}

// Antenna height and X, Y, Z from their texts, and what each was read from. True when the
// point can be read: its four values are finite numbers and X, Y, Z are not all zero; any other
// would become a plausible wrong position, such as the earth's centre.
bool ReadHeightXyz(const ExportLine& line, const Span (&texts)[4], double& antennaHeight, double& x, double& y,
                   double& z, LineReport::Value (&values)[4]) {
  const auto number = [&](int i, double& value) {
    value = Parse(line, texts[i], values[i]);
    return values[i].numberEnd != values[i].text.begin;
  };
  // All four are read, whatever the first ones hold.
  const bool h = number(0, antennaHeight), xs = number(1, x), ys = number(2, y), zs = number(3, z);
  return h && xs && ys && zs && std::isfinite(antennaHeight) && std::isfinite(x) && std::isfinite(y) && std::isfinite(z) &&
         !(x == 0 && y == 0 && z == 0);
}

// The point code: back from the window's last byte until two blanks in a row, a zero byte or
// a whole code. Gives the bytes taken and why the scan stopped.
LineReport::CodeStop ScanCode(const ExportLine& line, Span& code) {
  using Stop = LineReport::CodeStop;
  // A window that ends past the buffer ends on a byte that reads as zero: the code is empty.
  const std::size_t last = line.At(Marker::Cd) + kCodeWindowLast;
  if (last >= kLineSize) {
    code = {};
    return Stop::LineEnd;
  }
  std::size_t first = last + 1;
  Stop stop = Stop::FieldFull;
  for (; first > 0 && last + 1 - first < kCodeMax; --first) {
    const char byte = line.text[first - 1];
    if (byte == '\0') {
      stop = Stop::LineEnd;
      break;
    }
    if (byte == ' ' && first > 1 && line.text[first - 2] == ' ') {
      stop = Stop::TwoBlanks;
      break;
    }
  }
  code = SpanOf(line, line.text + first, line.text + last + 1);
  return stop;
}

void CopyCode(const ExportLine& line, Span code, PointGps& record) {
  std::memset(record.code, 0, sizeof record.code);
  std::memcpy(record.code, line.text + code.begin, code.size());
}

// PDOP: the text after "|PDO\" up to the next bar or the end of the line.
Span PdopText(const ExportLine& line) {
  const char* begin = line.text + line.At(Marker::Pdo) + kValueOffset;
  const char* end = begin;
  while (*end != '\0' && *end != '|') ++end;
  return SpanOf(line, begin, end);
}

// The bytes of `text` from `offset`, up to `length` of them or the line's end.
Span BytesFrom(const ExportLine& line, std::size_t offset, std::size_t length) {
  const char* begin = line.text + offset;
  return SpanOf(line, begin, begin + strnlen(begin, length));
}

// The rest of an overlong line, through its line feed, read a buffer at a time and dropped;
// gives the characters dropped, not counting a carriage return right before the line feed.
// Every call reads at least one character: getline left one that is no line feed.
[[gnu::noinline]] std::uint64_t DropRest(std::istream& stream) {
  char rest[4096];
  std::uint64_t dropped = 0;
  char last = '\0';
  for (;;) {
    stream.getline(rest, sizeof rest);
    const auto n = static_cast<std::size_t>(stream.gcount());
    if (stream.fail() && !stream.eof() && n == sizeof rest - 1) {
      stream.clear(stream.rdstate() & ~std::ios::failbit);
      dropped += n;
      last = rest[n - 1];
      continue;
    }
    if (!stream.good()) return dropped + n;  // the stream ended, or failed, with no line feed
    // The line feed was taken and counted.
    const std::size_t characters = n - 1;
    if (characters > 0) last = rest[characters - 1];
    return dropped + characters - (last == '\r' ? 1 : 0);
  }
}

}  // namespace

void ReadLine(std::istream& stream, ExportLine& line, std::uint32_t& lineCount) {
  const std::size_t previous = line.length;
  stream.getline(line.text, kLineSize);
  std::size_t stored = static_cast<std::size_t>(stream.gcount());
  const bool tooLong = stream.fail() && !stream.eof() && stored == kLineSize - 1;
  line.dropped = 0;
  if (tooLong) {
    // getline stopped with the buffer full. The rest belongs to this line.
    stream.clear(stream.rdstate() & ~std::ios::failbit);
    line.dropped = DropRest(stream);
  } else if (stream.good() && stored > 0) {
    --stored;  // the line feed was counted but not stored
  }
  // A carriage return ends the line as the line feed does, the file's last line included.
  if (!tooLong && stored > 0 && line.text[stored - 1] == '\r') line.text[--stored] = '\0';
  // getline ended this line with a zero byte; what a longer line before it left beyond that
  // is cleared, so that every byte past the line is zero without clearing the whole buffer.
  stored = std::min(stored, kLineSize - 1);
  if (previous > stored) std::memset(line.text + stored, 0, previous - stored);
  line.length = static_cast<std::uint16_t>(stored);
  // The line ends at its first zero byte: the bytes after it are cleared, so that no field, such
  // as a code read back from the end of its window, reaches past it.
  const std::size_t end = FindMarkers(line);
  line.zeroBytes = 0;
  if (end < stored) {
    line.zeroBytes = static_cast<std::uint16_t>(std::count(line.text + end, line.text + stored, '\0'));
    std::memset(line.text + end, 0, stored - end);
  }
  ++lineCount;
}

LineKind Classify(const ExportLine& line) {
  if (!line.Has(Marker::Hr)) return LineKind::Other;
  if (line.Has(Marker::Ire)) return LineKind::Station;
  if (line.Has(Marker::Iro)) return LineKind::Rover;
  return LineKind::Other;
}

bool ParseHeightXyz(const ExportLine& line, double& antennaHeight, double& x, double& y, double& z) {
  Span texts[4];
  LineReport::Value values[4];
  return HeightXyzTexts(line, texts) && ReadHeightXyz(line, texts, antennaHeight, x, y, z, values);
}

void ParsePointCode(const ExportLine& line, PointGps& record) {
  if (!line.Has(Marker::Cd)) return;
  Span code;
  ScanCode(line, code);
  CopyCode(line, code, record);
}

bool ParseStationLine(const ExportLine& line, PointGps& record) {
  if (line.Has(Marker::Ire) && line.Has(Marker::Hr)) CopyName(line, StationName(line), record);
  return ParseHeightXyz(line, record.antennaHeight, record.x, record.y, record.z);
}

bool ParseRoverLine(const ExportLine& line, PointGps& record) {
  if (line.Has(Marker::Iro)) CopyName(line, RoverName(line), record);
  const bool readable = ParseHeightXyz(line, record.antennaHeight, record.x, record.y, record.z);
  ParsePointCode(line, record);
  if (line.Has(Marker::Pdo)) record.pdop = Parse(line, PdopText(line));
  return readable;
}

namespace {

bool ReportHeightXyz(const ExportLine& line, PointGps& record, LineReport& report) {
  Span texts[4];
  report.valuesRead = HeightXyzTexts(line, texts);
  if (!report.valuesRead) return false;
  report.heightMarkerTail = {static_cast<std::uint16_t>(texts[0].begin - (kHeightOffset - kHeightMarkerLength)),
                             texts[0].begin};
  LineReport::Value values[4];
  const bool readable = ReadHeightXyz(line, texts, record.antennaHeight, record.x, record.y, record.z, values);
  report.antennaHeight = values[0], report.x = values[1], report.y = values[2], report.z = values[3];
  return readable;
}

}  // namespace

LineRecord NextRecord(const ExportLine& line, const LineRecord& previous) {
  return previous.Found() ? FindRecord(line, previous.hr + kHeightMarkerLength) : LineRecord{};
}

namespace {

// The line's second record. A line with one name marker, as nearly every line is, has none, which
// its last name marker being its first tells without looking for the first record.
LineRecord SecondRecord(const ExportLine& line) {
  if (line.lastNameMarker == std::min(line.At(Marker::Ire), line.At(Marker::Iro))) return {};
  return NextRecord(line, FindRecord(line, 0));
}

}  // namespace

bool ReportStationLine(const ExportLine& line, PointGps& record, LineReport& report) {
  report = {};
  report.secondRecord = SecondRecord(line);
  if (line.Has(Marker::Ire) && line.Has(Marker::Hr)) {
    report.name = StationName(line);
    CopyName(line, report.name, record);
  }
  // A "|IRO\" from the second record on is told with the records the import does not read.
  if (line.Has(Marker::Iro) && line.At(Marker::Iro) < report.secondRecord.at) {
    report.unreadRoverName = RoverName(line);
  }
  return ReportHeightXyz(line, record, report);
}

bool ReportRoverLine(const ExportLine& line, PointGps& record, LineReport& report) {
  report = {};
  report.secondRecord = SecondRecord(line);
  // A second "|IRO\" before the "|HR" that the first name is read with: its record's values go
  // under the first name.
  if (line.Has(Marker::Iro) && line.Has(Marker::Hr) && line.At(Marker::Iro) < line.At(Marker::Hr)) {
    // Looked for only up to the "|HR": the rest of the line holds other records.
    const std::size_t from = line.At(Marker::Iro) + kValueOffset;
    const std::size_t second = std::string_view(line.text, line.At(Marker::Hr)).find("|IRO\\", from);
    if (second != std::string_view::npos) {
      report.secondRecord = FindRecord(line, second);
      report.secondRecord.valuesTakenByFirst = true;
    }
  }
  if (line.Has(Marker::Iro)) {
    report.name = RoverName(line);
    CopyName(line, report.name, record);
  }
  const bool readable = ReportHeightXyz(line, record, report);
  if (line.Has(Marker::Cd)) {
    const std::size_t window = line.At(Marker::Cd) + kValueOffset;
    report.codeWindow = window < kLineSize ? BytesFrom(line, window, kCodeWindow) : Span{};
    report.codeStop = ScanCode(line, report.code);
    CopyCode(line, report.code, record);
  }
  if (line.Has(Marker::Pdo)) record.pdop = Parse(line, PdopText(line), report.pdop);
  return readable;
}
