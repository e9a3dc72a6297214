// TComboBoxData: the strings of a combo box and its selection.
#include "combo_box_data.hpp"

#include <algorithm>
#include <cstring>

// With `isSelected` the new entry, being last, becomes the selection: with two strings held, a
// third added as selected makes the selection 2.
void TComboBoxData::AddString(const char* str, bool isSelected) {
  strings_.Add(str);
  if (isSelected) selIndex_ = static_cast<int>(strings_.Count() - 1);
}

void TComboBoxData::Select(int index) {
  const bool inList = index >= 0 && static_cast<std::size_t>(index) < strings_.Count();
  selIndex_ = inList ? index : -1;
}

int TComboBoxData::GetSelString(char* buffer, int size) const {
  if (size < 1) return selIndex_ < 0 ? -1 : 0;
  if (selIndex_ < 0) {
    buffer[0] = '\0';
    return -1;
  }
  const std::string_view sel = strings_[static_cast<std::size_t>(selIndex_)];
  // The copy is cut short to leave room for the zero byte: a selected "Metres" with a `size` of 4
  // copies "Met" and gives 3.
  const std::size_t n = std::min(sel.size(), static_cast<std::size_t>(size) - 1);
  std::memcpy(buffer, sel.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}
