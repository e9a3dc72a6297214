// The import settings dialog "-- Impostazioni import --" and its transfer buffer: the point
// that is to be the reference station, and whether the baselines end at the rovers' ground
// points or at their antenna phase centres.
#pragma once

#include <cstddef>
#include <cstdint>

#include "combo_box_data.hpp"
#include "controls.hpp"
#include "dialog.hpp"
#include "import_dlg_ids.h"

// The dialog's transfer buffer. Its fields follow the order in which the dialog creates its
// controls, which is the order the framework's transfer walks them in.
struct ImportData {
  TComboBoxData names;             // point names in file order, and the chosen one
  std::uint16_t groundPointWord;   // 1 when "punto a terra" is checked
  std::uint16_t phaseCentreWord;   // 1 when "centro di fase" is checked

  // "punto a terra" checked, "centro di fase" not, and no names.
  ImportData() : groundPointWord(1), phaseCentreWord(0) {}
  ImportData(const ImportData&) = delete;
  // Copies the two check states only; the names stay as they are.
  ImportData& operator=(const ImportData& other) {
    if (this != &other) {
      groundPointWord = other.groundPointWord;
      phaseCentreWord = other.phaseCentreWord;
    }
    return *this;
  }
};

// The transfer moves a combo box's data, then one 16-bit state per radio button, back to back.
static_assert(offsetof(ImportData, groundPointWord) == sizeof(TComboBoxData));
static_assert(offsetof(ImportData, phaseCentreWord) == sizeof(TComboBoxData) + sizeof(std::uint16_t));

class ImportDlg : public TDialog {
public:
  // The dialog under `parent`, made from template `resId` of `module`, exchanging its data
  // with `transfer`, which must outlive it.
  ImportDlg(TWindow* parent, ImportData* transfer, TResId resId, TModule* module);
  ~ImportDlg() override;

  void SetupWindow() override;

protected:
  void CmOk();

private:
  TComboBox* NameCombo;
  TRadioButton* GroundPointRadio;
  TRadioButton* PhaseCentreRadio;
  ImportData Data;  // the check states as the dialog was opened with them

  DECLARE_RESPONSE_TABLE(ImportDlg);
};
