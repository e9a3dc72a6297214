// Reading one export line, finding its markers in one pass, and cutting out its fields.
#include "export_line.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <istream>
#include <limits>

#include "number_text.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Where a value starts, counted from its marker's first byte. "|HR" owns two more bytes.
constexpr std::size_t kValueOffset = 5;
constexpr std::size_t kHeightOffset = 5;

// The code window ends at the 40th byte counted from the marker's first byte, and a code
// holds at most 40 bytes, so that its field keeps room for the terminator.
constexpr std::size_t kCodeWindowLast = 39;
constexpr std::size_t kCodeMax = sizeof(PointGps::code) - 1;

void Note(ExportLine& line, Marker m, const char* p) {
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
void FindMarkers(ExportLine& line) {
  line.at.fill(ExportLine::kAbsent);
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
      if (BarMarkerAt(p, m)) Note(line, m, p);
    }
    for (std::uint32_t ds = dateFound ? 0 : (run.Equal('D') >> repeated) & before; ds != 0; ds &= ds - 1) {
      const char* p = base + std::countr_zero(ds);
      if (p[1] == 'A' && p[2] == 'S' && p[3] == '\\') {
        Note(line, Marker::Das, p);
        dateFound = true;
        break;
      }
    }
    if (zeros != 0) return;
  }
}

template <std::size_t N>
void CopyName(char (&field)[N], const char* begin, std::size_t length) {
  length = std::min(length, N - 1);
  std::memcpy(field, begin, length);
  field[length] = '\0';
}

// The station name runs from after "|IRE\" to "|HR", without the blanks right before "|HR".
void CutStationName(const ExportLine& line, PointGps& record) {
  const std::size_t begin = line.At(Marker::Ire) + kValueOffset;
  std::size_t end = line.At(Marker::Hr);
  while (end > begin && line.text[end - 1] == ' ') --end;
  CopyName(record.name, line.text + begin, end > begin ? end - begin : 0);
}

// The rover name runs from after "|IRO\" to the first blank or the end of the line; its
// leading zeros are dropped, later zeros kept.
void CutRoverName(const ExportLine& line, PointGps& record) {
  const char* p = line.text + line.At(Marker::Iro) + kValueOffset;
  while (*p == '0') ++p;
  const char* end = p;
  while (*end != '\0' && *end != ' ') ++end;
  CopyName(record.name, p, static_cast<std::size_t>(end - p));
}

// PDOP: the text after "|PDO\" up to the next bar or the end of the line.
void ParsePdop(const ExportLine& line, double& pdop) {
  if (!line.Has(Marker::Pdo)) return;
  const char* begin = line.text + line.At(Marker::Pdo) + kValueOffset;
  const char* end = begin;
  while (*end != '\0' && *end != '|') ++end;
  pdop = ParseDecimal(begin, end);
}

}  // namespace

void ReadLine(std::istream& stream, ExportLine& line, std::uint32_t& lineCount) {
  const std::size_t previous = line.length;
  stream.getline(line.text, kLineSize);
  std::size_t stored = static_cast<std::size_t>(stream.gcount());
  const bool tooLong = stream.fail() && !stream.eof() && stored == kLineSize - 1;
  if (tooLong) {
    // getline stopped with the buffer full. The rest belongs to this line.
    stream.clear(stream.rdstate() & ~std::ios::failbit);
    stream.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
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
  FindMarkers(line);
  ++lineCount;
}

LineKind Classify(const ExportLine& line) {
  if (!line.Has(Marker::Hr)) return LineKind::Other;
  if (line.Has(Marker::Ire)) return LineKind::Station;
  if (line.Has(Marker::Iro)) return LineKind::Rover;
  return LineKind::Other;
}

void ParseHeightXyz(const ExportLine& line, double& antennaHeight, double& x, double& y, double& z) {
  for (Marker m : {Marker::Hr, Marker::Wgx, Marker::Wgy, Marker::Wgz, Marker::E})
    if (!line.Has(m)) return;
  const std::size_t h = line.At(Marker::Hr) + kHeightOffset, a = line.At(Marker::Wgx),
                    b = line.At(Marker::Wgy), c = line.At(Marker::Wgz), e = line.At(Marker::E);
  if (h > a || a + kValueOffset > b || b + kValueOffset > c || c + kValueOffset > e) return;
  const char* t = line.text;
  antennaHeight = ParseDecimal(t + h, t + a);
  x = ParseDecimal(t + a + kValueOffset, t + b);
  y = ParseDecimal(t + b + kValueOffset, t + c);
  z = ParseDecimal(t + c + kValueOffset, t + e);
}

void ParsePointCode(const ExportLine& line, PointGps& record) {
  if (!line.Has(Marker::Cd)) return;
  std::memset(record.code, 0, sizeof record.code);
  // A window that ends past the buffer ends on a byte that reads as zero: the code is empty.
  const std::size_t last = line.At(Marker::Cd) + kCodeWindowLast;
  if (last >= kLineSize) return;
  // Back from the window's last byte until two blanks in a row, a zero byte or a whole code.
  std::size_t first = last + 1;
  for (; first > 0 && last + 1 - first < kCodeMax; --first) {
    const char byte = line.text[first - 1];
    if (byte == '\0' || (byte == ' ' && first > 1 && line.text[first - 2] == ' ')) break;
  }
  std::memcpy(record.code, line.text + first, last + 1 - first);
}

void ParseStationLine(const ExportLine& line, PointGps& record) {
  if (line.Has(Marker::Ire) && line.Has(Marker::Hr)) CutStationName(line, record);
  ParseHeightXyz(line, record.antennaHeight, record.x, record.y, record.z);
}

void ParseRoverLine(const ExportLine& line, PointGps& record) {
  if (line.Has(Marker::Iro)) CutRoverName(line, record);
  ParseHeightXyz(line, record.antennaHeight, record.x, record.y, record.z);
  ParsePointCode(line, record);
  ParsePdop(line, record.pdop);
}
