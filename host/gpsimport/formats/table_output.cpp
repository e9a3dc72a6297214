// The rows as an aligned table for a person: the station and the time range, then each rover's
// baseline by its length and local components first, numbers and texts as a terminal shows them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "formats/makers.hpp"
#include "formats/row_output.hpp"
#include "decimal_text.hpp"
#include "shown_text.hpp"
#include "survey/decimals.hpp"

namespace gpsimport::formats {
namespace {

namespace decimals = survey::decimals;

template <std::size_t N>
std::string_view Text(const char (&field)[N]) {
  return {field, strnlen(field, N)};
}

// `text` right-aligned in `width` columns.
void AppendRight(std::string& out, std::string_view text, int width) {
  out.append(static_cast<std::size_t>(std::max(width - static_cast<int>(text.size()), 0)), ' ').append(text);
}

// Appends `v` with `decimals` decimals, right-aligned in `width` columns; where that form would
// be wider, in exponent form with as many significant digits as the width holds, so that a
// number of any size keeps the layout and never loses its magnitude to a cut. Only a column
// narrower than a number's shortest exponent form ("-2e+308") is overflowed, rather than the
// number cut. A value that shows as zero shows no sign, as everywhere a person reads numbers.
// Appended in place: a cell made as a string of its own and then copied cost the rows an eighth
// more (callgrind).
void AppendCellText(std::string& out, double v, int width, int decimals) {
  if (std::isfinite(v)) {
    // The same digits as printf's "%.*f", for a tenth of its instructions: the cells are most of
    // the table's work. Written where the cell goes, then moved right by the blanks it lacks.
    const std::size_t start = out.size();
    AppendFixedText(out, v, decimals);
    const std::size_t length = out.size() - start;
    if (length <= static_cast<std::size_t>(width)) {
      out.insert(start, static_cast<std::size_t>(width) - length, ' ');
      return;
    }
    out.resize(start);
  }
  // The widest fixed form of a finite double: 309 digits, a sign, a point and the decimals.
  char buffer[std::numeric_limits<double>::max_exponent10 + 32];
  int length = std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, v);
  constexpr int kExponentFrame = 7;  // the sign, the point and "e+308" around the digits after the first
  for (int digits = std::max(width - kExponentFrame, 0); length > width && digits >= 0; --digits)
    length = std::snprintf(buffer, sizeof buffer, "%*.*e", width, digits, v);
  out.append(buffer, static_cast<std::size_t>(std::max(length, 0)));
}

// The head's numbers stand alone; real coordinates take 13 characters, and none takes more than this.
constexpr int kHeadNumber = 20;

std::string HeadNumber(double v, int decimals) {
  std::string text;
  AppendCellText(text, v, kHeadNumber, decimals);
  return text.erase(0, text.find_first_not_of(' '));
}

// The table's columns in the order shown: rover, code, the baseline's length, its horizontal
// distance, height step and azimuth, its up, east and north components in the station's frame,
// the three geocentric deltas, antenna height, PDOP.
enum class Column { Rover, Code, Length, Horizontal, HeightStep, Azimuth, Up, East, North, Dx, Dy, Dz, Antenna, Pdop };

struct ColumnFormat {
  Column column;
  const char* title;
  int width;  // characters; a column is one blank after the one before it
};

// A local column holds 100 km either way in its fixed form, the azimuth's "359.99999" and a space.
constexpr int kLocal = 11, kDelta = 13;
constexpr ColumnFormat kColumns[] = {
    {Column::Rover, "rover", 15},          {Column::Code, "code", 16},          {Column::Length, "length (m)", kLocal},
    {Column::Horizontal, "horiz (m)", kLocal}, {Column::HeightStep, "dh (m)", kLocal}, {Column::Azimuth, "az (deg)", 10},
    {Column::Up, "dU (m)", kLocal},       {Column::East, "dE (m)", kLocal},    {Column::North, "dN (m)", kLocal},
    {Column::Dx, "dX (m)", kDelta},       {Column::Dy, "dY (m)", kDelta},      {Column::Dz, "dZ (m)", kDelta},
    {Column::Antenna, "ant (m)", 8},      {Column::Pdop, "PDOP", 5},
};
static_assert([] {
  for (std::size_t i = 0; i < std::size(kColumns); ++i) {
    if (static_cast<std::size_t>(kColumns[i].column) != i) return false;
  }
  return true;
}(), "kColumns lists the columns in Column's order");

// Which columns a table narrowed to a terminal keeps, in this order as long as they fit: a
// person checks a baseline first by its length, its height step and where it points on the
// ground; the rest, and the geocentric deltas the grid keeps, after. The first six take 80
// columns, a terminal's least, and are kept whatever the width.
constexpr Column kFirstRead[] = {Column::Rover,      Column::Code,    Column::Length, Column::HeightStep,
                                 Column::East,       Column::North,   Column::Horizontal, Column::Azimuth,
                                 Column::Up,         Column::Dx,      Column::Dy,     Column::Dz,
                                 Column::Antenna,    Column::Pdop};
constexpr std::size_t kAlwaysKept = 6;

// What the columns a surveyor could take for one another are, below the rows, in lines that fit
// the narrowest terminal.
constexpr const char* kLegend =
    "horiz: the distance in the station's horizon; az: its azimuth, degrees\n"
    "  clockwise from north, none where the rover is straight above or below the\n"
    "  station and has no direction.\n"
    "dh: the rover's ground mark above the station's, the difference of their\n"
    "  ellipsoidal heights.\n"
    "dU: the baseline's end above the station's horizon plane, from which the curved\n"
    "  earth falls away (dU is about 1 m below dh at 3.5 km); it ends at the phase\n"
    "  centre where baselines do.\n";

// The columns a table shows: every one, or where `columns` is given (a terminal's width) those
// that fit it.
class ShownColumns {
public:
  explicit ShownColumns(std::optional<std::size_t> columns) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < std::size(kFirstRead); ++i) {
      const ColumnFormat& format = FormatOf(kFirstRead[i]);
      const std::size_t wider = width + (width == 0 ? 0 : 1) + static_cast<std::size_t>(format.width);
      if (columns && i >= kAlwaysKept && wider > *columns) break;
      width = wider;
      shown_[static_cast<std::size_t>(format.column)] = true;
    }
  }

  bool operator()(Column column) const { return shown_[static_cast<std::size_t>(column)]; }

