// The export check: one pass with the plug-in's reader, whose report of each line the check
// judges and words, each record's name compared with the names of the lines before it.
#include "export_check.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <istream>
#include <limits>
#include <optional>
#include <string>

#include "date_time.hpp"
#include "decimal_text.hpp"
#include "name_table.hpp"
#include "number_text.hpp"
#include "point_gps.hpp"
#include "shown_text.hpp"
#include "wgs84.hpp"

namespace {

constexpr std::size_t kLineMax = kLineSize - 1;
constexpr std::size_t kNameMax = sizeof(PointGps::name) - 1;
// Metres off the ellipsoid's surface beyond which no survey point lies.
constexpr double kFarFromSurface = 10000.0;
// What the quick test of a point's distance from the surface leaves to the exact height, in
// metres: far more than both ways' rounding, which is below a micrometre.
constexpr double kNearSurfaceMargin = 1.0;
// What a surveyor's antenna stands on: a pole or a tripod, at most a mast, never below the mark.
constexpr double kHighestAntenna = 10.0;
// A PDOP beyond this gives no position worth keeping, and none is negative.
constexpr double kHighestPdop = 99.0;
// Two shots of one point lie within this of each other; further apart they are two points.
constexpr double kSamePoint = 0.5;
// A rover this close to the station was not measured from it: the station's own coordinates
// were stored for the rover, or the rover never left the station.
constexpr double kAtTheStation = 0.001;

struct CodeText {
  FindingCode code;
  std::string_view name;
};
constexpr CodeText kCodeNames[] = {
    {FindingCode::NoMarkers, "no-markers"},
    {FindingCode::ZeroByte, "zero-byte"},
    {FindingCode::NoHr, "no-hr"},
    {FindingCode::NoNameMarker, "no-name-marker"},
    {FindingCode::LineTooLong, "line-too-long"},
    {FindingCode::StationAndRover, "station-and-rover"},
    {FindingCode::RecordsOnOneLine, "records-on-one-line"},
    {FindingCode::NameEmpty, "name-empty"},
    {FindingCode::NameCut, "name-cut"},
    {FindingCode::NameHoldsBar, "name-holds-bar"},
    {FindingCode::CoordinatesMissing, "coordinates-missing"},
    {FindingCode::NotANumber, "not-a-number"},
    {FindingCode::NotFinite, "not-finite"},
    {FindingCode::HrBytes, "hr-bytes"},
    {FindingCode::TextAfterNumber, "text-after-number"},
    {FindingCode::UnusualWhiteSpace, "unusual-white-space"},
    {FindingCode::AntennaHeightUnlikely, "antenna-height-unlikely"},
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
    {FindingCode::CodeNotRightAligned, "code-not-right-aligned"},
    {FindingCode::PdopMissing, "pdop-missing"},
    {FindingCode::PdopUnlikely, "pdop-unlikely"},
    {FindingCode::DuplicateName, "duplicate-name"},
    {FindingCode::DuplicateNameApart, "duplicate-name-apart"},
    {FindingCode::CaseOnlyDifference, "case-only-difference"},
    {FindingCode::AtTheStation, "at-the-station"},
    {FindingCode::LongBaseline, "long-baseline"},
    {FindingCode::LinesEndWithCr, "lines-end-with-cr"},
    {FindingCode::NoPoints, "no-points"},
};

std::string_view Text(const ExportLine& line, Span span) { return {line.text + span.begin, span.size()}; }

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  return quoted.append(1, '"').append(text).append(1, '"');
}

// What a byte of white space other than the blank is called.
const char* WhiteSpaceName(char c) {
  switch (c) {
    case '\t': return "a tab";
    case '\v': return "a vertical tab";
    case '\f': return "a form feed";
    case '\r': return "a carriage return";
    default: return "a line feed";
  }
}

// How far apart the point of `record` and the point at x, y, z lie, in metres.
double Apart(const PointGps& record, double x, double y, double z) {
  const double dx = record.x - x, dy = record.y - y, dz = record.z - z;
  // Points further apart than any double lie infinitely far apart, which the hypot of three
  // values in GCC 12's library makes NaN.
  return std::isinf(dx) || std::isinf(dy) || std::isinf(dz) ? std::numeric_limits<double>::infinity()
                                                            : std::hypot(dx, dy, dz);
}

