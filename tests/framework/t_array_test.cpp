// TArray: growth in whole deltas, positions kept across growth, cleared spare slots.
#include "t_array.hpp"

#include <gtest/gtest.h>

namespace {

struct Slot {
  int value;
  double other;
};

TEST(TArray, GrowsByTheDeltaOnlyWhenFull) {
  // Bounds 100 and 0 give 101 slots, and 10 is the growth step.
  TArray<Slot> a(100, 0, 10);
  EXPECT_EQ(a.ArraySize(), 101u);
  EXPECT_EQ(a.GetItemsInContainer(), 0u);
  // Each step pairs a count of adds with the expected capacity: the 102nd add finds all 101 slots
  // full and grows by one delta to 111, and the 112th grows to 121.
  const struct { int adds; unsigned capacity; } kSteps[] = {{101, 101}, {102, 111}, {111, 111}, {112, 121}};
  int added = 0;
  for (const auto& step : kSteps) {
    for (; added < step.adds; ++added) a.Add({added, 0.5});
    EXPECT_EQ(a.ArraySize(), step.capacity) << step.adds;
    EXPECT_EQ(a.GetItemsInContainer(), static_cast<unsigned>(step.adds));
  }
  for (int i = 0; i < added; ++i) EXPECT_EQ(a[i].value, i);
  EXPECT_EQ(a[112].value, 0);  // spare slots hold cleared values
  EXPECT_EQ(a[120].other, 0.0);
}

TEST(TArray, APositionBeyondTheCapacityGrowsWithoutAdding) {
  TArray<Slot> a(100, 0, 10);
  // Indexing slot 125 grows in whole deltas, from 101 to 131, the first capacity that covers it.
  a[125].value = 7;
  EXPECT_EQ(a.ArraySize(), 131u);
  EXPECT_EQ(a.GetItemsInContainer(), 0u);
  EXPECT_EQ(a.UpperBound(), 130);
  // With no items counted, Add still fills position 0.
  a.Add({1, 0});
  EXPECT_EQ(a[0].value, 1);
  EXPECT_EQ(a[125].value, 7);
}

}  // namespace
