// The plug-in's dialog on POSIX systems: shown on a curses terminal, and answered in batch mode
// through the framework's responder, which sets its controls as a user would.
#include "dialog_host.hpp"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "controls.hpp"
#include "dialog.hpp"
#include "import_dlg_ids.h"
#include "window_classes.hpp"

const char kWhereTheDialogOpens[] = "on the terminal";

void RegisterDialogClasses() {
  RegisterButtonFace(kButtonClass, IDOK, kOkFace);
  RegisterButtonFace(kButtonClass, IDCANCEL, kCancelFace);
}

bool CanShowDialog() {
  const char* term = std::getenv("TERM");
  return isatty(STDIN_FILENO) && term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

namespace {

void Answer(BatchAnswer& answer, TDialog& dialog) {
  auto* list = dynamic_cast<TComboBox*>(dialog.ChildWithId(IDC_STATION_NAME));
  auto* radio = dynamic_cast<TCheckBox*>(dialog.ChildWithId(answer.ReferenceButton()));
  const std::optional<int> chosen =
      list != nullptr && radio != nullptr ? answer.Choose(list->GetStrings()) : std::nullopt;
  if (!chosen) {
    dialog.EvCommand(IDCANCEL);
    return;
  }
  list->SetSelIndex(*chosen);
  radio->Click();
  dialog.EvCommand(IDOK);
}

}  // namespace

BatchAnswering::BatchAnswering(BatchAnswer& answer) {
  SetModalResponder([&answer](TDialog& dialog) { Answer(answer, dialog); });
}

BatchAnswering::~BatchAnswering() { SetModalResponder(nullptr); }