// Whether the point lies surely within kFarFromSurface of the ellipsoid's surface, told without
// the iteration of the height along the normal (a tenth of the check's work on a line): the
// height of a point near the surface is its distance to the nearest surface point, and the
// surface point on its own radius lies no nearer. False for a point this does not settle, whose
// height is then measured (also where the radius is no number: at the centre, or beyond the
// doubles).
bool SurelyNearSurface(double x, double y, double z) {
  using wgs84::kA, wgs84::kE2;
  const double p2 = x * x + y * y, z2 = z * z, r = std::sqrt(p2 + z2);
  // The ellipsoid's radius in the point's direction: a b r / (b^2 p^2 + a^2 z^2)^1/2, b^2 = a^2 (1 - e2).
  const double surface = kA * r * std::sqrt((1 - kE2) / ((1 - kE2) * p2 + z2));
  return std::fabs(r - surface) <= kFarFromSurface - kNearSurfaceMargin;
}

// A distance in metres, in the unit that tells a repeated shot (millimetres or centimetres)
// from another point (metres, kilometres).
std::string Distance(double d) {
  if (d < 0.01) return FixedText(d * 1000, 1) + " mm";
  if (d < 1) return FixedText(d * 100, 1) + " cm";
  if (d < 1000) return FixedText(d, 2) + " m";
  return FixedText(d / 1000, 3) + " km";
}

// Where the findings of each line go: every one, worded, to a sink; or into the first findings,
// which keep the first ones and only count the rest, whose messages are never made.
class Destination {
public:
  explicit Destination(const FindingSink& sink) : sink_(&sink) {}
  explicit Destination(FirstFindings& first) : first_(&first) {}
  // Whether the line's finding after its first `index` is kept; the first findings only count
  // the rest.
  bool Keeps(std::size_t index) const { return first_ == nullptr || index < first_->Room(); }
  // Hands on the line's findings kept and the number of those that were only counted.
  void Take(const LineFindings& l, std::size_t counted) const {
    if (first_ == nullptr) return (*sink_)(l);
    first_->Take(l);
    first_->more += counted;
  }

private:
  const FindingSink* sink_ = nullptr;
  FirstFindings* first_ = nullptr;
};

class Checker {
public:
  Checker(Destination destination, const CheckLimits& limits, const NameSink& names)
      : destination_(destination), nameSink_(names), limits_(limits) {}
  // `wholeFile`: the line is the file's first and last.
  void Read(const ExportLine& line, bool wholeFile);
  // Once every line is read: what the file as a whole lacks.
  void JudgeFile();
  const CheckSummary& Summary() const { return summary_; }

private:
  // Adds a finding to the line, referring to `otherLine`; `words` makes its message, when the
  // finding is kept.
  template <typename Words>
  void Add(FindingCode code, std::uint32_t otherLine, const Words& words);
  template <typename Words>
  void Add(FindingCode code, const Words& words) {
    Add(code, 0, words);
  }
  void CheckZeroBytes(const ExportLine& line);
  void PassOver(const ExportLine& line);
  void CheckLaterRecords(const ExportLine& line, const LineReport& report);
  void CheckName(const ExportLine& line, const LineReport& report, const PointGps& record);
  void CheckUnreadable(const ExportLine& line, const LineReport& report, const PointGps& record);
  void CheckCoordinates(const ExportLine& line, const LineReport& report, const PointGps& record);
  void CheckNumber(const char* field, const ExportLine& line, const LineReport::Value& value, double read);
  // The findings of a number's text that CheckNumber found wanting: `unusual` is the white space
  // other than a blank before its number, or zero.
  void TellNumberText(const char* field, std::string_view text, bool noNumber, char unusual, bool textAfter,
                      double read);
  void CheckStamp(const ExportLine& line, PointGps& record);
  void CheckCode(const ExportLine& line, const LineReport& report, const PointGps& record);
  void CheckPdop(const ExportLine& line, const LineReport& report, const PointGps& record);
  const NameTable::Entry* CheckRepeat(const PointGps& record, std::uint16_t leadingZeros);
  void CheckBaseline(const PointGps& record);

