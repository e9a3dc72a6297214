// Stamps cut from fixed places after their markers, compared piece by piece.
#include "date_time.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "number_text.hpp"

namespace {

constexpr std::size_t kDateMarkerLength = 4;  // "DAS\"
constexpr std::size_t kTimeMarkerLength = 5;  // "|ORS\"

constexpr std::size_t kDateBytes = 8;  // yyyymmdd in the line
constexpr std::size_t kTimeBytes = 5;  // hh?mm in the line

constexpr std::size_t kDateLength = 10;  // "dd-mm-yyyy"
constexpr std::size_t kTimeLength = 5;   // "hh:mm"

// Where the digits of each piece stand in a record's date ("dd-mm-yyyy") and time ("hh:mm").
constexpr std::size_t kYearDigits[] = {6, 7, 8, 9}, kMonthDigits[] = {3, 4}, kDayDigits[] = {0, 1};
constexpr std::size_t kHourDigits[] = {0, 1}, kMinuteDigits[] = {3, 4};

// The number that the digits at `places` of `text` spell, most significant first; false at
// the first place that holds no digit, so that no later place is read.
template <std::size_t N>
bool DigitsAt(const char* text, const std::size_t (&places)[N], std::uint32_t& value) {
  value = 0;
  for (const std::size_t i : places) {
    const auto digit = static_cast<unsigned char>(text[i] - '0');
    if (digit > 9) return false;
    value = value * 10 + digit;
  }
  return true;
}

// The number that a piece of a stamp reads as: `length` bytes from `from`, ending early at the
// text's end, `textLength`.
std::uint32_t PieceNumber(const char* text, std::size_t textLength, std::size_t from, std::size_t length) {
  const std::size_t end = std::min(textLength, from + length);
  if (end <= from) return 0;
  // Pieces are digits but for a damaged stamp, which is read as atol reads it.
  std::uint32_t value = 0;
  for (std::size_t i = from; i < end; ++i) {
    const auto digit = static_cast<unsigned char>(text[i] - '0');
    if (digit > 9) return static_cast<std::uint32_t>(ParseInteger(text + from, text + end));
    value = value * 10 + digit;
  }
  return value;
}

// A blank in the first digit of the hour or of the minute stands for a zero.
char ZeroForBlank(char c) { return c == ' ' ? '0' : c; }

// The pieces of a stamp whose texts hold "dd-mm-yyyy" and "hh:mm" in full; false unless every
// digit place holds a digit.
struct Moment {
  std::uint32_t year, month, day, hour, minute;
  // yyyymmddhhmm, which orders stamps as their pieces do.
  std::uint64_t Key() const { return (((std::uint64_t{year} * 100 + month) * 100 + day) * 100 + hour) * 100 + minute; }
  // A real moment of the years whose stamps count.
  bool Valid() const {
    return year >= kFirstStampYear && year <= kLastStampYear &&
           IsCalendarDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)) &&
           IsTimeOfDay(static_cast<int>(hour), static_cast<int>(minute));
  }
};

bool DigitsMoment(const char* date, const char* time, Moment& m) {
  return DigitsAt(date, kYearDigits, m.year) && DigitsAt(date, kMonthDigits, m.month) &&
         DigitsAt(date, kDayDigits, m.day) && DigitsAt(time, kHourDigits, m.hour) &&
         DigitsAt(time, kMinuteDigits, m.minute);
}

// A well-formed stamp's number: the texts are 10 and 5 bytes long and hold digits where the
// pieces stand. False for any other text. The bytes are read in order and the first zero
// byte ends the test, so no byte past a text's terminator is read.
bool StampKey(const char* date, const char* time, std::uint64_t& key) {
  for (std::size_t i = 0; i < kDateLength; ++i) {
    if (date[i] == '\0') return false;
  }
  for (std::size_t i = 0; i < kTimeLength; ++i) {
    if (time[i] == '\0') return false;
  }
  if (date[kDateLength] != '\0' || time[kTimeLength] != '\0') return false;
  Moment m;
  if (!DigitsMoment(date, time, m)) return false;
  key = m.Key();
  return true;
}

