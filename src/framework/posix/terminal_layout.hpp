// A dialog template laid out on a grid of character cells, for drawing it on a terminal. One
// cell is one average character: 4 dialog units wide and 8 high, as dialog units are defined.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "resource.hpp"
#include "template_items.hpp"

struct CellRect {
  int col = 0, row = 0, width = 1, height = 1;
  int Right() const { return col + width; }    // first column past the rectangle
  int Bottom() const { return row + height; }  // first row past it
};

struct LaidOutItem {
  ItemKind kind;
  CellRect rect;                   // within the dialog's client area; a combo box's closed field
  int listRows = 0;                // a combo box's dropped-down list
  std::vector<std::string> lines;  // a static text, wrapped to its width
};

struct DialogLayout {
  int width = 0, height = 0;  // client area, in cells, without the frame
  std::vector<LaidOutItem> items;  // in template order
};

// Cells that a radio button or check box draws before its text: "(*) ".
inline constexpr int kMarkWidth = 4;

// Splits `text` into lines of at most `width` characters, breaking at blanks where it can.
std::vector<std::string> Wrap(const std::string& text, int width);

// Lays `dlg` out. Texts wider in cells than their controls are in dialog units make room for
// themselves: a static text wraps at blanks, a button with a mark or a group box with a title
// widens and pushes the controls to its right along, and a group box grows to hold what it holds.
DialogLayout LayOut(const DialogTemplate& dlg);
