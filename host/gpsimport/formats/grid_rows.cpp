// Row output: the grid's own list of columns drives CSV and JSON alike, so that both carry
// the same columns as the database, in the same order; numbers in their shortest exact form,
// texts as shown, and on the table as a terminal shows them.
#include "formats/grid_rows.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "date_time.hpp"
#include "host_grid.hpp"
#include "io/json_text.hpp"
#include "shown_text.hpp"
#include "survey/survey.hpp"
#include "wgs84.hpp"

namespace {

// A text field: its bytes up to the terminator, which the grid made sure lies within the width.
std::string_view Text(const ImpGpsData& row, const GridColumn& c) {
  const char* begin = reinterpret_cast<const char*>(&row) + c.offset;
  return {begin, strnlen(begin, c.width)};
}
template <std::size_t N>
std::string_view Text(const char (&field)[N]) {
  return {field, strnlen(field, N)};
}

// The record is packed: a double is read by its bytes, never through a misaligned pointer.
double Number(const ImpGpsData& row, const GridColumn& c) {
  double v;
  std::memcpy(&v, reinterpret_cast<const char*>(&row) + c.offset, sizeof v);
  return v;
}

// Output gathers in the buffer and goes to the stream in pieces of about this size.
constexpr std::size_t kFlushSize = 1 << 16;

// Appends the shortest decimal that reads back as exactly `v`: the column's last text, unless
// `v` differs from the number it was made for, bit for bit.
void AppendShortest(std::string& out, double v, ShortestNumber& last) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  if (last.length == 0 || last.bits != bits) {
    const auto result = std::to_chars(last.text, last.text + sizeof last.text, v);
    last.bits = bits;
    last.length = static_cast<std::size_t>(result.ptr - last.text);
  }
  out.append(last.text, last.length);
}

// What a byte of a field calls for: quotes around the field, for a comma, a quote or a line
// end; the shown form, for a byte outside ASCII. One look-up a byte tells both, where testing
// the four characters alone took four comparisons; most fields need neither and are copied.
enum CsvNeed : unsigned char { kQuotes = 1, kShownForm = 2 };

constexpr std::array<unsigned char, 256> kCsvByteNeeds = [] {
  std::array<unsigned char, 256> needs{};
  for (const unsigned char ch : {',', '"', '\r', '\n'}) needs[ch] = kQuotes;
  for (std::size_t byte = 0x80; byte < needs.size(); ++byte) needs[byte] = kShownForm;
  return needs;
}();

unsigned CsvNeeds(std::string_view text) {
  unsigned needs = 0;
  for (const char ch : text) needs |= kCsvByteNeeds[static_cast<unsigned char>(ch)];
  return needs;
}

// The characters that call for quotes are ASCII, which a text as shown keeps as they are and
// which no character of more than one byte contains: the bytes are cut at the quotes as read.
void AppendCsvText(std::string& out, std::string_view text) {
  const unsigned needs = CsvNeeds(text);
  if ((needs & kQuotes) == 0) {
    if ((needs & kShownForm) != 0) AppendShownText(out, text);
    else out += text;  // ASCII is its own shown form
    return;
  }
  out += '"';
  for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos; text.remove_prefix(quote + 1)) {
    AppendShownText(out, text.substr(0, quote + 1));
    out += '"';
  }
  AppendShownText(out, text);
  out += '"';
}

void AppendCsvHeader(std::string& out) {
  const char* separator = "";
  for (const GridColumn& c : GridColumns()) out.append(std::exchange(separator, ",")).append(c.name);
  out += '\n';
}

void AppendCsvRow(std::string& out, const ImpGpsData& row, std::vector<ShortestNumber>& last) {
  const char* separator = "";
  const auto columns = GridColumns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const GridColumn& c = columns[i];
    out += std::exchange(separator, ",");
    if (c.kind == GridColumn::Kind::Real) AppendShortest(out, Number(row, c), last[i]);
    else AppendCsvText(out, Text(row, c));
  }
  out += '\n';
}

void AppendJsonRow(std::string& out, const ImpGpsData& row, std::vector<ShortestNumber>& last) {
  const char* separator = "";
  out += '{';
  const auto columns = GridColumns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const GridColumn& c = columns[i];
    out.append(std::exchange(separator, ", ")).append(1, '"').append(c.name).append("\": ");
    if (c.kind == GridColumn::Kind::Text) {
      AppendJsonText(out, Text(row, c));
    } else if (const double v = Number(row, c); std::isfinite(v)) {
      AppendShortest(out, v, last[i]);
    } else {
      out += "null";  // JSON has no infinities
    }
  }
  out += '}';
}

// `v` with `decimals` decimals, right-aligned in `width` columns; where that form would be
// wider, in exponent form with as many significant digits as the width holds, so that a number
// of any size keeps the layout and never loses its magnitude to a cut. Only a column narrower
// than a number's shortest exponent form ("-2e+308") is overflowed, rather than the number cut.
std::string Cell(double v, int width, int decimals) {
  // The widest fixed form of a finite double: 309 digits, a sign, a point and the decimals.
  char buffer[std::numeric_limits<double>::max_exponent10 + 32];
  int length = std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, v);
  constexpr int kExponentFrame = 7;  // the sign, the point and "e+308" around the digits after the first
  for (int digits = std::max(width - kExponentFrame, 0); length > width && digits >= 0; --digits)
    length = std::snprintf(buffer, sizeof buffer, "%*.*e", width, digits, v);
  return {buffer, static_cast<std::size_t>(std::max(length, 0))};
}

// The head's numbers stand alone; real coordinates take 13 characters, and none takes more than this.
constexpr int kHeadNumber = 20;

