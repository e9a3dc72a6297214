// The check of a controller export: every line read as the plug-in reads it, and what the import
// would pass over, cut, misread or drop told line by line, so that the file can be mended first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "export_line.hpp"

enum class FindingCode : std::uint8_t {
  NoMarkers,           // none of "|IRE\", "|IRO\", "|HR": a title or an empty line
  ZeroByte,            // the line ends at its first zero byte for the import
  NoHr,                // a name marker without "|HR": the point is not read
  NoNameMarker,        // "|HR" without "|IRE\" or "|IRO\"
  LineTooLong,         // more than 999 characters: the rest is dropped
  StationAndRover,     // both name markers: read as a station only
  RecordsOnOneLine,    // a further record after the line's first, which alone is read
  NameEmpty,
  NameCut,             // more than 15 characters
  NameHoldsBar,        // a bar in the name: a marker's start, taken into the name for want of a blank
  CoordinatesMissing,  // antenna height and X, Y, Z not read, a marker missing or out of order: passed over
  NotANumber,          // a value's text holds no number: the line is passed over, or a PDOP reads as 0
  NotFinite,           // a coordinate's number lies beyond the doubles: the line is passed over
  HrBytes,             // the two bytes after "|HR", which the import skips, are not " \"
  TextAfterNumber,     // a value's text goes on after its number, which alone is read
  UnusualWhiteSpace,   // white space other than blanks before a number (a tab, say), skipped as blanks are
  AntennaHeightUnlikely,  // below 0 or above 10 m
  CoordinatesZero,     // X, Y and Z all 0: the line is passed over
  FarFromEllipsoid,    // more than 10 km off the ellipsoid's surface
  StampMissing,        // no "DAS\" or no "|ORS\": neither date nor time is read
  DateNotDigits,
  DateInvalid,         // no such month or day
  DateOutOfRange,      // a year outside kFirstStampYear to kLastStampYear
  TimeNotDigits,
  TimeInvalid,         // no such hour or minute
  CodeMissing,
  CodeCutByLineEnd,    // the line ends inside the code window: the code reads as empty
  CodeIntoMarker,      // no two blanks in the code window: the code runs back into "|CD \"
  CodeIntoNextField,   // the code window reaches past a bar into the next field
  CodeNotRightAligned,  // the window holds text, yet ends in two blanks: the code reads as empty
  PdopMissing,
  PdopUnlikely,        // below 0 or above 99
  DuplicateName,       // the record is dropped: an earlier line gave the name
  DuplicateNameApart,  // as above, the two points too far apart to be one: two points under one name
  CaseOnlyDifference,  // two points whose names differ only in letter case
  AtTheStation,        // a rover within a millimetre of the station: a baseline of no length
  LongBaseline,        // a rover further from the station than the longest baseline trusted
  LinesEndWithCr,      // of the file: a carriage return alone ends each line, so the file is one line
  NoPoints,            // of the file: no line gives a station or a rover, so an import reads no point
};

// The short name of a finding, such as "name-cut".
std::string_view CodeName(FindingCode code);
// The length of the longest of them.
std::size_t LongestCodeName();

// A title or an empty line, which controllers write, is only noted; everything else is a warning.
bool IsWarning(FindingCode code);

struct Finding {
  FindingCode code;
  std::string message;      // one sentence
  std::uint32_t otherLine;  // the line a repeated or look-alike name, or a baseline's station, refers to; 0 for none
};

// The findings of one line, or of the file as a whole.
struct LineFindings {
  std::uint32_t line;  // counted from 1; 0 for the file as a whole
  LineKind kind;       // Other: passed over, or the file
  std::vector<Finding> findings;
};

struct CheckSummary {
  std::uint32_t lines = 0, stations = 0, rovers = 0, passedOver = 0;
  std::uint32_t droppedRepeats = 0;  // records dropped because an earlier line gave their name
  std::uint32_t warnings = 0;
};

// Takes the findings of each line with findings as soon as the line is judged, in file order,
// then those of the file as a whole; the reference is valid during the call only.
using FindingSink = std::function<void(const LineFindings&)>;
// Takes the name of each point the import keeps, as the reader gives it, when its first record
// is read: the names the import's dialog offers as the station, in file order.
using NameSink = std::function<void(const char* name)>;

// The first findings of a check, in file order and grouped by line as found, and how many more
// there were: as many as a person reads through in a report, whatever the file holds.
struct FirstFindings {
  static constexpr std::size_t kKept = 1000;
  std::vector<LineFindings> lines;
  std::size_t kept = 0;     // the findings in `lines`
  std::uint64_t more = 0;   // the findings left out
  // How many findings more are kept.
  std::size_t Room() const { return kKept - kept; }
  // What a sink does with a line's findings: keeps them while there is room, counts the rest.
  void Take(const LineFindings& l);
};

// What the check holds a survey to.
struct CheckLimits {
  // Metres from the station beyond which a rover's baseline is told: further out, a fix from one
  // reference station is seldom to be trusted, and a rover that far off is more often a wrong
  // point or a wrong station.
  static constexpr double kLongestBaselineDefault = 30000.0;
  double longestBaseline = kLongestBaselineDefault;
};

// Reads `input` to its end with the plug-in's reader, judges what it reports of each line and
// hands the findings to `sink`. Memory grows with the distinct names only, neither with the
// lines nor with the findings. A read error stops the check and sets badbit on `input`.
// Each rover is measured from the station line nearest above it (an export may hold several
// set-ups, each station line before its rovers); rovers above every station line are not.
// Each point's name goes to `names`, when given.
CheckSummary CheckExport(std::istream& input, const FindingSink& sink, const CheckLimits& limits = {},
                         const NameSink& names = {});
// As above, the findings taken by `first`: the messages of those it leaves out, which it only
// counts, are never made.
CheckSummary CheckExport(std::istream& input, FirstFindings& first, const CheckLimits& limits = {});
