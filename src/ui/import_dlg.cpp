// The import settings dialog: its controls, their set-up from the transfer buffer, and OK.
#include "import_dlg.hpp"

DEFINE_RESPONSE_TABLE1(ImportDlg, TDialog)
  EV_COMMAND(IDOK, CmOk)
END_RESPONSE_TABLE

// The controls are created in the order of ImportData's fields; the framework owns them.
ImportDlg::ImportDlg(TWindow* parent, ImportData* transfer, TResId resId, TModule* module)
    : TDialog(parent, resId, module) {
  Data = *transfer;
  NameCombo = new TComboBox(this, IDC_STATION_NAME, 0, nullptr);
  GroundPointRadio = new TRadioButton(this, IDC_GROUND_POINT, nullptr, nullptr);
  PhaseCentreRadio = new TRadioButton(this, IDC_PHASE_CENTRE, nullptr, nullptr);
  SetTransferBuffer(transfer);
}

ImportDlg::~ImportDlg() = default;

void ImportDlg::SetupWindow() {
  TDialog::SetupWindow();
  GroundPointRadio->SetCheck(Data.groundPointWord == 1 ? TCheckBox::kChecked : TCheckBox::kUnchecked);
  PhaseCentreRadio->SetCheck(Data.phaseCentreWord == 1 ? TCheckBox::kChecked : TCheckBox::kUnchecked);
}

void ImportDlg::CmOk() { TDialog::CmOk(); }
