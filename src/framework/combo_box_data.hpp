// TComboBoxData: the transfer data of a combo box, a list of strings and the selected entry.
// A dialog copies it into its combo box when it opens and the selection back on OK.
#pragma once

#include "framework_api.hpp"
#include "packed_strings.hpp"

class FRAMEWORK_API TComboBoxData {
public:
  TComboBoxData() = default;

  // Appends a copy of `str` at the end; with `isSelected` it also becomes the selection.
  void AddString(const char* str, bool isSelected = false);

  // Makes entry `index` (from 0) the selection; an index outside the list clears it.
  void Select(int index);

  // The selected entry's index, or -1 when nothing is selected.
  int GetSelIndex() const { return selIndex_; }

  // Copies at most `size` - 1 bytes of the selected entry and a terminating zero into
  // `buffer`, and gives the number of bytes copied. With nothing selected the buffer gets
  // an empty text and the result is -1; a `size` below 1 leaves the buffer untouched.
  int GetSelString(char* buffer, int size) const;

  const PackedStrings& GetStrings() const { return strings_; }

private:
  PackedStrings strings_;
  int selIndex_ = -1;
};
