// One line of the controller's ASCII export: how it is read, where its markers stand, and
// how a reference station line or a rover line fills an observation record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <optional>

#include "point_gps.hpp"

// A line holds at most 999 characters and its terminator.
inline constexpr std::size_t kLineSize = 1000;

// The fixed byte runs that introduce the fields of a line, found by their first occurrence.
enum class Marker : std::uint8_t {
  Ire,  // "|IRE\"  reference station name
  Iro,  // "|IRO\"  rover name
  Hr,   // "|HR"    antenna height (two more bytes of the marker follow); ends the station name
  Wgx,  // "|WGX\"  geocentric X
  Wgy,  // "|WGY\"  geocentric Y
  Wgz,  // "|WGZ\"  geocentric Z
  E,    // "|E"     ends the Z value
  Das,  // "DAS\"   date, yyyymmdd
  Ors,  // "|ORS\"  time, hh?mm
  Cd,   // "|CD \"  point code, right-aligned in a 35-byte window
  Pdo,  // "|PDO\"  PDOP
};
inline constexpr std::size_t kMarkerCount = 11;

// The point code stands right-aligned in the bytes after "|CD \" up to this many.
inline constexpr std::size_t kCodeWindow = 35;
// The two bytes that the export puts after "|HR", which the reader skips as the marker's own.
inline constexpr char kHeightMarkerTail[] = " \\";

struct ExportLine {
  static constexpr std::uint16_t kAbsent = 0xFFFF;

  char text[kLineSize] = {};                    // the line as read; zero bytes past its end
  std::array<std::uint16_t, kMarkerCount> at;   // offset of each marker's first occurrence
  // Offset of the last "|IRE\" or "|IRO\", kAbsent when there is none: no record begins after it.
  std::uint16_t lastNameMarker = kAbsent;
  std::uint16_t length = 0;                     // bytes the line left in `text`; all later are zero
  // Zero bytes among them. The first ends the line: the bytes after it are cleared.
  std::uint16_t zeroBytes = 0;
  // Characters of an overlong line read and dropped after the 999 kept, a carriage return
  // before its line feed not counted; 0 for every line that fits.
  std::uint64_t dropped = 0;

  bool Has(Marker m) const { return at[static_cast<std::size_t>(m)] != kAbsent; }
  std::size_t At(Marker m) const { return at[static_cast<std::size_t>(m)]; }
  // The byte at `offset`, and zero for every offset past the buffer.
  char ByteAt(std::size_t offset) const { return offset < kLineSize ? text[offset] : '\0'; }
  // Whether the bytes kept hold a carriage return, which ended no line: ReadLine drops the one
  // right before a line feed or at the file's end.
  bool HoldsCarriageReturn() const { return std::memchr(text, '\r', length) != nullptr; }
};

// Reads the next line of `stream` into `line` and finds its markers; adds 1 to `lineCount`
// whatever happens. The line feed is taken and dropped, and so is a carriage return right
// before it or at the end of the file; the line ends at a zero byte, the bytes after it cleared. Of a line longer than 999 characters the first 999 are
// kept and the rest, up to and including its line feed, is read, counted and dropped. Sets
// eofbit when the stream ends, and failbit when it had nothing more to give, as getline does.
void ReadLine(std::istream& stream, ExportLine& line, std::uint32_t& lineCount);

enum class LineKind { Other, Station, Rover };

// A line with "|IRE\" and "|HR" is a reference station line, even when it also holds
// "|IRO\"; one with "|IRO\" and "|HR" is a rover line; any other yields nothing.
LineKind Classify(const ExportLine& line);

// Antenna height and geocentric X, Y, Z, read together or not at all: the line must hold
// "|HR", "|WGX\", "|WGY\", "|WGZ\" and "|E", each value's text starting no later than the
// marker that ends it. Otherwise the four doubles are left untouched. True when the point can
// be read: each text holds a number (after the white space that atof skips, blanks, tabs, line
// breaks and form feeds, a decimal number begins, and text after it is ignored), all four are
// finite, and X, Y, Z are not all zero.
bool ParseHeightXyz(const ExportLine& line, double& antennaHeight, double& x, double& y, double& z);

