// The items of a dialog template as the POSIX backend reads them: class names compared letter
// case aside, kinds from class and button style, and radio groups bounded by the group style.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "posix/template_items.hpp"

namespace {

int Sign(int n) { return (n > 0) - (n < 0); }

TEST(TemplateItems, ClassNamesCompareLetterCaseAside) {
  const struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"Button", "Button", 0},    {"Button", "BUTTON", 0},   {"borbtn", "BorBtn", 0}, {"", "", 0},
      {"Button", "Buttons", -1},  {"Buttons", "button", 1},  {"", "Static", -1},
      {"apple", "Banana", -1},    {"APPLE", "banana", -1},   {"ComboBox", "button", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(CompareClassNames(c.a, c.b)), c.sign) << c.a << " against " << c.b;
    EXPECT_EQ(Sign(CompareClassNames(c.b, c.a)), -c.sign) << c.b << " against " << c.a;
  }
}

TEST(TemplateItems, KindsFollowTheClassAndTheButtonStyle) {
  const struct {
    const char* className;
    std::uint32_t style;
    ItemKind kind;
  } cases[] = {
      {"static", 0x50000002, ItemKind::Static},     {"COMBOBOX", 0x50210003, ItemKind::ComboBox},
      {"Button", 0x50020007, ItemKind::GroupBox},   {"Button", 0x50010009, ItemKind::RadioButton},
      {"button", 0x50010003, ItemKind::CheckBox},   {"Button", 0x50010001, ItemKind::PushButton},
      {"BorBtn", 0x50010000, ItemKind::PushButton},
      // Every button type by itself: push, default push, check box, automatic check box, radio,
      // three-state, automatic three-state, group box, user button, automatic radio, owner-drawn.
      {"Button", 0x0, ItemKind::PushButton},  {"Button", 0x1, ItemKind::PushButton},
      {"Button", 0x2, ItemKind::CheckBox},    {"Button", 0x3, ItemKind::CheckBox},
      {"Button", 0x4, ItemKind::RadioButton}, {"Button", 0x5, ItemKind::CheckBox},
      {"Button", 0x6, ItemKind::CheckBox},    {"Button", 0x7, ItemKind::GroupBox},
      {"Button", 0x8, ItemKind::Other},       {"Button", 0x9, ItemKind::RadioButton},
      {"Button", 0xB, ItemKind::Other},
      // The style of a class the application registers says nothing of its kind.
      {"BorBtn", 0x50010009, ItemKind::PushButton},
  };
  for (const auto& c : cases) {
    const DialogItemTemplate item = {c.className, 1, "", c.style, 0, 0, 4, 8};
    EXPECT_EQ(KindOf(item), c.kind) << c.className << " " << c.style;
  }
}

TEST(TemplateItems, ARadioGroupRunsFromItsGroupStyleToTheNext) {
  constexpr std::uint32_t kRadio = 0x50010009, kGroupBox = 0x50020007, kCheck = 0x50010003;
  constexpr std::uint32_t kGroupedRadio = kRadio | kStyleGroup;
  const DialogItemTemplate items[] = {
      {"Button", 10, "before any group", kRadio, 0, 0, 4, 8},     // 0: the template's start opens a group
      {"Button", -1, "A", kGroupBox, 0, 0, 4, 8},                 // 1
      {"Button", 11, "a1", kRadio, 0, 0, 4, 8},                   // 2
      {"button", 12, "a2", 0x50010004, 0, 0, 4, 8},               // 3: BS_RADIOBUTTON, any letter case
      {"Button", 13, "not a radio", kCheck, 0, 0, 4, 8},          // 4
      {"BorBtn", 14, "another class", kRadio, 0, 0, 4, 8},        // 5
      {"Button", 15, "b1", kGroupedRadio, 0, 0, 4, 8},            // 6: a radio button that starts a group
      {"BUTTON", 16, "b2", kRadio, 0, 0, 4, 8},                   // 7
  };
  const DialogTemplate dlg = {1, 0, 0, "", "x", 8, "MS Sans Serif", 0, 0, 64, 64, items, 8};
  const struct {
    std::size_t item;
    std::vector<std::size_t> group;  // its radio buttons
    std::vector<std::size_t> items;  // all its items, where the arrows move
  } cases[] = {
      {0, {0}, {0}},
      {1, {2, 3}, {1, 2, 3, 4, 5}},
      {2, {2, 3}, {1, 2, 3, 4, 5}},
      {3, {2, 3}, {1, 2, 3, 4, 5}},
      {4, {2, 3}, {1, 2, 3, 4, 5}},
      {5, {2, 3}, {1, 2, 3, 4, 5}},
      {6, {6, 7}, {6, 7}},
      {7, {6, 7}, {6, 7}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RadioGroup(dlg, c.item), c.group) << "item " << c.item;
    EXPECT_EQ(Group(dlg, c.item), c.items) << "item " << c.item;
  }
}

}  // namespace