// The pieces of any two stamps, one after another, each ending early at its text's end.
int ComparePieces(const char* dateA, const char* dateB, const char* timeA, const char* timeB) {
  struct Place {
    bool inDate;
    std::size_t from, length;
  };
  constexpr Place kOrder[] = {{true, 6, 4}, {true, 3, 2}, {true, 0, 2}, {false, 0, 2}, {false, 3, 2}};
  const std::size_t dateALength = strnlen(dateA, kDateLength), dateBLength = strnlen(dateB, kDateLength);
  const std::size_t timeALength = strnlen(timeA, kTimeLength), timeBLength = strnlen(timeB, kTimeLength);
  for (const Place& p : kOrder) {
    const std::uint32_t a = p.inDate ? PieceNumber(dateA, dateALength, p.from, p.length)
                                     : PieceNumber(timeA, timeALength, p.from, p.length);
    const std::uint32_t b = p.inDate ? PieceNumber(dateB, dateBLength, p.from, p.length)
                                     : PieceNumber(timeB, timeBLength, p.from, p.length);
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

}  // namespace

int CompareDateTime(const char* dateA, const char* dateB, const char* timeA, const char* timeB) {
  // Stamps as the export gives them compare as two numbers; a text that is not one, or that
  // a piece reads otherwise (a terminator inside a date), takes the piece by piece way. The
  // date's and time's texts are read only up to their terminators either way.
  std::uint64_t a, b;
  if (StampKey(dateA, timeA, a) && StampKey(dateB, timeB, b)) return a < b ? -1 : a > b ? 1 : 0;
  return ComparePieces(dateA, dateB, timeA, timeB);
}

bool IsCalendarDate(int year, int month, int day) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool StampBytes(const ExportLine& line, Span& date, Span& time) {
  if (!line.Has(Marker::Das) || !line.Has(Marker::Ors)) return false;
  const auto bytes = [&](std::size_t from, std::size_t length) {
    const std::size_t begin = std::min(from, kLineSize);
    const std::size_t end = begin + strnlen(line.text + begin, std::min(length, kLineSize - begin));
    return Span{static_cast<std::uint16_t>(begin), static_cast<std::uint16_t>(end)};
  };
  date = bytes(line.At(Marker::Das) + kDateMarkerLength, kDateBytes);
  time = bytes(line.At(Marker::Ors) + kTimeMarkerLength, kTimeBytes);
  return true;
}

bool DatePieces(const char* date, int& year, int& month, int& day) {
  std::uint32_t y, m, d;
  if (!DigitsAt(date, kYearDigits, y) || !DigitsAt(date, kMonthDigits, m) || !DigitsAt(date, kDayDigits, d))
    return false;
  year = static_cast<int>(y), month = static_cast<int>(m), day = static_cast<int>(d);
  return true;
}

bool TimePieces(const char* time, int& hour, int& minute) {
  std::uint32_t h, m;
  if (!DigitsAt(time, kHourDigits, h) || !DigitsAt(time, kMinuteDigits, m)) return false;
  hour = static_cast<int>(h), minute = static_cast<int>(m);
  return true;
}

bool ReadStamp(const ExportLine& line, PointGps& record) {
  if (!line.Has(Marker::Das) || !line.Has(Marker::Ors)) return false;

  // yyyymmdd becomes dd-mm-yyyy, written straight into the record (docs/performance.md). Bytes
  // past the line's end read as zero and end the text.
  const std::size_t d = line.At(Marker::Das) + kDateMarkerLength;
  const auto at = [&](std::size_t i) { return line.ByteAt(i); };
  char* const date = record.date;
  date[0] = at(d + 6), date[1] = at(d + 7), date[2] = '-', date[3] = at(d + 4), date[4] = at(d + 5);
  date[5] = '-', date[6] = at(d), date[7] = at(d + 1), date[8] = at(d + 2), date[9] = at(d + 3);
  date[10] = '\0';
  // The third byte, whatever separates hours from minutes, becomes a colon.
  const std::size_t t = line.At(Marker::Ors) + kTimeMarkerLength;
  char* const time = record.time;
  time[0] = ZeroForBlank(at(t)), time[1] = at(t + 1), time[2] = ':', time[3] = ZeroForBlank(at(t + 3));
  time[4] = at(t + 4), time[5] = '\0';
  return true;
}

void ParseDateTime(const ExportLine& line, PointGps& record, TimeRange& range) {
  if (!ReadStamp(line, record)) return;

  // Only a stamp that names a real moment of the GPS era widens the range: a damaged one would
  // pass into every host record as a date that looks right.
  Moment moment;
  if (!DigitsMoment(record.date, record.time, moment) || !moment.Valid()) return;
  const std::uint64_t key = moment.Key();

  // Neither test is strict: a stamp equal to an end replaces it. The range takes the record's
  // fields whole, so it holds exactly the record's text, and the record's number.
  const auto compare = [&](const char* date, const char* time, std::uint64_t rangeKey) {
    if (rangeKey != TimeRange::kNoKey) return key < rangeKey ? -1 : key > rangeKey ? 1 : 0;
    return CompareDateTime(record.date, date, record.time, time);
  };
  if (compare(range.endDate, range.endTime, range.endKey) >= 0) {
    std::memcpy(range.endDate, record.date, sizeof range.endDate);
    std::memcpy(range.endTime, record.time, sizeof range.endTime);
    range.endKey = key;
  }
  if (compare(range.startDate, range.startTime, range.startKey) <= 0) {
    std::memcpy(range.startDate, record.date, sizeof range.startDate);
    std::memcpy(range.startTime, record.time, sizeof range.startTime);
    range.startKey = key;
  }
}