  const Destination destination_;
  const NameSink& nameSink_;
  CheckSummary summary_;
  // The line being judged and its findings, handed on once it is judged; the findings' room is
  // kept from line to line.
  LineFindings current_{0, LineKind::Other, {}};
  std::size_t counted_ = 0;  // the line's findings past those kept, only counted
  NameTable names_;
  const CheckLimits limits_;
  // The station the rovers read now were measured from: the point the import keeps under the
  // name of the latest station line, and the line that gave it.
  struct Station {
    std::string name;
    FirstRecord point;
  };
  std::optional<Station> station_;
  bool linesEndWithCr_ = false;
};

// Out of line, so that the checks around it, which mostly find nothing, stay small.
template <typename Words>
[[gnu::noinline]] void Checker::Add(FindingCode code, std::uint32_t otherLine, const Words& words) {
  summary_.warnings += IsWarning(code);
  if (destination_.Keeps(current_.findings.size())) current_.findings.push_back({code, words(), otherLine});
  else ++counted_;
}

void Checker::Read(const ExportLine& line, bool wholeFile) {
  current_.line = ++summary_.lines;
  current_.findings.clear();
  counted_ = 0;
  const LineKind marked = Classify(line);
  PointGps record{};
  LineReport report;
  bool readable = false;
  if (marked == LineKind::Station) readable = ReportStationLine(line, record, report);
  if (marked == LineKind::Rover) readable = ReportRoverLine(line, record, report);
  // A line whose point cannot be read is passed over as one without markers: say why.
  current_.kind = readable ? marked : LineKind::Other;
  CheckZeroBytes(line);
  if (current_.kind == LineKind::Other) {
    ++summary_.passedOver;
    if (marked == LineKind::Other) PassOver(line);
    else CheckUnreadable(line, report, record);
  }
  // A file whose lines end with a carriage return alone is one line to the reader, too long or
  // holding several records: that is told once, for the file.
  linesEndWithCr_ = wholeFile && line.HoldsCarriageReturn() && (line.dropped > 0 || report.secondRecord.Found());
  if (line.dropped > 0 && !linesEndWithCr_) {
    Add(FindingCode::LineTooLong, [&] {
      return "the line has " + std::to_string(kLineMax + line.dropped) + " bytes: the import reads the first " +
             std::to_string(kLineMax) + " and drops the rest";
    });
  }
  if (!linesEndWithCr_) CheckLaterRecords(line, report);
  if (current_.kind != LineKind::Other) {
    if (current_.kind == LineKind::Station) {
      ++summary_.stations;
      if (report.unreadRoverName) {
        Add(FindingCode::StationAndRover, [&] {
          return "the line holds both \"|IRE\\\" and \"|IRO\\\": the import reads the station " + Quoted(record.name) +
                 " only, not the rover " + Quoted(Text(line, *report.unreadRoverName));
        });
      }
    } else {
      ++summary_.rovers;
    }
    CheckName(line, report, record);
    CheckCoordinates(line, report, record);
    CheckStamp(line, record);
    if (current_.kind == LineKind::Rover) {
      CheckCode(line, report, record);
      CheckPdop(line, report, record);
    }
    // The zeros the reader dropped from a rover's name lie right before the name's first byte.
    std::uint16_t zeros = 0;
    while (report.name.begin > zeros && line.text[report.name.begin - zeros - 1] == '0') ++zeros;
    const NameTable::Entry* kept = CheckRepeat(record, zeros);
    const FirstRecord point = kept ? kept->first : FirstRecord{current_.line, zeros, record.x, record.y, record.z};
    if (current_.kind == LineKind::Station) station_ = Station{kept ? kept->name : record.name, point};
    // A record the import drops has no baseline.
    else if (!kept) CheckBaseline(record);
    if (!kept && nameSink_) nameSink_(record.name);
  }
  if (!current_.findings.empty() || counted_ > 0) destination_.Take(current_, counted_);
}

