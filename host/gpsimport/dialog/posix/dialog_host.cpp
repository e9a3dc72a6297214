// The plug-in's dialog on POSIX systems: shown on a curses terminal, and answered in batch mode
// through the framework's responder, which sets its controls as a user would.
#include "dialog/dialog_host.hpp"

#include <cstdlib>

#include "controls.hpp"
#include "dialog.hpp"
#include "import_dlg_ids.h"
#include "shown_text.hpp"
#include "dialog/window_classes.hpp"

namespace gpsimport::dialog {

const char kWhereTheDialogOpens[] = "on the terminal";

void RegisterDialogClasses() {
  RegisterButtonFace(kButtonClass, IDOK, kOkFace);
  RegisterButtonFace(kButtonClass, IDCANCEL, kCancelFace);
}

std::optional<std::string> WhyNoDialog() {
  const DialogTerminal terminal = CheckDialogTerminal();
  const std::string instead = "pass --station NAME (or --cancel)";
  if (terminal == DialogTerminal::Usable) return std::nullopt;
  if (terminal == DialogTerminal::Missing) return "no terminal to show the import dialog on: " + instead;
  if (terminal == DialogTerminal::TypeNotSet) {
    return "the terminal type is not set (TERM): set TERM to the terminal's type, or " + instead;
  }
  // The type as it was set, any control character in it shown rather than obeyed.
  const std::string type = "the terminal type \"" + TerminalText(std::getenv("TERM")) + "\"";
  if (terminal == DialogTerminal::TypeUnknown) {
    return type + " is unknown to this system's terminal database: set TERM to a type it knows, or " + instead;
  }
  return type + " cannot show the import dialog: run it in another terminal, or " + instead;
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

}  // namespace gpsimport::dialog
