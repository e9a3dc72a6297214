// Modal runs on Windows: the system's dialog box, made from the template resource of the dialog's
// module, with the dialog object and its control objects attached to their windows for the run.
#include "modal_run.hpp"

#include <exception>

#include "controls.hpp"
#include "module.hpp"

namespace {

// What the dialog procedure needs of one run.
struct Run {
  TDialog& dialog;
  // The first exception from the framework's or the application's code: it must not cross the
  // system's code between the dialog procedure and DialogBoxParamA, so the run ends and the
  // exception goes on from there.
  std::exception_ptr failure;
};

// Posted by a run to itself once the responder has returned: when it arrives, the messages
// that the responder posted before it have been handled.
UINT ResponderDoneMessage() {
  static const UINT message = RegisterWindowMessageA("framework.TDialog.ResponderDone");
  return message;
}

void Attach(TDialog& dialog, HWND window) {
  dialog.SetHandle(window);
  for (TWindow* child : dialog.GetChildren()) {
    if (auto* control = dynamic_cast<TControl*>(child)) control->SetHandle(GetDlgItem(window, control->GetId()));
  }
}

void Detach(TDialog& dialog) {
  dialog.SetHandle(nullptr);
  for (TWindow* child : dialog.GetChildren()) child->SetHandle(nullptr);
}

// WM_INITDIALOG: the windows exist. The result TRUE lets the system give the focus to the first
// control that takes it.
INT_PTR Initialize(Run& run, HWND window) {
  Attach(run.dialog, window);
  run.dialog.SetupWindow();
  if (const TModalResponder& responder = ModalResponder()) {
    responder(run.dialog);
    if (run.dialog.IsRunning()) PostMessageA(window, ResponderDoneMessage(), 0, 0);
  }
  return TRUE;
}

INT_PTR Handle(Run& run, HWND window, UINT message, WPARAM wParam) {
  switch (message) {
    case WM_INITDIALOG:
      return Initialize(run, window);
    case WM_COMMAND:
      // A click of a button, Enter (IDOK), Escape or the close box (IDCANCEL); the other
      // notifications, such as a list's selection changing, are no commands.
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      run.dialog.EvCommand(LOWORD(wParam));
      return TRUE;
    default:
      if (message != ResponderDoneMessage()) return FALSE;
      // What the responder posted may post more in turn (the close box posts IDCANCEL): the run
      // is judged once no posted message waits. Still going then, no one is left to end it.
      if (MSG waiting; PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE | PM_QS_POSTMESSAGE)) {
        PostMessageA(window, ResponderDoneMessage(), 0, 0);
      } else if (run.dialog.IsRunning()) {
        EndDialog(window, TDialog::kRunFailed);
      }
      return TRUE;
  }
}

INT_PTR CALLBACK DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The run comes with WM_INITDIALOG; the few messages before it are the system's to handle.
  if (message == WM_INITDIALOG) SetWindowLongPtrA(window, DWLP_USER, lParam);
  auto* run = reinterpret_cast<Run*>(GetWindowLongPtrA(window, DWLP_USER));
  if (run == nullptr) return FALSE;
  try {
    return Handle(*run, window, message, wParam);
  } catch (...) {
    if (!run->failure) run->failure = std::current_exception();
    EndDialog(window, TDialog::kRunFailed);
    return TRUE;
  }
}

}  // namespace

void RunModal(TDialog& dialog) {
  const TWindow* parent = dialog.GetParent();
  Run run{dialog, nullptr};
  // A dialog that cannot be created (a window class that is not registered, a template the
  // system refuses) makes DialogBoxParamA fail, and the dialog stays running.
  DialogBoxParamA(dialog.GetModule()->GetHandle(), MAKEINTRESOURCEA(dialog.GetResId().Id()),
                  parent != nullptr ? parent->GetHandle() : nullptr, DialogProcedure, reinterpret_cast<LPARAM>(&run));
  // The windows are gone.
  Detach(dialog);
  if (run.failure) std::rethrow_exception(run.failure);
}

void EndModal(TDialog& dialog, int result) { EndDialog(dialog.GetHandle(), result); }