// The reader's line ends at its first zero byte: no marker and no field is looked for past it.
void Checker::CheckZeroBytes(const ExportLine& line) {
  if (line.zeroBytes == 0) return;
  const std::size_t zeros = line.zeroBytes;
  Add(FindingCode::ZeroByte, [&] {
    return "a zero byte at column " + std::to_string(CharacterCount(line.text) + 1) +
           (zeros > 1 ? ", the first of " + std::to_string(zeros) + " on the line" : "") +
           ": the import ends the line there and reads nothing after it";
  });
}

// A name as the file writes it: the name read, after the zeros the reader dropped.
std::string Written(const char* name, std::uint16_t leadingZeros) {
  return Quoted(std::string(leadingZeros, '0').append(name));
}

// The import keeps the first record of a name and drops the later ones; names that differ in
// letter case only are two points, which is seldom what the surveyor meant. Gives the record
// the import keeps under this record's name when it drops this one.
const NameTable::Entry* Checker::CheckRepeat(const PointGps& record, std::uint16_t leadingZeros) {
  const NameTable::Found found = names_.Insert(record.name, {current_.line, leadingZeros, record.x, record.y, record.z});
  if (const NameTable::Entry* same = found.same) {
    ++summary_.droppedRepeats;
    const FirstRecord& first = same->first;
    const double apart = Apart(record, first.x, first.y, first.z);
    // Not NaN: points at the doubles' far end lie infinitely far apart.
    const bool onePoint = apart <= kSamePoint;
    Add(onePoint ? FindingCode::DuplicateName : FindingCode::DuplicateNameApart, first.line, [&] {
      // One string grown in place: with a few names repeated, nearly every line has this message.
      std::string message = "the name " + Written(record.name, leadingZeros);
      const bool sameBytes = std::strcmp(same->name, record.name) == 0;
      if (sameBytes && first.leadingZeros == leadingZeros) {
        message.append(" was read on line ").append(std::to_string(first.line)).append(" already, ");
      } else if (sameBytes) {
        message.append(" on line ").append(std::to_string(current_.line));
        message.append(" is read as ").append(Quoted(record.name));
        message.append(" like ").append(Written(same->name, first.leadingZeros)).append(" on line ");
        message.append(std::to_string(first.line)).append(", ");
      } else {
        // Windows compares names by the user's locale, to which other bytes may be the same name.
        message.append(" is the same name to the import as ").append(Written(same->name, first.leadingZeros));
        message.append(", read on line ").append(std::to_string(first.line)).append(", ");
      }
      message.append(Distance(apart)).append(" from this point: ");
      if (!onePoint) message.append("not one point, yet ");
      message.append("the import keeps that record and drops this one");
      return message;
    });
    return same;
  }
  if (const NameTable::Entry* other = found.lookAlike) {
    Add(FindingCode::CaseOnlyDifference, other->first.line, [&] {
      return "the name " + Quoted(record.name) + " differs only in letter case from " + Quoted(other->name) +
             " on line " + std::to_string(other->first.line) + ": the import keeps them as two points";
    });
  }
  return nullptr;
}

// A baseline of no length, or one longer than a fix from one station is trusted, is more often
// a blunder than a survey: the station's coordinates stored for the rover, a wrong point.
void Checker::CheckBaseline(const PointGps& record) {
  if (!station_) return;
  const FirstRecord& station = station_->point;
  const double length = Apart(record, station.x, station.y, station.z);
  const std::string from = "the station " + Written(station_->name.c_str(), station.leadingZeros) + " on line " +
                           std::to_string(station.line);
  if (length <= kAtTheStation) {
    Add(FindingCode::AtTheStation, station.line, [&] {
      return "the rover lies " + Distance(length) + " from " + from + ", within " + ShortestText(kAtTheStation * 1000) +
             " mm: a baseline of no length, as where the station's coordinates were stored for the rover";
    });
  } else if (length > limits_.longestBaseline) {
    Add(FindingCode::LongBaseline, station.line, [&] {
      return "the baseline from " + from + " is " + FixedText(length / 1000, 3) + " km long, longer than " +
             ShortestText(limits_.longestBaseline / 1000) + " km";
    });
  }
}

