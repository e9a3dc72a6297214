// Stamps cut from fixed places after their markers, compared piece by piece.
#include "date_time.hpp"

#include <cstdint>
#include <cstring>

#include "number_text.hpp"

namespace {

constexpr std::size_t kDateMarkerLength = 4;  // "DAS\"
constexpr std::size_t kTimeMarkerLength = 5;  // "|ORS\"

// A piece of a stamp: `length` bytes from `from`, ending early at the text's terminator.
std::uint32_t Piece(const char* text, std::size_t from, std::size_t length) {
  const std::size_t end = strnlen(text, from + length);
  if (end <= from) return 0;
  return static_cast<std::uint32_t>(ParseInteger(text + from, text + end));
}

// A blank in the first digit of the hour or of the minute stands for a zero.
char ZeroForBlank(char c) { return c == ' ' ? '0' : c; }

}  // namespace

int CompareDateTime(const char* dateA, const char* dateB, const char* timeA, const char* timeB) {
  struct Place {
    bool inDate;
    std::size_t from, length;
  };
  constexpr Place kOrder[] = {{true, 6, 4}, {true, 3, 2}, {true, 0, 2}, {false, 0, 2}, {false, 3, 2}};
  for (const Place& p : kOrder) {
    const std::uint32_t a = Piece(p.inDate ? dateA : timeA, p.from, p.length);
    const std::uint32_t b = Piece(p.inDate ? dateB : timeB, p.from, p.length);
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

void ParseDateTime(const ExportLine& line, PointGps& record, TimeRange& range) {
  if (!line.Has(Marker::Das) || !line.Has(Marker::Ors)) return;

  // yyyymmdd becomes dd-mm-yyyy. Bytes past the line's end read as zero and end the text.
  const std::size_t d = line.At(Marker::Das) + kDateMarkerLength;
  const auto at = [&](std::size_t i) { return line.ByteAt(i); };
  const char date[sizeof record.date] = {at(d + 6), at(d + 7), '-', at(d + 4), at(d + 5), '-',
                                         at(d),     at(d + 1), at(d + 2), at(d + 3), '\0'};
  // The third byte, whatever separates hours from minutes, becomes a colon.
  const std::size_t t = line.At(Marker::Ors) + kTimeMarkerLength;
  const char time[sizeof record.time] = {ZeroForBlank(at(t)), at(t + 1), ':',
                                         ZeroForBlank(at(t + 3)), at(t + 4), '\0'};
  std::memcpy(record.date, date, sizeof date);
  std::memcpy(record.time, time, sizeof time);

  // Neither test is strict: a stamp equal to an end replaces it. The range takes the
  // record's fields whole, so it holds exactly the record's text.
  if (CompareDateTime(record.date, range.endDate, record.time, range.endTime) >= 0) {
    std::memcpy(range.endDate, record.date, sizeof range.endDate);
    std::memcpy(range.endTime, record.time, sizeof range.endTime);
  }
  if (CompareDateTime(record.date, range.startDate, record.time, range.startTime) <= 0) {
    std::memcpy(range.startDate, record.date, sizeof range.startDate);
    std::memcpy(range.startTime, record.time, sizeof range.startTime);
  }
}
