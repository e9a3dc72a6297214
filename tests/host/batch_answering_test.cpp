// The host's answering of the plug-in's dialog on Windows, run from its template by a plain dialog
// procedure: answers that land, and missed ones, which close the dialog rather than leave it waiting.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "dialog/dialog_host.hpp"
#include "import_dlg_ids.h"
#include "dialog/window_classes.hpp"

using namespace gpsimport::dialog;

namespace {

// The message by which a late dialog starts its answering once it is open.
constexpr UINT kStartAnswering = WM_APP;

// One run of the dialog: how the dialog procedure behaves, and what it saw when OK ended it.
struct DialogRun {
  std::vector<std::string> names;      // the list, as the dialog opens
  bool takesOk = true;                 // else OK is ignored, as if it never landed
  bool answeringAfterOpening = false;  // else the answering is set up before the dialog opens
  BatchAnswer answer;
  std::optional<BatchAnswering> answering;
  int selectedAtOk = CB_ERR;
  bool referenceCheckedAtOk = false;
};

INT_PTR CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrA(dialog, DWLP_USER, lParam);
  auto* run = reinterpret_cast<DialogRun*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (run == nullptr) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      for (const std::string& name : run->names) {
        SendDlgItemMessageA(dialog, IDC_STATION_NAME, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      }
      CheckRadioButton(dialog, IDC_GROUND_POINT, IDC_PHASE_CENTRE, IDC_GROUND_POINT);
      if (run->answeringAfterOpening) PostMessageA(dialog, kStartAnswering, 0, 0);
      return TRUE;
    case kStartAnswering:
      run->answering.emplace(run->answer);
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      if (LOWORD(wParam) == IDOK && run->takesOk) {
        run->selectedAtOk = static_cast<int>(SendDlgItemMessageA(dialog, IDC_STATION_NAME, CB_GETCURSEL, 0, 0));
        run->referenceCheckedAtOk = IsDlgButtonChecked(dialog, run->answer.ReferenceButton()) == BST_CHECKED;
        EndDialog(dialog, IDOK);
      } else if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

// Runs the plug-in's dialog with `run`'s answer; gives how it ended.
INT_PTR RunDialog(DialogRun& run) {
  RegisterWindowClasses();  // as the host does: the template names its classes
  const HMODULE plugin = LoadLibraryA(PLUGIN_MODULE);
  EXPECT_NE(plugin, nullptr);
  if (!run.answeringAfterOpening) run.answering.emplace(run.answer);
  const INT_PTR result = DialogBoxParamA(plugin, MAKEINTRESOURCEA(IDD_IMPORT_SETTINGS), nullptr, DialogProcedure,
                                         reinterpret_cast<LPARAM>(&run));
  run.answering.reset();
  FreeLibrary(plugin);
  return result;
}

struct AnsweringCase {
  const char* what;
  std::vector<std::string> names;
  std::string station;
  bool phaseCentre;
  bool cancel;
  bool takesOk;
  bool answeringAfterOpening;
  INT_PTR result;
  int selected;  // at OK
  bool missed;
};

TEST(BatchAnswering, AnswersTheDialogOrClosesItWhenTheAnswerIsMissed) {
  const AnsweringCase cases[] = {
      {"station and phase centre", {"STAZ", "R1", "R2"}, "R1", true, false, true, false, IDOK, 1, false},
      {"station and ground point", {"STAZ", "R1", "R2"}, "R2", false, false, true, false, IDOK, 2, false},
      // The list's texts come back through the system's code page, Latin-1 bytes included.
      {"a Latin-1 name by its shown text", {"R1", "CITT\xC0"}, "CITTÀ", false, false, true, false, IDOK, 1, false},
      {"Annulla", {"STAZ"}, "STAZ", false, true, true, false, IDCANCEL, CB_ERR, false},
      {"an unknown station", {"STAZ"}, "NESSUNO", false, false, true, false, IDCANCEL, CB_ERR, false},
      {"an OK that does not end the dialog", {"STAZ"}, "STAZ", false, false, false, false, IDCANCEL, CB_ERR, true},
      {"a dialog open before the answering", {"STAZ"}, "STAZ", false, false, true, true, IDCANCEL, CB_ERR, true},
  };
  for (const AnsweringCase& c : cases) {
    SCOPED_TRACE(c.what);
    DialogRun run;
    run.names = c.names;
    run.takesOk = c.takesOk;
    run.answeringAfterOpening = c.answeringAfterOpening;
    run.answer.station = c.station;
    run.answer.phaseCentre = c.phaseCentre;
    run.answer.cancel = c.cancel;
    EXPECT_EQ(RunDialog(run), c.result);
    EXPECT_EQ(run.selectedAtOk, c.selected);
    EXPECT_EQ(run.referenceCheckedAtOk, c.result == IDOK);
    EXPECT_EQ(run.answer.answerMissed, c.missed);
    EXPECT_EQ(run.answer.asked, !c.answeringAfterOpening);
  }
}

}  // namespace