// The import reads a line's first record only: every record after it on the line is lost.
void Checker::CheckLaterRecords(const ExportLine& line, const LineReport& report) {
  for (LineRecord r = report.secondRecord; r.Found(); r = NextRecord(line, r)) {
    const std::string_view before(line.text, r.at);
    const std::size_t lastByte = before.find_last_not_of(' ');
    const bool afterCr = lastByte != std::string_view::npos && before[lastByte] == '\r';
    Add(FindingCode::RecordsOnOneLine, [&] {
      return std::string("the ") + (r.kind == LineKind::Station ? "station " : "rover ") + Quoted(Text(line, r.name)) +
             " at column " + std::to_string(CharacterCount(before) + 1) + " is a further record on this line, " +
             (afterCr ? "after a carriage return alone, which ends no line" : "with no line feed before it") +
             (r.valuesTakenByFirst ? ": the import gives its antenna height and coordinates to the line's first "
                                     "name, " + Quoted(Text(line, report.name)) + ", and passes this name over"
                                   : ": the import reads only a line's first record and passes this one over");
    });
  }
}

void Checker::PassOver(const ExportLine& line) {
  if (line.Has(Marker::Hr)) {
    Add(FindingCode::NoNameMarker,
        [&] { return "neither \"|IRE\\\" nor \"|IRO\\\": the import passes the line over"; });
  } else if (line.Has(Marker::Ire) || line.Has(Marker::Iro)) {
    Add(FindingCode::NoHr, [&] { return "no \"|HR\": the import passes the line over, and its point with it"; });
  } else {
    Add(FindingCode::NoMarkers,
        [&] { return "none of \"|IRE\\\", \"|IRO\\\" and \"|HR\": passed over as a title or an empty line"; });
  }
}

void Checker::CheckName(const ExportLine& line, const LineReport& report, const PointGps& record) {
  const char* kind = current_.kind == LineKind::Station ? "station" : "rover";
  const std::string_view name = Text(line, report.name);
  if (name.find('|') != std::string_view::npos) {
    Add(FindingCode::NameHoldsBar, [&] {
      return std::string("the ") + kind + " name " + Quoted(name) +
             " holds a bar, the start of a marker: a blank must end the name";
    });
  }
  if (report.name.size() == 0) {
    Add(FindingCode::NameEmpty,
        [&] { return std::string("the ") + kind + " name is empty: the point is listed without a name"; });
  } else if (report.NameCut()) {
    // The record holds bytes: a name of few characters written in UTF-8 may not fit either.
    const std::size_t characters = CharacterCount(name);
    const std::string length = characters == name.size()
                                   ? std::to_string(characters) + " characters: the import keeps the first " +
                                         std::to_string(kNameMax)
                                   : std::to_string(characters) + " characters in " + std::to_string(name.size()) +
                                         " bytes: the import keeps the first " + std::to_string(kNameMax) + " bytes";
    Add(FindingCode::NameCut, [&] {
      return std::string("the ") + kind + " name " + Quoted(name) + " has " + length + ", " + Quoted(record.name);
    });
  }
}

void Checker::CheckUnreadable(const ExportLine& line, const LineReport& report, const PointGps& record) {
  constexpr std::string_view kPassedOver = ": the import passes the line over";
  if (!report.valuesRead) {
    std::string missing;
    for (const auto& [marker, text] : {std::pair{Marker::Wgx, "\"|WGX\\\""}, std::pair{Marker::Wgy, "\"|WGY\\\""},
                                       std::pair{Marker::Wgz, "\"|WGZ\\\""}, std::pair{Marker::E, "\"|E\""}}) {
      if (!line.Has(marker)) missing += (missing.empty() ? "" : ", ") + std::string(text);
    }
    const std::string why = missing.empty()
                                ? "\"|HR\", \"|WGX\\\", \"|WGY\\\", \"|WGZ\\\" and \"|E\" stand out of this order"
                                : "no " + missing;
    Add(FindingCode::CoordinatesMissing, [&] {
      return why + ": the antenna height and X, Y, Z cannot be read, so the import passes the line over";
    });
    return;
  }
  const struct {
    const char* field;
    const LineReport::Value& value;
    double read;
  } kValues[] = {{"antenna height", report.antennaHeight, record.antennaHeight},
                 {"X", report.x, record.x},
                 {"Y", report.y, record.y},
                 {"Z", report.z, record.z}};
  bool numbers = true;
  for (const auto& v : kValues) {
    const auto text = [&] { return Quoted(Text(line, v.value.text)); };
    if (v.value.numberEnd == v.value.text.begin) {
      Add(FindingCode::NotANumber, [&] {
        return std::string("the ") + v.field + " text " + text() + " holds no number" + std::string(kPassedOver);
      });
      numbers = false;
    } else if (!std::isfinite(v.read)) {
      Add(FindingCode::NotFinite, [&] {
        return std::string("the ") + v.field + " text " + text() + " is a number beyond any the import can hold" +
               std::string(kPassedOver);
      });
      numbers = false;
    }
  }
  if (numbers) {
    Add(FindingCode::CoordinatesZero,
        [&] { return "X, Y and Z are all 0, the earth's centre" + std::string(kPassedOver); });
  }
}

