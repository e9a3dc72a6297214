// Date and time stamps of the export ("dd-mm-yyyy", "hh:mm") and the import's time range,
// the earliest and the latest stamp among the lines read.
#pragma once

#include <cstdint>
#include <string_view>

#include "export_line.hpp"
#include "point_gps.hpp"

struct TimeRange {
  // A stamp's texts as one number, yyyymmddhhmm, which orders well-formed stamps as their
  // pieces do; a stamp of any other text has none.
  static constexpr std::uint64_t kNoKey = UINT64_MAX;

  char startDate[11];  // earliest stamp read
  char startTime[6];
  char endDate[11];    // latest stamp read
  char endTime[6];
  // The numbers of the two stamps above, kept with them so that a line's stamp is compared
  // with the range without reading its texts again; a range given by its texts alone is
  // compared by them.
  std::uint64_t startKey = kNoKey, endKey = kNoKey;
};

// Before the first line: the start is the latest stamp there can be, the last minute of
// kLastStampYear, and the end a stamp earlier than any there can be (of 1970, before the stamps
// of kFirstStampYear and later that count), so that the first stamp counted replaces both.
inline constexpr TimeRange kTimeRangeStart = {"31-12-2099", "23:59", "01-01-1970", "00:00", 209912312359, 197001010000};

// Whether a time range, given by its texts as the host's records carry it, is still the start
// above: no line had a valid stamp, and its bounds are no dates to show. A single valid stamp
// makes both ends that stamp, which no valid stamp can make equal to the start.
constexpr bool NoStampRead(std::string_view startDate, std::string_view startTime, std::string_view endDate,
                           std::string_view endTime) {
  return startDate == kTimeRangeStart.startDate && startTime == kTimeRangeStart.startTime &&
         endDate == kTimeRangeStart.endDate && endTime == kTimeRangeStart.endTime;
}

// The years whose stamps count for the time range: from 1980, when GPS time began, to 2099.
inline constexpr int kFirstStampYear = 1980, kLastStampYear = 2099;

// Fills `date` and `time` of `record` from "DAS\" (yyyymmdd) and "|ORS\" (hh?mm) and widens
// `range` by that stamp when it is valid: a Gregorian date of the years above, and a time of
// day (hours to 23, minutes to 59) once a blank first digit is read as 0; the separator is not
// examined. A line lacking either marker changes nothing; an invalid stamp leaves the range.
void ParseDateTime(const ExportLine& line, PointGps& record, TimeRange& range);
// The filling of `date` and `time` alone, for a reader that keeps no time range; false, the
// record untouched, when the line lacks either marker.
bool ReadStamp(const ExportLine& line, PointGps& record);

// The bytes of the line that ParseDateTime cuts the date (yyyymmdd, after "DAS\") and the time
// (hh?mm, after "|ORS\") from, each up to the line's end; false, leaving both as they were, when
// the line lacks either marker.
bool StampBytes(const ExportLine& line, Span& date, Span& time);

// The pieces of the stamp that ParseDateTime wrote into a record's `date` ("dd-mm-yyyy") and
// `time` ("hh:mm"), whose separators always stand: true when every digit place holds a digit.
bool DatePieces(const char* date, int& year, int& month, int& day);
bool TimePieces(const char* time, int& hour, int& minute);

// Whether day `day` of month `month` is in the Gregorian calendar of `year`.
bool IsCalendarDate(int year, int month, int day);
// Whether `hour` and `minute`, neither negative, name a time of day.
inline bool IsTimeOfDay(int hour, int minute) { return hour <= 23 && minute <= 59; }

// -1, 0 or 1 as stamp A (dateA, timeA) is earlier than, equal to or later than stamp B;
// note the order of the arguments. Year, month, day, hour and minute are read from their
// fixed places, each as atol reads it, and compared as unsigned 32-bit numbers. A text is
// never read past its terminator: a piece cut short by it reads only its own bytes.
int CompareDateTime(const char* dateA, const char* dateB, const char* timeA, const char* timeB);