// The point code: the bytes that end 35 bytes after "|CD \" and reach back to the nearest
// two blanks in a row. Leaves `code` untouched when the line has no "|CD \".
void ParsePointCode(const ExportLine& line, PointGps& record);

// Name (between "|IRE\" and "|HR", trailing blanks dropped), antenna height and X, Y, Z.
// True when the point can be read (ParseHeightXyz); a line whose point cannot is passed over
// whole, as a line without markers is, so that no wrong position goes on as a right one.
bool ParseStationLine(const ExportLine& line, PointGps& record);

// Name (after "|IRO\" up to a blank, leading zeros dropped), antenna height, X, Y, Z,
// point code and PDOP. True when the point can be read, as above.
bool ParseRoverLine(const ExportLine& line, PointGps& record);

// A run of a line's bytes, [begin, end), by offsets into its text.
struct Span {
  std::uint16_t begin = 0, end = 0;
  std::size_t size() const { return static_cast<std::size_t>(end - begin); }
};

// The records a line holds, by where they begin: a record is a name marker ("|IRE\" or "|IRO\")
// with a "|HR" after it, the first such on the line, then each first such past the "|HR" of the
// one before. The import reads a line as one record; a carriage return alone, which ends no line,
// or a lost line feed puts the next line's record after the first, and that one is not read.
struct LineRecord {
  std::uint16_t at = ExportLine::kAbsent;  // offset of its name marker; kAbsent when there is none
  std::uint16_t hr = 0;                    // offset of its own "|HR"
  LineKind kind = LineKind::Other;         // Station for "|IRE\", Rover for "|IRO\"
  Span name;                               // as a line of its own would give it
  // A rover record whose name marker lies between the first rover's name and the line's "|HR",
  // as when the first rover line lost its fields: the import gives the first name this
  // record's values.
  bool valuesTakenByFirst = false;
  bool Found() const { return at != ExportLine::kAbsent; }
};

// The record after `previous` on the line (LineReport::secondRecord is the second); none after none.
LineRecord NextRecord(const ExportLine& line, const LineRecord& previous);

// What the reader took from a station or rover line, for a check of the export: the bytes
// behind each field of the record and what ended each, by offsets into the line's text.
struct LineReport {
  // A value's text, from after its marker to the next, and the first byte after the number
  // read from it: text.begin when the text holds none (after the white space that atof skips
  // no decimal number begins).
  struct Value {
    Span text;
    std::uint16_t numberEnd = 0;
  };
  // Why the backward scan for the point code stopped.
  enum class CodeStop : std::uint8_t {
    LineEnd,    // at a zero byte: the line ends there, at the window's last byte when the code is empty
    TwoBlanks,  // at two blanks in a row, as a code padded on the left ends
    FieldFull,  // with the 40 bytes that the record's field holds, or at the line's first byte
  };

  // The name as the line holds it: a station's without its trailing blanks, a rover's without
  // its leading zeros. The record keeps its first 15 bytes.
  Span name;
  bool NameCut() const { return name.size() > sizeof(PointGps::name) - 1; }
  // On a station line that also holds "|IRO\" before its second record: the rover name the
  // import does not read.
  std::optional<Span> unreadRoverName;
  // The line's second record, which the import does not read, nor any after it.
  LineRecord secondRecord;

  // Antenna height and X, Y, Z, read together or not at all; then the record holds them, and
  // `heightMarkerTail` the two bytes skipped after "|HR" before the antenna height's text.
  bool valuesRead = false;
  Span heightMarkerTail;
  Value antennaHeight, x, y, z;

  // Rover lines with "|CD \": the window's bytes up to the line's end, at most kCodeWindow,
  // and the bytes taken for the code, which may reach back before the window.
  Span codeWindow, code;
  CodeStop codeStop = CodeStop::LineEnd;

  // Rover lines with "|PDO\": its text runs to the next bar or the line's end.
  Value pdop;
};

// ParseStationLine and ParseRoverLine, and what they took from the line. The import's own
// reading does without the report.
bool ReportStationLine(const ExportLine& line, PointGps& record, LineReport& report);
bool ReportRoverLine(const ExportLine& line, PointGps& record, LineReport& report);
