// Row output: the grid's own list of columns drives CSV and JSON alike, so that both carry
// the same columns as the database, in the same order; numbers in their shortest exact form.
#include "grid_rows.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace {

// A text field: its bytes up to the terminator, which the grid made sure lies within the width.
std::string_view Text(const ImpGpsData& row, const GridColumn& c) {
  const char* begin = reinterpret_cast<const char*>(&row) + c.offset;
  return {begin, strnlen(begin, c.width)};
}

// The record is packed: a double is read by its bytes, never through a misaligned pointer.
double Number(const ImpGpsData& row, const GridColumn& c) {
  double v;
  std::memcpy(&v, reinterpret_cast<const char*>(&row) + c.offset, sizeof v);
  return v;
}

// The shortest decimal that reads back as exactly `v`.
std::string_view Shortest(double v, std::array<char, 32>& buffer) {
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
  return {buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())};
}

void WriteCsvText(std::ostream& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out << text;
    return;
  }
  out << '"';
  for (const char ch : text) {
    if (ch == '"') out << '"';
    out << ch;
  }
  out << '"';
}

void WriteCsv(std::ostream& out, const std::vector<ImpGpsData>& rows) {
  std::array<char, 32> buffer;
  const char* separator = "";
  for (const GridColumn& c : GridColumns()) out << std::exchange(separator, ",") << c.name;
  out << '\n';
  for (const ImpGpsData& row : rows) {
    separator = "";
    for (const GridColumn& c : GridColumns()) {
      out << std::exchange(separator, ",");
      if (c.kind == GridColumn::Kind::Real) out << Shortest(Number(row, c), buffer);
      else WriteCsvText(out, Text(row, c));
    }
    out << '\n';
  }
}

// Length of the UTF-8 sequence that starts `text`, or 0 when it is not one.
std::size_t Utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (n == 0 || n > text.size()) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  return n;
}

// "\u00XX": the JSON escape of a code point below 256.
std::string UnicodeEscape(unsigned char codePoint) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04x", codePoint);
  return escape;
}

// A JSON string. Controllers write names and codes in a Windows code page: bytes that are not
// UTF-8 are taken as Latin-1, so that the output is always valid JSON.
void WriteJsonText(std::ostream& out, std::string_view text) {
  out << '"';
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch == '"' || ch == '\\') {
      out << '\\' << static_cast<char>(ch), ++i;
    } else if (ch < 0x20) {
      out << UnicodeEscape(ch), ++i;
    } else if (ch < 0x80) {
      out << static_cast<char>(ch), ++i;
    } else if (const std::size_t n = Utf8Length(text.substr(i))) {
      out << text.substr(i, n), i += n;
    } else {
      out << UnicodeEscape(ch), ++i;
    }
  }
  out << '"';
}

void WriteJson(std::ostream& out, const std::vector<ImpGpsData>& rows) {
  std::array<char, 32> buffer;
  out << '[';
  for (std::size_t r = 0; r < rows.size(); ++r) {
    out << (r ? ",\n  {" : "\n  {");
    const char* separator = "";
    for (const GridColumn& c : GridColumns()) {
      out << std::exchange(separator, ", ") << '"' << c.name << "\": ";
      if (c.kind == GridColumn::Kind::Text) {
        WriteJsonText(out, Text(rows[r], c));
      } else if (const double v = Number(rows[r], c); std::isfinite(v)) {
        out << Shortest(v, buffer);
      } else {
        out << "null";  // JSON has no infinities
      }
    }
    out << '}';
  }
  out << (rows.empty() ? "]\n" : "\n]\n");
}

std::string Fixed(double v, int decimals) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(decimals) << v;
  return s.str();
}

void WriteTable(std::ostream& out, const std::vector<ImpGpsData>& rows) {
  if (rows.empty()) {
    out << "No baselines: the station is the only point read.\n";
    return;
  }
  const ImpGpsData& first = rows.front();
  out << "Station " << first.stationName << "  X " << Fixed(first.stationX, 4) << "  Y " << Fixed(first.stationY, 4)
      << "  Z " << Fixed(first.stationZ, 4) << "  antenna " << Fixed(first.stationAntennaHeight, 3) << " m\n"
      << "Measured from " << first.firstDate << ' ' << first.firstTime << " to " << first.lastDate << ' '
      << first.lastTime << "\n\n";
  constexpr int kName = 15, kCode = 16, kDelta = 13, kHeight = 8, kPdop = 5;
  out << std::left << std::setw(kName) << "rover" << ' ' << std::setw(kCode) << "code" << std::right << ' '
      << std::setw(kDelta) << "dX (m)" << ' ' << std::setw(kDelta) << "dY (m)" << ' ' << std::setw(kDelta) << "dZ (m)"
      << ' ' << std::setw(kHeight) << "ant (m)" << ' ' << std::setw(kPdop) << "PDOP" << '\n';
  for (const ImpGpsData& row : rows) {
    out << std::left << std::setw(kName) << row.roverName << ' ' << std::setw(kCode) << row.roverCode << std::right
        << ' ' << std::setw(kDelta) << Fixed(row.deltaX, 4) << ' ' << std::setw(kDelta) << Fixed(row.deltaY, 4) << ' '
        << std::setw(kDelta) << Fixed(row.deltaZ, 4) << ' ' << std::setw(kHeight) << Fixed(row.roverAntennaHeight, 3)
        << ' ' << std::setw(kPdop) << Fixed(row.roverPdop, 1) << '\n';
  }
  out << '\n' << rows.size() << (rows.size() == 1 ? " baseline\n" : " baselines\n");
}

}  // namespace

void WriteRows(std::ostream& out, RowFormat format, const std::vector<ImpGpsData>& rows) {
  switch (format) {
    case RowFormat::Csv: WriteCsv(out, rows); break;
    case RowFormat::Json: WriteJson(out, rows); break;
    case RowFormat::Table: WriteTable(out, rows); break;
  }
}
