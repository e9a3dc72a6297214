// Control objects: their values, their part in transfer, and what a user's click does.
#include "controls.hpp"

#include <cctype>
#include <cstring>

#include "combo_box_data.hpp"

TControl::TControl(TWindow* parent, int id, TModule* module) : TWindow(parent, nullptr, module) {
  SetId(id);
  // Every control takes part in transfer unless it is disabled later, and its id is what
  // ChildWithId matches.
  EnableTransfer();
}

TComboBox::TComboBox(TWindow* parent, int id, unsigned, TModule* module) : TControl(parent, id, module) {}

int TComboBox::GetStringLen(int index) const {
  // A negative or too large index, or any index on an empty list, gives kError.
  if (index < 0 || index >= GetCount()) return kError;
  return static_cast<int>(strings_[static_cast<std::size_t>(index)].size());
}

int TComboBox::GetString(char* str, int index) const {
  const int length = GetStringLen(index);
  if (length == kError) return kError;
  // Copies the terminator too, so str must hold length + 1 bytes.
  std::memcpy(str, strings_[static_cast<std::size_t>(index)].c_str(), static_cast<std::size_t>(length) + 1);
  return length;
}

int TComboBox::AddString(const char* str) {
  strings_.emplace_back(str);
  return GetCount() - 1;
}

void TComboBox::ClearList() {
  strings_.clear();
  // Emptying the list also drops the selection.
  selIndex_ = kError;
}

int TComboBox::SetSelIndex(int index) {
  // An index outside the list clears the selection. With three entries, 5 leaves none selected and
  // returns kError, while 1 selects the second entry and returns 1.
  selIndex_ = index >= 0 && index < GetCount() ? index : kError;
  return index == -1 ? kError : selIndex_;
}

std::size_t TComboBox::Transfer(void* buffer, TTransferDirection direction) {
  auto& data = *static_cast<TComboBoxData*>(buffer);
  if (direction == TTransferDirection::SetData) {
    ClearList();
    strings_.reserve(data.GetStrings().size());
    for (const std::string& s : data.GetStrings()) strings_.push_back(s);
    SetSelIndex(data.GetSelIndex());
  } else {
    // A drop-down list's entries cannot be edited: only the selection comes back.
    data.Select(selIndex_);
  }
  // The combo box's field is a whole TComboBoxData in both directions, and this size moves the
  // parent's cursor past it.
  return sizeof(TComboBoxData);
}

TCheckBox::TCheckBox(TWindow* parent, int id, TGroupBox*, TModule* module) : TControl(parent, id, module) {}

void TCheckBox::Click() { SetCheck(GetCheck() == kChecked ? kUnchecked : kChecked); }

std::size_t TCheckBox::Transfer(void* buffer, TTransferDirection direction) {
  std::uint16_t state;
  if (direction == TTransferDirection::SetData) {
    // A check box's field is two bytes, and memcpy reads it at whatever alignment the buffer gives
    // it.
    std::memcpy(&state, buffer, sizeof state);
    SetCheck(state);
  } else {
    state = static_cast<std::uint16_t>(GetCheck());
    std::memcpy(buffer, &state, sizeof state);
  }
  return sizeof state;
}

TRadioButton::TRadioButton(TWindow* parent, int id, TGroupBox* group, TModule* module)
    : TCheckBox(parent, id, group, module) {}

namespace {

constexpr std::uint32_t kButtonTypeMask = 0x0F;
constexpr std::uint32_t kRadioButton = 0x04;      // BS_RADIOBUTTON
constexpr std::uint32_t kAutoRadioButton = 0x09;  // BS_AUTORADIOBUTTON

// Window class names are compared without regard to letter case.
bool SameClass(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  }
  // The strings are equal only when both end together, so a prefix never matches.
  return *a == *b;
}

bool IsRadio(const DialogItemTemplate& item) {
  // The button type is the style's low four bits, so other bits such as the group flag do not
  // change it.
  const std::uint32_t type = item.style & kButtonTypeMask;
  return (type == kRadioButton || type == kAutoRadioButton) && SameClass(item.className, "Button");
}

}  // namespace

void TRadioButton::Click() {
  SetCheck(kChecked);
  const DialogTemplate* dialog = GetDialogTemplate();
  if (dialog == nullptr || GetParent() == nullptr) return;
  std::size_t first = GetItemIndex();
  while (first > 0 && !(dialog->items[first].style & kStyleGroup)) --first;
  for (std::size_t i = first; i < dialog->itemCount; ++i) {
    // The next group start ends the group.
    if (i > first && (dialog->items[i].style & kStyleGroup)) break;
    if (i == GetItemIndex() || !IsRadio(dialog->items[i])) continue;
    // A missing child with that id, or one that is not a check box, is passed over.
    if (auto* other = dynamic_cast<TCheckBox*>(GetParent()->ChildWithId(dialog->items[i].id))) {
      other->SetCheck(kUnchecked);
    }
  }
}