std::string HeadNumber(double v, int decimals) {
  std::string text = Cell(v, kHeadNumber, decimals);
  return text.erase(0, text.find_first_not_of(' '));
}

// The table's columns: rover, code, the baseline's length and its up, east and north components
// in the station's frame, the three geocentric deltas, antenna height, PDOP. A local column holds
// 100 km either way in its fixed form.
constexpr int kName = 15, kCode = 16, kLocal = 11, kDelta = 13, kHeight = 8, kPdop = 5;

// `text` as a terminal shows it, padded with blanks to `width` characters: a character takes one
// column however many bytes it has, and a control character is written as its visible escape.
void AppendTerminalCell(std::string& out, std::string_view text, std::size_t width) {
  const std::size_t start = out.size();
  AppendTerminalText(out, text);
  const std::size_t shown = CharacterCount(std::string_view(out).substr(start));
  if (shown < width) out.append(width - shown, ' ');
}

void AppendTableHead(std::string& out, const ImpGpsData& first) {
  out.append("Station ");
  AppendTerminalText(out, Text(first.stationName));
  out.append("  X ").append(HeadNumber(first.stationX, 4)).append("  Y ").append(HeadNumber(first.stationY, 4));
  out.append("  Z ").append(HeadNumber(first.stationZ, 4));
  out.append("  antenna ").append(HeadNumber(first.stationAntennaHeight, 3)).append(" m\n");
  if (NoStampRead(Text(first.firstDate), Text(first.firstTime), Text(first.lastDate), Text(first.lastTime))) {
    out.append("Measured: ").append(kNoValidStamp);
  } else {
    out.append("Measured from ");
    AppendTerminalText(out, Text(first.firstDate));
    out += ' ';
    AppendTerminalText(out, Text(first.firstTime));
    out.append(" to ");
    AppendTerminalText(out, Text(first.lastDate));
    out += ' ';
    AppendTerminalText(out, Text(first.lastTime));
  }
  out.append("\n\n");
  char line[256];
  std::snprintf(line, sizeof line, "%-*s %-*s %*s %*s %*s %*s %*s %*s %*s %*s %*s\n", kName, "rover", kCode, "code",
                kLocal, "length (m)", kLocal, "dU (m)", kLocal, "dE (m)", kLocal, "dN (m)", kDelta, "dX (m)", kDelta,
                "dY (m)", kDelta, "dZ (m)", kHeight, "ant (m)", kPdop, "PDOP");
  out += line;
}

// A person checks a baseline first by its length and its height step, which the geocentric
// deltas hide: they lead the row, in the frame at the row's own station (every row holds it).
void AppendTableRow(std::string& out, const ImpGpsData& row) {
  double east, north, up;
  LocalEastNorthUp(row.stationX, row.stationY, row.stationZ, row.deltaX, row.deltaY, row.deltaZ, east, north, up);
  AppendTerminalCell(out, Text(row.roverName), kName);
  out += ' ';
  AppendTerminalCell(out, Text(row.roverCode), kCode);
  out.append(" ").append(Cell(std::hypot(row.deltaX, row.deltaY, row.deltaZ), kLocal, 4));
  out.append(" ").append(Cell(up, kLocal, 4)).append(" ").append(Cell(east, kLocal, 4));
  out.append(" ").append(Cell(north, kLocal, 4));
  out.append(" ").append(Cell(row.deltaX, kDelta, 4)).append(" ").append(Cell(row.deltaY, kDelta, 4));
  out.append(" ").append(Cell(row.deltaZ, kDelta, 4)).append(" ").append(Cell(row.roverAntennaHeight, kHeight, 3));
  out.append(" ").append(Cell(row.roverPdop, kPdop, 1)).append("\n");
}

}  // namespace

RowWriter::RowWriter(std::ostream& out, RowFormat format)
    : out_(out), format_(format), lastNumbers_(GridColumns().size()) {
  buffer_.reserve(kFlushSize * 2);
}

RowWriter::~RowWriter() = default;

void RowWriter::Begin(const ImpGpsData* first) {
  switch (format_) {
    case RowFormat::Csv: AppendCsvHeader(buffer_); break;
    case RowFormat::Json: buffer_ += '['; break;
    case RowFormat::Table:
      if (first != nullptr) AppendTableHead(buffer_, *first);
      break;
  }
}

void RowWriter::Add(const ImpGpsData& row) {
  if (rows_ == 0) Begin(&row);
  switch (format_) {
    case RowFormat::Csv: AppendCsvRow(buffer_, row, lastNumbers_); break;
    case RowFormat::Json:
      buffer_ += rows_ == 0 ? "\n  " : ",\n  ";
      AppendJsonRow(buffer_, row, lastNumbers_);
      break;
    case RowFormat::Table: AppendTableRow(buffer_, row); break;
  }
  ++rows_;
  if (buffer_.size() >= kFlushSize) Flush();
}

void RowWriter::Finish() {
  if (rows_ == 0) Begin(nullptr);
  switch (format_) {
    case RowFormat::Csv: break;
    case RowFormat::Json: buffer_ += rows_ == 0 ? "]\n" : "\n]\n"; break;
    case RowFormat::Table:
      if (rows_ == 0) {
        buffer_ += "No baselines: the station is the only point read.\n";
      } else {
        buffer_.append("\n").append(std::to_string(rows_)).append(rows_ == 1 ? " baseline\n" : " baselines\n");
      }
      break;
  }
  Flush();
}

void RowWriter::Flush() {
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
}

void WriteRows(std::ostream& out, RowFormat format, const std::vector<ImpGpsData>& rows) {
  RowWriter writer(out, format);
  for (const ImpGpsData& row : rows) writer.Add(row);
  writer.Finish();
}
