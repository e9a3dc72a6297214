// The plug-in's dialog on Windows: shown on the desktop, or answered in batch mode through window
// messages, found by a hook as it opens and driven as the mouse would drive it, so that the system's
// dialog, its controls and the framework's procedure all take part; closed if they do not end it.
#include "dialog/dialog_host.hpp"

#include <windows.h>

#include <stdexcept>
#include <string>
#include <system_error>

#include "import_dlg_ids.h"
#include "dialog/window_classes.hpp"

namespace gpsimport::dialog {

const char kWhereTheDialogOpens[] = "on the desktop";

void RegisterDialogClasses() { RegisterWindowClasses(); }

std::optional<std::string> WhyNoDialog() { return std::nullopt; }

namespace {

// The answer, the hook and the watch of the thread that runs the import, which is the thread
// that runs the plug-in's dialog.
thread_local BatchAnswer* currentAnswer = nullptr;
thread_local HHOOK hook = nullptr;
thread_local UINT_PTR watch = 0;

bool IsImportDialog(HWND window) {
  char className[sizeof kDialogClass + 1] = "";
  GetClassNameA(window, className, sizeof className);
  return lstrcmpiA(className, kDialogClass) == 0 && GetDlgItem(window, IDC_STATION_NAME) != nullptr;
}

PackedStrings ListEntries(HWND list) {
  PackedStrings entries;
  const auto count = SendMessageA(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::string entry(static_cast<std::size_t>(SendMessageA(list, CB_GETLBTEXTLEN, i, 0)) + 1, '\0');
    SendMessageA(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry.data()));
    entries.Add(entry.c_str());
  }
  return entries;
}

void PostClick(HWND dialog, int id) { PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// Reads the list as the dialog opens with it, then queues what a user would do once it shows:
// pick the station (the list tells its dialog, as after a pick with the mouse), check the
// reference and press OK; or press Annulla.
void Answer(BatchAnswer& answer, HWND dialog) {
  const HWND list = GetDlgItem(dialog, IDC_STATION_NAME);
  const std::optional<int> chosen = answer.Choose(ListEntries(list));
  if (!chosen) {
    PostClick(dialog, IDCANCEL);
    return;
  }
  PostMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(*chosen), 0);
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_STATION_NAME, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  PostClick(dialog, answer.ReferenceButton());
  PostClick(dialog, IDOK);
}

// Called after each window procedure of the thread has handled a message: WM_INITDIALOG has then
// been handled, and the list holds the names.
LRESULT CALLBACK AfterWindowProcedure(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  if (code == HC_ACTION && call->message == WM_INITDIALOG && IsImportDialog(call->hwnd)) {
    // Nothing may be thrown through the system's code: an answer that cannot be made cancels.
    try {
      Answer(*currentAnswer, call->hwnd);
    } catch (...) {
      PostClick(call->hwnd, IDCANCEL);
    }
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

BOOL CALLBACK CloseIfImportDialog(HWND window, LPARAM) {
  if (IsImportDialog(window)) {
    currentAnswer->answerMissed = true;
    EndDialog(window, IDCANCEL);
  }
  return TRUE;
}

// A thread's queue hands WM_TIMER out last, only when no sent, posted or input message waits.
// When a dialog's loop comes to it, the answer posted as the dialog opened has been handled to
// its end, which, taken, would have ended the dialog: an import dialog still open then was not
// answered, or did not take its answer (a hook that missed it, a lost message, a click that did
// not land), and no one else will answer it. The timer's period only sets how soon the check
// comes once the queue is empty.
void CALLBACK CloseUnansweredDialogs(HWND, UINT, UINT_PTR, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), CloseIfImportDialog, 0);
}

[[noreturn]] void CannotWatch(DWORD error) {
  throw std::runtime_error("cannot watch for the import dialog: " +
                           std::system_category().message(static_cast<int>(error)));
}

}  // namespace

BatchAnswering::BatchAnswering(BatchAnswer& answer) {
  hook = SetWindowsHookExA(WH_CALLWNDPROCRET, AfterWindowProcedure, nullptr, GetCurrentThreadId());
  if (hook == nullptr) CannotWatch(GetLastError());
  watch = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, CloseUnansweredDialogs);
  if (watch == 0) {
    const DWORD error = GetLastError();
    UnhookWindowsHookEx(hook);
    hook = nullptr;
    CannotWatch(error);
  }
  currentAnswer = &answer;
}

BatchAnswering::~BatchAnswering() {
  KillTimer(nullptr, watch);
  watch = 0;
  UnhookWindowsHookEx(hook);
  hook = nullptr;
  currentAnswer = nullptr;
}

}  // namespace gpsimport::dialog