private:
  static const ColumnFormat& FormatOf(Column column) { return kColumns[static_cast<std::size_t>(column)]; }

  bool shown_[std::size(kColumns)] = {};
};

// The table's rows, each its record's cells and its baseline's.
class TableRows : public BaselineRows {
public:
  explicit TableRows(ShownColumns shown) : shown_(shown) {}

  void Write(std::string& out, const ImpGpsData& row, const survey::Baseline& b) override {
    bool first = true;
    for (const ColumnFormat& format : kColumns) {
      if (!shown_(format.column)) continue;
      if (!first) out += ' ';
      first = false;
      AppendCell(out, format, row, b);
    }
    out += '\n';
    ++rows_;
  }

  std::size_t Rows() const { return rows_; }

private:
  static void AppendCell(std::string& out, const ColumnFormat& format, const ImpGpsData& row, const survey::Baseline& b) {
    constexpr int kMetres = decimals::kMetres;
    switch (format.column) {
      case Column::Rover: return AppendTerminalCell(out, Text(row.roverName), format.width);
      case Column::Code: return AppendTerminalCell(out, Text(row.roverCode), format.width);
      case Column::Length: return AppendCellText(out, b.length, format.width, kMetres);
      case Column::Horizontal: return AppendCellText(out, b.horizontal, format.width, kMetres);
      case Column::HeightStep: return AppendCellText(out, b.deltaH, format.width, kMetres);
      case Column::Azimuth:
        if (b.azimuth) AppendCellText(out, *b.azimuth, format.width, decimals::kAzimuth);
        else AppendRight(out, survey::kNoAzimuth, format.width);
        return;
      case Column::Up: return AppendCellText(out, b.up, format.width, kMetres);
      case Column::East: return AppendCellText(out, b.east, format.width, kMetres);
      case Column::North: return AppendCellText(out, b.north, format.width, kMetres);
      case Column::Dx: return AppendCellText(out, row.deltaX, format.width, kMetres);
      case Column::Dy: return AppendCellText(out, row.deltaY, format.width, kMetres);
      case Column::Dz: return AppendCellText(out, row.deltaZ, format.width, kMetres);
      case Column::Antenna: return AppendCellText(out, row.roverAntennaHeight, format.width, decimals::kAntennaHeight);
      case Column::Pdop: return AppendCellText(out, row.roverPdop, format.width, decimals::kPdop);
    }
  }