void Checker::CheckCoordinates(const ExportLine& line, const LineReport& report, const PointGps& record) {
  const std::string_view tail = Text(line, report.heightMarkerTail);
  if (tail != kHeightMarkerTail) {
    Add(FindingCode::HrBytes, [&] {
      return "the two bytes after \"|HR\" are " + Quoted(tail) + ", not " + Quoted(kHeightMarkerTail) +
             ": the import skips them and reads the antenna height from " +
             Quoted(Text(line, report.antennaHeight.text));
    });
  }
  CheckNumber("antenna height", line, report.antennaHeight, record.antennaHeight);
  if (record.antennaHeight < 0 || record.antennaHeight > kHighestAntenna) {
    Add(FindingCode::AntennaHeightUnlikely, [&] {
      return "the antenna height " + ShortestText(record.antennaHeight) + " m lies outside 0 to " +
             ShortestText(kHighestAntenna) + " m";
    });
  }
  CheckNumber("X", line, report.x, record.x);
  CheckNumber("Y", line, report.y, record.y);
  CheckNumber("Z", line, report.z, record.z);

  if (SurelyNearSurface(record.x, record.y, record.z)) return;
  const double height = EllipsoidalHeight(record.x, record.y, record.z);
  if (std::fabs(height) > kFarFromSurface) {
    Add(FindingCode::FarFromEllipsoid, [&] {
      return "the point lies " + FixedText(std::fabs(height) / 1000, 1) + " km " + (height > 0 ? "above" : "below") +
             " the WGS84 ellipsoid, more than " + std::to_string(static_cast<int>(kFarFromSurface / 1000)) +
             " km off its surface";
    });
  }
}

void Checker::CheckNumber(const char* field, const ExportLine& line, const LineReport::Value& value, double read) {
  const char* const begin = line.text + value.text.begin;
  const char* const end = line.text + value.text.end;
  const char* const numberEnd = line.text + value.numberEnd;
  // The white space before the number is skipped whatever it is; only blanks are the export's own.
  // The first byte that is not a blank is the number's first unless it is other white space.
  // Plain loops: the library's unrolled searches cost more to start than these few bytes take.
  const char* firstNotBlank = begin;
  while (firstNotBlank != end && *firstNotBlank == ' ') ++firstNotBlank;
  const char unusual = firstNotBlank != end && IsWhiteSpace(*firstNotBlank) ? *firstNotBlank : '\0';
  const char* after = numberEnd;
  while (after != end && IsWhiteSpace(*after)) ++after;
  if (numberEnd == begin || unusual != '\0' || after != end) {
    TellNumberText(field, {begin, value.text.size()}, numberEnd == begin, unusual, after != end, read);
  }
}

// Out of line, so that the test of every number above, which mostly finds nothing, stays small.
[[gnu::noinline]] void Checker::TellNumberText(const char* field, std::string_view text, bool noNumber, char unusual,
                                               bool textAfter, double read) {
  if (noNumber) {
    Add(FindingCode::NotANumber,
        [&] { return std::string("the ") + field + " text " + Quoted(text) + " holds no number: the import reads 0"; });
    return;
  }
  if (unusual != '\0') {
    Add(FindingCode::UnusualWhiteSpace, [&] {
      return std::string("the ") + field + " text " + Quoted(text) + " holds " + WhiteSpaceName(unusual) +
             " before its number, where the export has blanks: the import skips it and reads " + ShortestText(read);
    });
  }
  if (textAfter) {
    Add(FindingCode::TextAfterNumber, [&] {
      return std::string("the ") + field + " text " + Quoted(text) + " goes on after its number: the import reads " +
             ShortestText(read);
    });
  }
}

