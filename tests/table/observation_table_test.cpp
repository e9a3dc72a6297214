// The observation table: first record of a name wins, names in file order, growth intact.
#include "observation_table.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lstrcmp.hpp"

namespace {

PointGps Record(const std::string& name, double x = 0) {
  PointGps r{};
  name.copy(r.name, sizeof r.name - 1);
  r.x = x;
  return r;
}

std::string PointName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "P%d", i);
  return name;
}

TEST(ObservationTable, KeepsTheFirstRecordOfEachNameInFileOrder) {
  ObservationTable table;
  TComboBoxData names;
  EXPECT_EQ(FindPoint(table, ""), nullptr);
  for (const auto& [name, x] : std::vector<std::pair<std::string, double>>{
           {"R2", 1}, {"BASE", 2}, {"R2", 3}, {"r2", 4}, {"", 5}, {"R2", 6}, {"", 7}, {"A1", 8}})
    AddPointIfNew(Record(name, x), table, names);
  EXPECT_EQ(names.GetStrings(), (PackedStrings{"R2", "BASE", "r2", "", "A1"}));
  EXPECT_EQ(names.GetSelIndex(), -1);
  ASSERT_EQ(table.Count(), 5u);
  for (std::uint32_t i = 0; i < table.Count(); ++i) EXPECT_EQ(table[i].name, names.GetStrings()[i]);
  EXPECT_EQ(FindPoint(table, "R2")->x, 1.0);
  EXPECT_EQ(FindPoint(table, "r2")->x, 4.0);  // letter case makes another point
  EXPECT_EQ(FindPoint(table, "")->x, 5.0);
  EXPECT_EQ(FindPoint(table, "A1"), &table[4]);
  EXPECT_EQ(FindPoint(table, "MISSING"), nullptr);
  EXPECT_EQ(FindPoint(table, "R"), nullptr);
}

TEST(ObservationTable, GrowsByTenAndKeepsEveryRecord) {
  ObservationTable table;
  TComboBoxData names;
  const struct { int count; unsigned capacity; } kSteps[] = {{101, 101}, {102, 111}, {112, 121}, {5000, 5001}};
  int added = 0;
  for (const auto& step : kSteps) {
    for (; added < step.count; ++added) AddPointIfNew(Record(PointName(added), added), table, names);
    EXPECT_EQ(table.Records().ArraySize(), step.capacity);
  }
  for (int i = 0; i < added; ++i) {
    const PointGps* found = FindPoint(table, PointName(i).c_str());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, &table[static_cast<std::uint32_t>(i)]);
    EXPECT_EQ(found->x, i);
  }
  EXPECT_EQ(names.GetStrings().Count(), 5000u);
}

TEST(ObservationTable, NamesAreToldApartByTheSystemsLstrcmpA) {
  EXPECT_NE(lstrcmpA("abc", "ABC"), 0);
  EXPECT_EQ(lstrcmpA("abc", "abc"), 0);
  // Windows compares by the user's locale: texts with control or non-ASCII bytes (Latin-1 accents,
  // a soft hyphen, a ligature, a C1 control) may compare equal to others, and must then be found
  // as lstrcmpA finds them, not by their bytes. The table must agree with a plain search by
  // lstrcmpA, which is how the names are told apart, on every platform.
  const std::vector<std::string> names = {"coop", "A\xAD" "B", "AB", "co\xF6p", "\xE6r", "aer", "ab",
                                          "\xC9T", "\xE9t", "ET", "e\x01t", "et", "AB", "A\x85"};
  const std::vector<std::string> queries = {"AB", "A\xAD" "B", "A\xAD\xAD" "B", "coop", "co\xF6p", "CO\xD6P", "aer",
                                            "\xE6r", "\xC6R", "et", "\xE9t", "\xC9t", "A\x85", "A", "zz"};
  ObservationTable table;
  TComboBoxData list;
  std::vector<std::string> kept;  // the first of each name, as a plain search by lstrcmpA keeps them
  const auto firstMatch = [&kept](const std::string& name) {
    for (std::size_t i = 0; i < kept.size(); ++i)
      if (lstrcmpA(kept[i].c_str(), name.c_str()) == 0) return static_cast<int>(i);
    return -1;
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (firstMatch(names[i]) < 0) kept.push_back(names[i]);
    AddPointIfNew(Record(names[i], static_cast<double>(i)), table, list);
  }
  EXPECT_EQ(std::vector<std::string>(list.GetStrings().begin(), list.GetStrings().end()), kept);
  for (const std::string& query : queries) {
    SCOPED_TRACE("query \"" + query + "\"");
    const int expected = firstMatch(query);
    const PointGps* found = FindPoint(table, query.c_str());
    EXPECT_EQ(found, expected < 0 ? nullptr : &table[static_cast<std::uint32_t>(expected)]);
  }
}

}  // namespace
