// Date and time stamps: their text form, their order, and the import's time range.
#include "date_time.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "line_fixture.hpp"

namespace {

struct Stamp {
  std::string date, time;
};

// A range's four texts, as the host records receive them.
std::string Texts(const TimeRange& r) {
  return std::string(r.startDate) + " " + r.startTime + " / " + r.endDate + " " + r.endTime;
}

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

// Piece by piece as atol reads each one, in year, month, day, hour, minute order: the rule
// CompareDateTime keeps, written the plain way.
int ReferenceCompare(const std::string& dateA, const std::string& dateB, const std::string& timeA,
                     const std::string& timeB) {
  const auto piece = [](const std::string& text, std::size_t from, std::size_t length) -> std::uint32_t {
    if (from >= text.size()) return 0;
    return static_cast<std::uint32_t>(std::atol(text.substr(from, length).c_str()));
  };
  const struct { bool date; std::size_t from, length; } kOrder[] = {{true, 6, 4}, {true, 3, 2}, {true, 0, 2}, {false, 0, 2}, {false, 3, 2}};
  for (const auto& p : kOrder) {
    const std::uint32_t a = piece(p.date ? dateA : timeA, p.from, p.length);
    const std::uint32_t b = piece(p.date ? dateB : timeB, p.from, p.length);
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

TEST(CompareDateTime, AgreesWithThePieceByPieceRuleOnAnyText) {
  // Stamps as exports write them, and the same with a byte changed or cut short.
  std::mt19937 random(20261212);
  const std::string kBytes = "0123456789 -:+x";
  const auto stamp = [&](std::string text) {
    if (random() % 3 == 0) text[random() % text.size()] = kBytes[random() % kBytes.size()];
    if (random() % 5 == 0) text.resize(random() % text.size());
    return text;
  };
  for (int i = 0; i < 100000; ++i) {
    char date[16], time[8];
    std::snprintf(date, sizeof date, "%02u-%02u-%04u", unsigned(random() % 32), unsigned(random() % 13), unsigned(1970 + random() % 130));
    std::snprintf(time, sizeof time, "%02u:%02u", unsigned(random() % 24), unsigned(random() % 60));
    const std::string dateA = stamp(date), timeA = stamp(time);
    const std::string dateB = random() % 4 ? stamp(date) : dateA, timeB = stamp(time);
    ASSERT_EQ(CompareDateTime(dateA.c_str(), dateB.c_str(), timeA.c_str(), timeB.c_str()),
              ReferenceCompare(dateA, dateB, timeA, timeB))
        << dateA << " " << timeA << " / " << dateB << " " << timeB;
  }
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

// Only a real moment of the GPS era widens the range; any other stamp leaves it as it was, which
// NoStampRead tells, the first and the last stamp of the era included.
TEST(TimeRange, OnlyValidStampsWidenIt) {
  const struct {
    const char* stamp;  // the line's date and time bytes
    bool counts;
  } kCases[] = {
      {"19800101|ORS\\00:00", true},  {"20991231|ORS\\23:59", true},  {"20240229|ORS\\07:52", true},
      {"20000229|ORS\\07:52", true},  {"20240516|ORS\\ 7: 2", true},  {"20240516|ORS\\07.52", true},
      {"19791231|ORS\\23:59", false}, {"21000101|ORS\\00:00", false}, {"19690101|ORS\\07:52", false},
      {"20241332|ORS\\07:52", false}, {"20230229|ORS\\07:52", false}, {"21000229|ORS\\07:52", false},
      {"20240500|ORS\\07:52", false}, {"20240431|ORS\\07:52", false}, {"20240516|ORS\\24:00", false},
      {"20240516|ORS\\23:60", false}, {"2024O516|ORS\\07:52", false}, {"20240516|ORS\\07:5x", false},
      {"20240516|ORS\\7:52", false},  {"2024|ORS\\07:52", false},
  };
  for (const auto& c : kCases) {
    TimeRange range = kTimeRangeStart;
    Parse(std::string("DAS\\") + c.stamp, range);
    EXPECT_EQ(Texts(range) != Texts(kTimeRangeStart), c.counts) << c.stamp;
    EXPECT_EQ(NoStampRead(range.startDate, range.startTime, range.endDate, range.endTime), !c.counts) << c.stamp;
  }
}

// The range keeps its stamps' numbers to compare the next stamp with; a range that has only
// its texts compares by them. Over well-formed, damaged and cut stamps both take the same texts.
TEST(TimeRange, ItsNumbersDecideAsItsTextsDo) {
  std::mt19937 random(1212);
  const std::string kBytes = "0123456789 -:x";
  TimeRange keyed = kTimeRangeStart;
  for (int i = 0; i < 20000; ++i) {
    char text[40];
    std::snprintf(text, sizeof text, "DAS\\%04u%02u%02u|ORS\\%02u:%02u", unsigned(1960 + random() % 150),
                  unsigned(random() % 13), unsigned(random() % 32), unsigned(random() % 24), unsigned(random() % 60));
    std::string line = text;
    if (random() % 4 == 0) line[4 + random() % (line.size() - 4)] = kBytes[random() % kBytes.size()];
    if (random() % 20 == 0) line.resize(4 + random() % (line.size() - 4));
    TimeRange byTexts;
    std::memcpy(byTexts.startDate, keyed.startDate, sizeof byTexts.startDate);
    std::memcpy(byTexts.startTime, keyed.startTime, sizeof byTexts.startTime);
    std::memcpy(byTexts.endDate, keyed.endDate, sizeof byTexts.endDate);
    std::memcpy(byTexts.endTime, keyed.endTime, sizeof byTexts.endTime);
    Parse(line, keyed);
    Parse(line, byTexts);
    ASSERT_EQ(Texts(keyed), Texts(byTexts)) << line;
  }
}

TEST(TimeRange, AnEqualStampReplacesBothEnds) {
  TimeRange range = {"31-12-2099", "23:59", "31-12-2099", "23:59"};
  PointGps r{};
  ParseDateTime(Read("DAS\\20991231|ORS\\23:59"), r, range);
  EXPECT_STREQ(range.startDate, "31-12-2099");
  EXPECT_STREQ(range.endTime, "23:59");
}

}  // namespace
