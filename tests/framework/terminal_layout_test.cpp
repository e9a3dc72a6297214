// Dialog templates laid out in character cells: the import dialog fits an 80 x 24 terminal
// with every text whole, and long texts make room for themselves without overlapping.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "module.hpp"
#include "posix/terminal_layout.hpp"

namespace {

constexpr int kImportDialog = 15000;

bool Overlap(const CellRect& a, const CellRect& b) {
  return a.col < b.Right() && b.col < a.Right() && a.row < b.Bottom() && b.row < a.Bottom();
}
bool Holds(const DialogItemTemplate& outer, const DialogItemTemplate& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.cx <= outer.x + outer.cx &&
         inner.y + inner.cy <= outer.y + outer.cy;
}

// No two controls share a cell unless one holds the other, and every mark's text and group
// title is whole.
void ExpectClean(const DialogTemplate& dlg, const DialogLayout& layout) {
  for (std::size_t i = 0; i < dlg.itemCount; ++i) {
    const LaidOutItem& item = layout.items[i];
    EXPECT_LE(item.rect.Right(), layout.width) << "item " << i;
    if (item.kind == ItemKind::RadioButton || item.kind == ItemKind::CheckBox) {
      EXPECT_GE(item.rect.width, kMarkWidth + static_cast<int>(std::strlen(dlg.items[i].text))) << "item " << i;
    }
    if (item.kind == ItemKind::GroupBox) {  // the title between the frame's two corners
      EXPECT_GE(item.rect.width, 2 + static_cast<int>(std::strlen(dlg.items[i].text))) << "item " << i;
    }
    for (std::size_t j = i + 1; j < dlg.itemCount; ++j) {
      if (Holds(dlg.items[i], dlg.items[j]) || Holds(dlg.items[j], dlg.items[i])) continue;
      EXPECT_FALSE(Overlap(item.rect, layout.items[j].rect)) << "items " << i << " and " << j;
    }
  }
}

TEST(TerminalLayout, TheImportDialogFitsAnEightyByTwentyFourTerminal) {
  TModule module(PLUGIN_MODULE, true, true);
  const DialogTemplate* dlg = module.FindDialog(kImportDialog);
  ASSERT_NE(dlg, nullptr);
  const DialogLayout layout = LayOut(*dlg);
  EXPECT_LE(layout.width + 2, 80);   // with its frame
  EXPECT_LE(layout.height + 3, 24);  // with its frame and the help line
  ExpectClean(*dlg, layout);
  // The static text wraps at blanks and keeps all its words.
  const LaidOutItem& label = layout.items[0];
  std::string joined;
  for (const std::string& line : label.lines) {
    EXPECT_LE(static_cast<int>(line.size()), label.rect.width);
    joined += (joined.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(joined, "Scegli il punto sul quale definire la stazione GPS:");
  // "punto a terra" (item 7) left of "centro di fase" (item 6), on one line.
  EXPECT_LT(layout.items[6].rect.Right(), layout.items[5].rect.col);
  EXPECT_EQ(layout.items[6].rect.row, layout.items[5].rect.row);
  EXPECT_EQ(layout.items[1].kind, ItemKind::ComboBox);
  EXPECT_GE(layout.items[1].listRows, 20);
}

TEST(TerminalLayout, LongTextsPushTheirNeighboursAndGrowTheirGroup) {
  // A group box holding two radio buttons whose texts outgrow their boxes, and a button
  // right of the group.
  const DialogItemTemplate items[] = {
      {"Button", -1, "Group", 0x50020007, 0, 0, 80, 24},
      {"Button", 11, "a long first choice", 0x50010009, 4, 8, 32, 8},
      {"Button", 12, "a long second choice", 0x50010009, 40, 8, 32, 8},
      {"BorBtn", 1, "", 0x50010000, 84, 8, 40, 16},
  };
  const DialogTemplate dlg = {1, 0, 0, "", "x", 8, "MS Sans Serif", 0, 0, 128, 32, items, 4};
  const DialogLayout layout = LayOut(dlg);
  ExpectClean(dlg, layout);
  EXPECT_GT(layout.items[0].rect.Right(), layout.items[2].rect.Right());  // the group grew
  EXPECT_GT(layout.width, 32);                                              // and the dialog with it
}

}  // namespace
