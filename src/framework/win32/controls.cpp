// Control objects on Windows: every operation is a message to the control's window, so that
// the dialog shows what the program sets and the program reads what the user chose.
#include "controls.hpp"

namespace {

LRESULT Send(const TWindow& control, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendMessageA(control.GetHandle(), message, wParam, lParam);
}

// Indexes travel in WPARAM as the int they are: -1 stays "none".
WPARAM Index(int index) { return static_cast<WPARAM>(index); }

}  // namespace

int TComboBox::GetCount() const { return static_cast<int>(Send(*this, CB_GETCOUNT)); }

int TComboBox::GetStringLen(int index) const { return static_cast<int>(Send(*this, CB_GETLBTEXTLEN, Index(index))); }

int TComboBox::GetString(char* str, int index) const {
  return static_cast<int>(Send(*this, CB_GETLBTEXT, Index(index), reinterpret_cast<LPARAM>(str)));
}

// The lists made here are not sorted (no CBS_SORT), so an added string comes last.
int TComboBox::AddString(const char* str) {
  return static_cast<int>(Send(*this, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(str)));
}

void TComboBox::ClearList() { Send(*this, CB_RESETCONTENT); }

int TComboBox::GetSelIndex() const { return static_cast<int>(Send(*this, CB_GETCURSEL)); }

int TComboBox::SetSelIndex(int index) { return static_cast<int>(Send(*this, CB_SETCURSEL, Index(index))); }

unsigned TCheckBox::GetCheck() const { return static_cast<unsigned>(Send(*this, BM_GETCHECK)); }

void TCheckBox::SetCheck(unsigned check) { Send(*this, BM_SETCHECK, check); }

void TCheckBox::Click() { Send(*this, BM_CLICK); }

// The system's automatic radio button unchecks the others of its group itself.
void TRadioButton::Click() { TCheckBox::Click(); }
