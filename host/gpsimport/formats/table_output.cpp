// The rows as an aligned table for a person: the station and the time range, then each rover's
// baseline by its length and local components first, numbers and texts as a terminal shows them.
#include <algorithm>
#include <cmath>
#include <cstdio>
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

// `v` with `decimals` decimals, right-aligned in `width` columns; where that form would be
// wider, in exponent form with as many significant digits as the width holds, so that a number
// of any size keeps the layout and never loses its magnitude to a cut. Only a column narrower
// than a number's shortest exponent form ("-2e+308") is overflowed, rather than the number cut.
// A value that shows as zero shows no sign, as everywhere a person reads numbers.
std::string Cell(double v, int width, int decimals) {
  if (std::isfinite(v)) {
    // The same digits as printf's "%.*f", for a tenth of its instructions: the cells are most of
    // the table's work.
    const std::string fixed = FixedText(v, decimals);
    if (static_cast<int>(fixed.size()) <= width) {
      return std::string(static_cast<std::size_t>(width) - fixed.size(), ' ').append(fixed);
    }
  }
  // The widest fixed form of a finite double: 309 digits, a sign, a point and the decimals.
  char buffer[std::numeric_limits<double>::max_exponent10 + 32];
  int length = std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, v);
  constexpr int kExponentFrame = 7;  // the sign, the point and "e+308" around the digits after the first
  for (int digits = std::max(width - kExponentFrame, 0); length > width && digits >= 0; --digits)
    length = std::snprintf(buffer, sizeof buffer, "%*.*e", width, digits, v);
  return {buffer, static_cast<std::size_t>(std::max(length, 0))};
}

// `text` right-aligned in `width` columns.
void AppendRight(std::string& out, std::string_view text, int width) {
  out.append(static_cast<std::size_t>(std::max(width - static_cast<int>(text.size()), 0)), ' ').append(text);
}

// The head's numbers stand alone; real coordinates take 13 characters, and none takes more than this.
constexpr int kHeadNumber = 20;

std::string HeadNumber(double v, int decimals) {
  std::string text = Cell(v, kHeadNumber, decimals);
  return text.erase(0, text.find_first_not_of(' '));
}

// The table's columns: rover, code, the baseline's length, its horizontal distance, height step
// and azimuth, its up, east and north components in the station's frame, the three geocentric
// deltas, antenna height, PDOP. A local column holds 100 km either way in its fixed form, the
// azimuth's "359.99999" and a space.
constexpr int kName = 15, kCode = 16, kLocal = 11, kAzimuth = 10, kDelta = 13, kHeight = 8, kPdop = 5;

// What the columns a surveyor could take for one another are, below the rows.
constexpr const char* kLegend =
    "horiz: the distance in the station's horizon; az: its azimuth, degrees clockwise from north,\n"
    "  none where the rover is straight above or below the station and has no direction.\n"
    "dh: the rover's ground mark above the station's, the difference of their ellipsoidal heights.\n"
    "dU: the baseline's end above the station's horizon plane, from which the curved earth falls\n"
    "  away (dU is about 1 m below dh at 3.5 km); it ends at the phase centre where baselines do.\n";

class TableOutput : public RowOutput {
public:
  explicit TableOutput(std::ostream& out) : RowOutput(out) {}

  void Begin(const survey::SurveyHead& head) override {
    if (!head.station) return;
    const survey::SurveyStation& s = *head.station;
    buffer_.append("Station ");
    AppendTerminalText(buffer_, s.name);
    buffer_.append("  X ").append(HeadNumber(s.mark.x, decimals::kMetres));
    buffer_.append("  Y ").append(HeadNumber(s.mark.y, decimals::kMetres));
    buffer_.append("  Z ").append(HeadNumber(s.mark.z, decimals::kMetres));
    buffer_.append("  antenna ").append(HeadNumber(s.antennaHeight, decimals::kAntennaHeight)).append(" m\n");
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
    char line[256];
    std::snprintf(line, sizeof line, "%-*s %-*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s\n", kName, "rover",
                  kCode, "code", kLocal, "length (m)", kLocal, "horiz (m)", kLocal, "dh (m)", kAzimuth, "az (deg)",
                  kLocal, "dU (m)", kLocal, "dE (m)", kLocal, "dN (m)", kDelta, "dX (m)", kDelta, "dY (m)", kDelta,
                  "dZ (m)", kHeight, "ant (m)", kPdop, "PDOP");
    buffer_ += line;
  }

  survey::SurveyNeeds Needs() const override { return {.ends = true}; }

  // A person checks a baseline first by its length, its height step and its direction, which
  // the geocentric deltas hide: they lead the row.
  void Add(const ImpGpsData& row, const survey::Baseline& b) override {
    constexpr int kMetres = decimals::kMetres;
    AppendTerminalCell(buffer_, Text(row.roverName), kName);
    buffer_ += ' ';
    AppendTerminalCell(buffer_, Text(row.roverCode), kCode);
    buffer_.append(" ").append(Cell(b.length, kLocal, kMetres));
    buffer_.append(" ").append(Cell(b.horizontal, kLocal, kMetres)).append(" ").append(Cell(b.deltaH, kLocal, kMetres));
    buffer_.append(" ");
    if (b.azimuth) buffer_.append(Cell(*b.azimuth, kAzimuth, decimals::kAzimuth));
    else AppendRight(buffer_, survey::kNoAzimuth, kAzimuth);
    buffer_.append(" ").append(Cell(b.up, kLocal, kMetres)).append(" ").append(Cell(b.east, kLocal, kMetres));
    buffer_.append(" ").append(Cell(b.north, kLocal, kMetres));
    buffer_.append(" ").append(Cell(row.deltaX, kDelta, kMetres)).append(" ").append(Cell(row.deltaY, kDelta, kMetres));
    buffer_.append(" ").append(Cell(row.deltaZ, kDelta, kMetres));
    buffer_.append(" ").append(Cell(row.roverAntennaHeight, kHeight, decimals::kAntennaHeight));
    buffer_.append(" ").append(Cell(row.roverPdop, kPdop, decimals::kPdop)).append("\n");
    ++rows_;
    FlushWhenFull();
  }

  std::optional<std::string> End(const survey::Survey&, const ImportFacts&) override {
    if (rows_ == 0) {
      buffer_ += "No baselines: the station is the only point read.\n";
    } else {
      buffer_.append("\n").append(std::to_string(rows_)).append(rows_ == 1 ? " baseline\n" : " baselines\n");
      buffer_.append(kLegend);
    }
    Flush();
    return std::nullopt;
  }

private:
  std::size_t rows_ = 0;
};

}  // namespace

std::unique_ptr<Output> MakeTableOutput(std::ostream& out) { return std::make_unique<TableOutput>(out); }

}  // namespace gpsimport::formats