// The stamp as the import reads it into the record, judged by its pieces there; the line's own
// bytes are looked up only for the messages of findings kept.
void Checker::CheckStamp(const ExportLine& line, PointGps& record) {
  if (!ReadStamp(line, record)) {
    const std::string missing = !line.Has(Marker::Das) && !line.Has(Marker::Ors) ? "no \"DAS\\\" and no \"|ORS\\\""
                                : !line.Has(Marker::Das)                         ? "no date (\"DAS\\\")"
                                                                                 : "no time (\"|ORS\\\")";
    Add(FindingCode::StampMissing,
        [&] { return missing + ": the import reads neither the date nor the time of the line"; });
    return;
  }
  // An invalid stamp still goes with its point, but the import's time range passes it by.
  constexpr std::string_view kNotCounted = ": the stamp does not count for the time range";
  const auto bytes = [&line](bool ofDate) {
    Span dateBytes, timeBytes;
    StampBytes(line, dateBytes, timeBytes);
    return Text(line, ofDate ? dateBytes : timeBytes);
  };
  int year, month, day;
  if (!DatePieces(record.date, year, month, day)) {
    Add(FindingCode::DateNotDigits, [&] {
      return "the date " + Quoted(bytes(true)) + " after \"DAS\\\" is not eight digits, yyyymmdd" +
             std::string(kNotCounted);
    });
  } else {
    if (year < kFirstStampYear || year > kLastStampYear) {
      Add(FindingCode::DateOutOfRange, [&] {
        return "the year " + std::to_string(year) + " lies outside " + std::to_string(kFirstStampYear) + " to " +
               std::to_string(kLastStampYear) + std::string(kNotCounted);
      });
    }
    if (!IsCalendarDate(year, month, day)) {
      Add(FindingCode::DateInvalid, [&] {
        return "the date " + Quoted(bytes(true)) + " after \"DAS\\\" is no day of the calendar (yyyymmdd)" +
               std::string(kNotCounted);
      });
    }
  }

  // The reader takes a blank for the first digit of the hour or of the minute, and any separator.
  int hour, minute;
  if (!TimePieces(record.time, hour, minute)) {
    Add(FindingCode::TimeNotDigits, [&] {
      return "the time " + Quoted(bytes(false)) + " after \"|ORS\\\" is not hh?mm in digits" +
             std::string(kNotCounted);
    });
  } else if (!IsTimeOfDay(hour, minute)) {
    Add(FindingCode::TimeInvalid, [&] {
      return "the time " + Quoted(bytes(false)) + " after \"|ORS\\\" is no time of day (hh?mm)" +
             std::string(kNotCounted);
    });
  }
}

void Checker::CheckCode(const ExportLine& line, const LineReport& report, const PointGps& record) {
  if (!line.Has(Marker::Cd)) {
    Add(FindingCode::CodeMissing, [&] { return "no point code (\"|CD \\\"): the code stays empty"; });
    return;
  }
  const std::string_view window = Text(line, report.codeWindow);
  const auto code = [&record] { return std::string_view(record.code, strnlen(record.code, sizeof record.code)); };
  if (window.size() < kCodeWindow) {
    if (window.find_first_not_of(' ') != std::string_view::npos) {
      Add(FindingCode::CodeCutByLineEnd, [&] {
        return "the line ends " + std::to_string(window.size()) + " bytes after \"|CD \\\", short of the " +
               std::to_string(kCodeWindow) + " that hold the code, so " + Quoted(window) + " is read as no code";
      });
    }
  } else if (report.codeStop == LineReport::CodeStop::FieldFull) {
    Add(FindingCode::CodeIntoMarker, [&] {
      return "the " + std::to_string(kCodeWindow) +
             " bytes after \"|CD \\\" hold no two blanks before the code, so the code runs back into the marker "
             "and reads " + Quoted(code());
    });
  } else if (record.code[0] == '\0' && window.find_first_not_of(' ') != std::string_view::npos) {
    Add(FindingCode::CodeNotRightAligned, [&] {
      return "the " + std::to_string(kCodeWindow) + " bytes after \"|CD \\\" hold " + Quoted(window) +
             " but end in two blanks, so the code reads as empty: a code stands right-aligned there";
    });
  } else if (window.find('|') != std::string_view::npos) {
    Add(FindingCode::CodeIntoNextField, [&] {
      return "the " + std::to_string(kCodeWindow) +
             " bytes after \"|CD \\\" reach past a bar into the next field, so the code reads " + Quoted(code());
    });
  }
}