  ShownColumns shown_;
  std::size_t rows_ = 0;
};

class TableOutput : public BatchedRowOutput {
public:
  TableOutput(std::ostream& out, std::optional<std::size_t> columns)
      : TableOutput(out, columns, new TableRows(ShownColumns(columns))) {}

  void Begin(const survey::SurveyHead& head) override {
    if (!head.station) return;
    const survey::SurveyStation& s = *head.station;
    std::string station = "Station ";
    AppendTerminalText(station, s.name);
    AppendHeadLine({station, "X " + HeadNumber(s.mark.x, decimals::kMetres), "Y " + HeadNumber(s.mark.y, decimals::kMetres),
                    "Z " + HeadNumber(s.mark.z, decimals::kMetres),
                    "antenna " + HeadNumber(s.antennaHeight, decimals::kAntennaHeight) + " m"});
    if (head.noValidStamp) {
      buffer_.append("Measured: ").append(survey::kNoValidStamp);
    } else {
      buffer_.append("Measured from ");
      AppendTerminalText(buffer_, head.firstDate);
      buffer_ += ' ';
      AppendTerminalText(buffer_, head.firstTime);
      buffer_.append(" to ");
      AppendTerminalText(buffer_, head.lastDate);
      buffer_ += ' ';
      AppendTerminalText(buffer_, head.lastTime);
    }
    buffer_.append("\n\n");
    bool first = true;
    for (const ColumnFormat& format : kColumns) {
      if (!shown_(format.column)) continue;
      if (!first) buffer_ += ' ';
      first = false;
      const bool text = format.column == Column::Rover || format.column == Column::Code;
      if (text) buffer_.append(format.title).append(static_cast<std::size_t>(format.width) - std::strlen(format.title), ' ');
      else AppendRight(buffer_, format.title, format.width);
    }
    buffer_ += '\n';
  }

  survey::SurveyNeeds Needs() const override { return {.ends = shown_(Column::HeightStep)}; }

  std::optional<std::string> End(const survey::Survey&, const ImportFacts&) override {
    Settle();
    const std::size_t rows = rows_.Rows();
    if (rows == 0) {
      buffer_ += "No baselines: the station is the only point read.\n";
    } else {
      buffer_.append("\n").append(std::to_string(rows)).append(rows == 1 ? " baseline\n" : " baselines\n");
      buffer_.append(kLegend);
      AppendLeftOut();
    }
    Flush();
    return std::nullopt;
  }

private:
  TableOutput(std::ostream& out, std::optional<std::size_t> columns, TableRows* rows)
      : BatchedRowOutput(out, std::unique_ptr<BaselineRows>(rows)), columns_(columns), shown_(columns), rows_(*rows) {}

  // Where the terminal left columns out: which, and how to see them.
  void AppendLeftOut() {
    std::string names;
    for (const ColumnFormat& format : kColumns) {
      if (shown_(format.column)) continue;
      std::string_view title = format.title;
      names.append(names.empty() ? "" : ", ").append(title.substr(0, title.find(' ')));
    }
    if (names.empty()) return;
    buffer_.append("Left out to fit the terminal: ").append(names).append(";\n");
    buffer_.append("  --wide shows every column, as a table piped or redirected has them.\n");
  }

  // The head's `parts` two blanks apart, on one line, or on a terminal as many lines as it takes
  // to fit its width.
  void AppendHeadLine(std::initializer_list<std::string> parts) {
    std::size_t width = 0;
    for (const std::string& part : parts) {
      const std::size_t shown = CharacterCount(part);
      if (width > 0 && columns_ && width + 2 + shown > *columns_) {
        buffer_ += '\n';
        width = 0;
      }
      if (width > 0) buffer_.append("  "), width += 2;
      buffer_ += part;
      width += shown;
    }
    buffer_ += '\n';
  }

  std::optional<std::size_t> columns_;
  ShownColumns shown_;
  const TableRows& rows_;  // owned by the output's writer
};

}  // namespace

std::unique_ptr<Output> MakeTableOutput(std::ostream& out, const PrintOptions& options) {
  return std::make_unique<TableOutput>(out, options.columns);
}

}  // namespace gpsimport::formats
