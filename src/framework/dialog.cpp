// TDialog: creation from the template, the modal run, the OK and Cancel commands, and the
// application's responder.
#include "dialog.hpp"

#include <utility>

#include "controls.hpp"
#include "modal_run.hpp"
#include "module.hpp"

DEFINE_RESPONSE_TABLE1(TDialog, TWindow)
  EV_COMMAND(IDOK, CmOk)
  EV_COMMAND(IDCANCEL, CmCancel)
END_RESPONSE_TABLE

TDialog::TDialog(TWindow* parent, TResId resId, TModule* module) : TWindow(parent, nullptr, module), resId_(resId) {}

namespace {

// Binds every control object to its template item; false when one has none.
bool BindControls(const TDialog& dialog, const DialogTemplate& dlg) {
  for (TWindow* child : dialog.GetChildren()) {
    auto* control = dynamic_cast<TControl*>(child);
    if (control == nullptr) continue;
    std::size_t i = 0;
    while (i < dlg.itemCount && dlg.items[i].id != control->GetId()) ++i;
    if (i == dlg.itemCount) return false;
    control->Bind(&dlg, i);
  }
  return true;
}

}  // namespace

int TDialog::Execute() {
  const TModule* module = GetModule();
  const DialogTemplate* dlg = module != nullptr ? module->FindDialog(resId_) : nullptr;
  if (dlg == nullptr || !BindControls(*this, *dlg)) return kRunFailed;

  // The window exists for the length of the run, whichever way the run ends.
  struct Run {
    TDialog& d;
    Run(TDialog& dialog, const DialogTemplate* dlg) : d(dialog) {
      d.template_ = dlg, d.running_ = true, d.result_ = kRunFailed;
    }
    ~Run() { d.template_ = nullptr, d.running_ = false; }
  } run(*this, dlg);

  RunModal(*this);
  return running_ ? kRunFailed : result_;
}

void TDialog::CloseWindow(int result) {
  if (!running_) return;
  result_ = result;
  running_ = false;
  EndModal(*this, result);
}

void TDialog::CmOk() {
  TransferData(TTransferDirection::GetData);
  CloseWindow(IDOK);
}

void TDialog::CmCancel() { CloseWindow(IDCANCEL); }

namespace {

TModalResponder& Responder() {
  static TModalResponder responder;
  return responder;
}

}  // namespace

void SetModalResponder(TModalResponder responder) { Responder() = std::move(responder); }

const TModalResponder& ModalResponder() { return Responder(); }