void Checker::CheckPdop(const ExportLine& line, const LineReport& report, const PointGps& record) {
  if (!line.Has(Marker::Pdo)) {
    Add(FindingCode::PdopMissing, [&] { return "no PDOP (\"|PDO\\\"): the PDOP stays 0"; });
    return;
  }
  CheckNumber("PDOP", line, report.pdop, record.pdop);
  if (record.pdop < 0 || record.pdop > kHighestPdop) {
    Add(FindingCode::PdopUnlikely,
        [&] { return "the PDOP " + ShortestText(record.pdop) + " lies outside 0 to " + ShortestText(kHighestPdop); });
  }
}

void Checker::JudgeFile() {
  current_ = {0, LineKind::Other, {}};
  counted_ = 0;
  if (linesEndWithCr_) {
    Add(FindingCode::LinesEndWithCr, [&] {
      return "the lines end with a carriage return alone, which ends no line for the import: "
             "it reads the whole file as one line, and no point after the first; save the "
             "export with line feeds (LF or CR LF)";
    });
  }
  if (summary_.stations + summary_.rovers == 0) {
    Add(FindingCode::NoPoints,
        [&] { return "no line gives a station or a rover point: an import of this file reads no point"; });
  }
  if (!current_.findings.empty() || counted_ > 0) destination_.Take(current_, counted_);
}

}  // namespace

std::string_view CodeName(FindingCode code) {
  return std::find_if(std::begin(kCodeNames), std::end(kCodeNames), [&](const CodeText& c) { return c.code == code; })
      ->name;
}

std::size_t LongestCodeName() {
  return std::max_element(std::begin(kCodeNames), std::end(kCodeNames), [](const CodeText& a, const CodeText& b) {
           return a.name.size() < b.name.size();
         })->name.size();
}

bool IsWarning(FindingCode code) { return code != FindingCode::NoMarkers; }

void FirstFindings::Take(const LineFindings& l) {
  const std::size_t taken = std::min(Room(), l.findings.size());
  more += l.findings.size() - taken;
  if (taken == 0) return;
  LineFindings& line = lines.emplace_back(LineFindings{l.line, l.kind, {}});
  line.findings.assign(l.findings.begin(), l.findings.begin() + static_cast<std::ptrdiff_t>(taken));
  kept += taken;
}

namespace {

CheckSummary Check(std::istream& input, Destination destination, const CheckLimits& limits, const NameSink& names) {
  Checker checker(destination, limits, names);
  ExportLine line;
  std::uint32_t lineCount = 0;
  for (;;) {
    ReadLine(input, line, lineCount);
    // Nothing more to read: the count that ReadLine adds for this call names no line.
    if (input.fail()) break;
    const bool wholeFile = lineCount == 1 && (input.eof() || input.peek() == std::char_traits<char>::eof());
    checker.Read(line, wholeFile);
  }
  // A file read in part is not judged as a whole.
  if (!input.bad()) checker.JudgeFile();
  return checker.Summary();
}

}  // namespace

CheckSummary CheckExport(std::istream& input, const FindingSink& sink, const CheckLimits& limits,
                         const NameSink& names) {
  return Check(input, Destination(sink), limits, names);
}

CheckSummary CheckExport(std::istream& input, FirstFindings& first, const CheckLimits& limits) {
  return Check(input, Destination(first), limits, {});
}
