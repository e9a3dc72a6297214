// Control objects on POSIX systems, which have no windows: each keeps its control's state, and
// a radio button's click unchecks its group as the template lays the group out.
#include "controls.hpp"

#include <cstring>

#include "template_items.hpp"

int TComboBox::GetCount() const { return static_cast<int>(strings_.Count()); }

int TComboBox::GetStringLen(int index) const {
  if (index < 0 || index >= GetCount()) return kError;
  return static_cast<int>(strings_[static_cast<std::size_t>(index)].size());
}

int TComboBox::GetString(char* str, int index) const {
  const int length = GetStringLen(index);
  if (length == kError) return kError;
  // Copying the length plus one takes the zero byte that PackedStrings keeps after each entry as
  // the terminator, so `str` needs GetStringLen + 1 bytes.
  std::memcpy(str, strings_.CString(static_cast<std::size_t>(index)), static_cast<std::size_t>(length) + 1);
  return length;
}

int TComboBox::AddString(const char* str) {
  strings_.Add(str);
  return GetCount() - 1;
}

void TComboBox::ClearList() {
  strings_.Clear();
  selIndex_ = kError;
}

int TComboBox::GetSelIndex() const { return selIndex_; }

int TComboBox::SetSelIndex(int index) {
  // An index outside the list stores kError: 5 in a list of three clears the selection and gives
  // kError, as -1 does.
  selIndex_ = index >= 0 && index < GetCount() ? index : kError;
  return index == -1 ? kError : selIndex_;
}

unsigned TCheckBox::GetCheck() const { return check_; }

void TCheckBox::SetCheck(unsigned check) { check_ = check; }

// Any state but kChecked, such as 2 given to SetCheck, becomes checked.
void TCheckBox::Click() { SetCheck(GetCheck() == kChecked ? kUnchecked : kChecked); }

void TRadioButton::Click() {
  SetCheck(kChecked);
  const DialogTemplate* dialog = GetDialogTemplate();
  // Without a bound template or a parent, the button stays checked and no other button is
  // unchecked.
  if (dialog == nullptr || GetParent() == nullptr) return;
  for (const std::size_t i : RadioGroup(*dialog, GetItemIndex())) {
    if (i == GetItemIndex()) continue;
    // An item whose id finds no child, or whose child is not a check box, is skipped.
    if (auto* other = dynamic_cast<TCheckBox*>(GetParent()->ChildWithId(dialog->items[i].id))) {
      other->SetCheck(kUnchecked);
    }
  }
}
