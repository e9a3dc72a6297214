// The observation table: first record of a name wins, names in file order, growth intact.
#include "observation_table.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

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
  EXPECT_EQ(names.GetStrings(), (std::vector<std::string>{"R2", "BASE", "r2", "", "A1"}));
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
  EXPECT_EQ(names.GetStrings().size(), 5000u);
}

}  // namespace
