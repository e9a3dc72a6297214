// Control objects of a dialog: each stands for one control of the dialog's template, found by
// its id when the dialog is created, and moves its value in the dialog's transfer.
// On Windows an object works on its control's window, which exists while its dialog runs;
// elsewhere, where there are no windows, the object keeps the control's state itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include "framework_api.hpp"
#include "packed_strings.hpp"
#include "resource.hpp"
#include "window.hpp"

class TModule;
class TGroupBox;

class FRAMEWORK_API TControl : public TWindow {
public:
  TControl(TWindow* parent, int id, TModule* module);

  // The template and the item of it that this control was created from; none until the
  // dialog that holds it is created.
  void Bind(const DialogTemplate* dialog, std::size_t item) { dialog_ = dialog, item_ = item; }
  const DialogTemplate* GetDialogTemplate() const { return dialog_; }
  const DialogItemTemplate* GetItemTemplate() const { return dialog_ ? &dialog_->items[item_] : nullptr; }
  std::size_t GetItemIndex() const { return item_; }

private:
  const DialogTemplate* dialog_ = nullptr;
  std::size_t item_ = 0;
};

// A drop-down list of strings with one selected entry; transfers one TComboBoxData.
class FRAMEWORK_API TComboBox : public TControl {
public:
  static constexpr int kError = -1;  // no such entry, or nothing selected

  // `textLimit` bounds what a user may type into an editable combo box, 0 for no bound; a
  // drop-down list, the only kind made here, takes no typing.
  TComboBox(TWindow* parent, int id, unsigned textLimit = 0, TModule* module = nullptr);

  int GetCount() const;
  // Length of entry `index`, or kError.
  int GetStringLen(int index) const;
  // Copies entry `index` and its terminator into `str`, which must hold GetStringLen + 1
  // bytes; gives the length, or kError.
  int GetString(char* str, int index) const;
  // Every entry, in list order.
  PackedStrings GetStrings() const;
  // Appends `str`; gives its index.
  int AddString(const char* str);
  void ClearList();
  int GetSelIndex() const;
  // Selects entry `index` (-1 clears the selection); gives the index, or kError for an
  // index outside the list, which clears the selection.
  int SetSelIndex(int index);

  std::size_t Transfer(void* buffer, TTransferDirection direction) override;

#if !defined(_WIN32)
private:
  PackedStrings strings_;
  int selIndex_ = kError;
#endif
};

// A button with a check state; transfers one unsigned 16-bit state, 1 checked, 0 not.
class FRAMEWORK_API TCheckBox : public TControl {
public:
  static constexpr unsigned kUnchecked = 0;
  static constexpr unsigned kChecked = 1;

  TCheckBox(TWindow* parent, int id, TGroupBox* group = nullptr, TModule* module = nullptr);

  unsigned GetCheck() const;
  // Sets the button's state, as a program does; 1 checks, 0 unchecks.
  void SetCheck(unsigned check);
  // What a user's click does: a check box toggles.
  virtual void Click();

  std::size_t Transfer(void* buffer, TTransferDirection direction) override;

#if !defined(_WIN32)
private:
  unsigned check_ = kUnchecked;
#endif
};

// An automatic radio button: a click checks it and unchecks the other radio buttons of its
// group, the run of template items from the last one that starts a group to the next.
class FRAMEWORK_API TRadioButton : public TCheckBox {
public:
  TRadioButton(TWindow* parent, int id, TGroupBox* group = nullptr, TModule* module = nullptr);
  void Click() override;
};
