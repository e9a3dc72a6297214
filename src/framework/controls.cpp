// Control objects, on every platform: their creation and their part in transfer, which goes
// through the operations that each platform provides.
#include "controls.hpp"

#include <cstring>

#include "combo_box_data.hpp"

TControl::TControl(TWindow* parent, int id, TModule* module) : TWindow(parent, nullptr, module) {
  SetId(id);
  EnableTransfer();
}

TComboBox::TComboBox(TWindow* parent, int id, unsigned, TModule* module) : TControl(parent, id, module) {}

PackedStrings TComboBox::GetStrings() const {
  PackedStrings strings;
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    // GetString writes the entry's terminator too. The entry ends there: Windows may give a
    // length above the text's own.
    std::string entry(static_cast<std::size_t>(GetStringLen(i)) + 1, '\0');
    GetString(entry.data(), i);
    strings.Add(entry.c_str());
  }
  return strings;
}

std::size_t TComboBox::Transfer(void* buffer, TTransferDirection direction) {
  auto& data = *static_cast<TComboBoxData*>(buffer);
  if (direction == TTransferDirection::SetData) {
    ClearList();
    const PackedStrings& strings = data.GetStrings();
    for (std::size_t i = 0; i < strings.Count(); ++i) AddString(strings.CString(i));
    SetSelIndex(data.GetSelIndex());
  } else {
    // A drop-down list's entries cannot be edited: only the selection comes back.
    data.Select(GetSelIndex());
  }
  return sizeof(TComboBoxData);
}

TCheckBox::TCheckBox(TWindow* parent, int id, TGroupBox*, TModule* module) : TControl(parent, id, module) {}

std::size_t TCheckBox::Transfer(void* buffer, TTransferDirection direction) {
  std::uint16_t state;
  if (direction == TTransferDirection::SetData) {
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
