// Laying a dialog template out in character cells: scale, wrap, and make room for long texts.
#include "terminal_layout.hpp"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kUnitsPerColumn = 4;  // an average character's width in dialog units
constexpr int kUnitsPerRow = 8;     // a character's height in dialog units
// A pass of making room moves controls to the right only, so a few passes settle any
// template; the bound guards against a template whose items contain each other in a loop.
constexpr int kMaxPasses = 16;

// True when the dialog-unit rectangle of `outer` holds that of `inner`.
bool Holds(const DialogItemTemplate& outer, const DialogItemTemplate& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.cx <= outer.x + outer.cx &&
         inner.y + inner.cy <= outer.y + outer.cy;
}

bool Overlap(const CellRect& a, const CellRect& b) {
  return a.col < b.Right() && b.col < a.Right() && a.row < b.Bottom() && b.row < a.Bottom();
}

bool IsMark(ItemKind kind) { return kind == ItemKind::RadioButton || kind == ItemKind::CheckBox; }

// The columns a control moved right keeps from its neighbour on the left: one, or between two
// marks in a row (radio buttons, check boxes) the template's gap, rounded up, so that a label
// does not run into the next mark. Other controls close up, so that the dialog keeps its width.
int Gap(const DialogItemTemplate& left, ItemKind leftKind, const DialogItemTemplate& right, ItemKind rightKind) {
  if (!IsMark(leftKind) || !IsMark(rightKind)) return 1;
  const int units = right.x - (left.x + left.cx);
  return std::max(1, (units + kUnitsPerColumn - 1) / kUnitsPerColumn);
}

}  // namespace

std::vector<std::string> Wrap(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::size_t begin = text.find_first_not_of(' ');
  const std::size_t end = text.find_last_not_of(' ') + 1;
  const auto w = static_cast<std::size_t>(std::max(width, 1));
  while (begin != std::string::npos && begin < end) {
    std::size_t stop = std::min(begin + w, end);
    if (stop < end) {
      const std::size_t blank = text.rfind(' ', stop);
      if (blank != std::string::npos && blank > begin) stop = blank;
    }
    lines.push_back(text.substr(begin, stop - begin));
    begin = text.find_first_not_of(' ', stop);
  }
  return lines;
}

DialogLayout LayOut(const DialogTemplate& dlg) {
  DialogLayout layout;
  layout.width = (dlg.cx + kUnitsPerColumn - 1) / kUnitsPerColumn;
  layout.height = (dlg.cy + kUnitsPerRow - 1) / kUnitsPerRow;
  for (std::size_t i = 0; i < dlg.itemCount; ++i) {
    const DialogItemTemplate& t = dlg.items[i];
    LaidOutItem item{KindOf(t), {}, 0, {}};
    CellRect& r = item.rect;
    r.col = t.x / kUnitsPerColumn;
    r.row = t.y / kUnitsPerRow;
    r.width = std::max(1, (t.x + t.cx) / kUnitsPerColumn - r.col);
    r.height = std::max(1, (t.y + t.cy) / kUnitsPerRow - r.row);
    const int textWidth = static_cast<int>(std::strlen(t.text));
    switch (item.kind) {
      case ItemKind::Static:
        item.lines = Wrap(t.text, r.width);
        r.height = std::max(r.height, static_cast<int>(item.lines.size()));
        break;
      case ItemKind::ComboBox:
        item.listRows = std::max(1, r.height - 1);
        r.height = 1;
        break;
      case ItemKind::RadioButton:
      case ItemKind::CheckBox:
        r.width = std::max(r.width, kMarkWidth + textWidth);
        r.height = 1;
        break;
      case ItemKind::GroupBox:
        // The title lies on the top of the frame, between its two corners.
        r.width = std::max(r.width, textWidth + 2);
        break;
      default:
        break;
    }
    layout.items.push_back(std::move(item));
  }

  // Make room: a control that a wider neighbour on its left now overlaps moves right, and a
  // group box grows around what it holds, until nothing changes.
  std::vector<LaidOutItem>& items = layout.items;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    bool moved = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
      for (std::size_t j = 0; j < items.size(); ++j) {
        if (i == j || Holds(dlg.items[i], dlg.items[j]) || Holds(dlg.items[j], dlg.items[i])) continue;
        CellRect& a = items[i].rect;
        const CellRect& left = items[j].rect;
        if (left.col <= a.col && Overlap(a, left)) {
          a.col = left.Right() + Gap(dlg.items[j], items[j].kind, dlg.items[i], items[i].kind);
          moved = true;
        }
      }
      if (items[i].kind != ItemKind::GroupBox) continue;
      for (std::size_t j = 0; j < items.size(); ++j) {
        if (j == i || !Holds(dlg.items[i], dlg.items[j])) continue;
        const int needed = items[j].rect.Right() + 1 - items[i].rect.col;
        if (needed > items[i].rect.width) {
          items[i].rect.width = needed;
          moved = true;
        }
      }
    }
    if (!moved) break;
  }
  for (const LaidOutItem& item : items) {
    layout.width = std::max(layout.width, item.rect.Right());
    layout.height = std::max(layout.height, item.rect.Bottom());
  }
  return layout;
}
