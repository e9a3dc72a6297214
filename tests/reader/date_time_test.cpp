// Date and time stamps: their text form, their order, and the import's time range.
#include "date_time.hpp"

#include <gtest/gtest.h>

#include <string>

#include "line_fixture.hpp"

namespace {

struct Stamp {
  std::string date, time;
};

Stamp Parse(const std::string& text, TimeRange& range) {
  PointGps r{};
  ParseDateTime(Read(text), r, range);
  return {r.date, r.time};
}

TEST(ParseDateTime, WritesDayMonthYearAndHourColonMinute) {
  const struct { const char* text; const char* date; const char* time; } kCases[] = {
      {"DAS\\20991231|ORS\\10:15", "31-12-2099", "10:15"},
      {"DAS\\20240517|ORS\\ 9:05", "17-05-2024", "09:05"},  // a blank stands for a zero
      {"DAS\\20240517|ORS\\09.05", "17-05-2024", "09:05"},  // any separator becomes ':'
      {"DAS\\20240517|ORS\\12: 5", "17-05-2024", "12:05"},
      {"|ORS\\10:15 DAS\\2024", "", "10:15"},                 // the line ends inside the date
  };
  for (const auto& c : kCases) {
    TimeRange range = kTimeRangeStart;
    const Stamp s = Parse(c.text, range);
    EXPECT_EQ(s.date, c.date) << c.text;
    EXPECT_EQ(s.time, c.time) << c.text;
  }
}

TEST(ParseDateTime, NeedsBothMarkers) {
  for (const char* text : {"DAS\\20240517 10:15", "|ORS\\10:15", ""}) {
    TimeRange range = kTimeRangeStart;
    const Stamp s = Parse(text, range);
    EXPECT_EQ(s.date + s.time, "") << text;
    EXPECT_STREQ(range.startDate, "31-12-2099");
    EXPECT_STREQ(range.endDate, "01-01-1970");
  }
}

TEST(ParseDateTime, AStampAtTheBufferEndIsCutShortSafely) {
  TimeRange range = kTimeRangeStart;
  Stamp s = Parse(std::string(980, 'x') + "|ORS\\10:15xxxxDAS\\2", range);
  EXPECT_EQ(s.date + "/" + s.time, "/10:15");
  s = Parse("DAS\\20240517" + std::string(982, 'x') + "|ORS\\", range);
  EXPECT_EQ(s.date + "/" + s.time, "17-05-2024/");
}

TEST(CompareDateTime, OrdersByYearMonthDayHourMinute) {
  const struct { const char *dateA, *timeA, *dateB, *timeB; int result; } kCases[] = {
      {"01-01-2099", "00:00", "31-12-1970", "23:59", 1},
      {"31-12-1970", "23:59", "01-01-2099", "00:00", -1},
      {"17-05-2024", "10:15", "17-05-2024", "10:15", 0},
      {"17-05-2024", "10:15", "17-05-2024", "10:16", -1},
      {"17-06-2024", "00:00", "18-05-2024", "23:59", 1},
      {"17-05-2024", "-1:00", "17-05-2024", "23:00", 1},   // negative pieces count as huge
      {"7-05-2024", "10:15", "07-05-2024", "10:15", -1},    // fixed places: the year reads 024
      {"17-05", "10:15", "17-05-2024", "10:15", -1},        // a short text reads no further
      {"", "", "00-00-0000", "00:00", 0},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(CompareDateTime(c.dateA, c.dateB, c.timeA, c.timeB), c.result)
        << c.dateA << ' ' << c.timeA << " vs " << c.dateB << ' ' << c.timeB;
}

TEST(TimeRange, TakesTheEarliestAndTheLatestStamp) {
  TimeRange range = kTimeRangeStart;
  for (const char* time : {"10:15", "09:05", "11:40"}) Parse(std::string("DAS\\20240517|ORS\\") + time, range);
  EXPECT_STREQ(range.startDate, "17-05-2024");
  EXPECT_STREQ(range.startTime, "09:05");
  EXPECT_STREQ(range.endDate, "17-05-2024");
  EXPECT_STREQ(range.endTime, "11:40");
}

TEST(TimeRange, StampsOutsideTheStartYearsMoveOnlyOneEnd) {
  TimeRange range = kTimeRangeStart;
  Parse("DAS\\19650101|ORS\\08:00", range);
  EXPECT_STREQ(range.startDate, "01-01-1965");
  EXPECT_STREQ(range.endDate, "01-01-1970");
  Parse("DAS\\21500101|ORS\\08:00", range);
  EXPECT_STREQ(range.startDate, "01-01-1965");
  EXPECT_STREQ(range.endDate, "01-01-2150");
}

TEST(TimeRange, AnEqualStampReplacesBothEnds) {
  TimeRange range = {"31-12-2099", "23:59", "31-12-2099", "23:59"};
  PointGps r{};
  ParseDateTime(Read("DAS\\20991231|ORS\\23:59"), r, range);
  EXPECT_STREQ(range.startDate, "31-12-2099");
  EXPECT_STREQ(range.endTime, "23:59");
}

}  // namespace
