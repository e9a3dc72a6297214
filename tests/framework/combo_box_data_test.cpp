// TComboBoxData: the strings in order and a selection that GetSelString copies out.
#include "combo_box_data.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TComboBoxData, AddingWithoutSelectingKeepsTheSelection) {
  TComboBoxData d;
  d.AddString("B2", false);
  d.AddString("A1", false);
  EXPECT_EQ(d.GetSelIndex(), -1);
  EXPECT_EQ(d.GetStrings(), (PackedStrings{"B2", "A1"}));  // not sorted
  d.Select(0);
  d.AddString("C3", false);
  EXPECT_EQ(d.GetSelIndex(), 0);
  d.AddString("D4", true);
  EXPECT_EQ(d.GetSelIndex(), 3);
}

TEST(TComboBoxData, GetSelStringCopiesAtMostSizeLessOneBytes) {
  TComboBoxData d;
  char buffer[16] = "unchanged";
  EXPECT_EQ(d.GetSelString(buffer, sizeof buffer), -1);
  EXPECT_STREQ(buffer, "");
  d.AddString("ABCDEFGHIJKLMNOPQRST", false);
  d.Select(0);
  EXPECT_EQ(d.GetSelString(buffer, sizeof buffer), 15);
  EXPECT_STREQ(buffer, "ABCDEFGHIJKLMNO");
  d.Select(5);  // outside the list: no selection
  EXPECT_EQ(d.GetSelIndex(), -1);
}

}  // namespace
