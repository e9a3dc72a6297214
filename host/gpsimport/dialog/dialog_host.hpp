// The host's side of the plug-in's dialog on each platform: the window classes that its template
// names, whether a person can answer it, and the batch answer that stands in for one.
#pragma once

#include <optional>
#include <string>

#include "dialog/batch_answer.hpp"

namespace gpsimport::dialog {

// Makes the window classes "bordlg_gray" and "BorBtn" known, as the host application does: on
// Windows by registering them; elsewhere by giving the framework the faces of the buttons.
void RegisterDialogClasses();

// Why a person cannot be shown the dialog, in one sentence that says what to do instead; none
// when one can: on Windows on the desktop, elsewhere on the terminal the program was started
// from, whose type must be one that curses can draw a dialog on.
std::optional<std::string> WhyNoDialog();

// Where the dialog opens for a person, for the help text.
extern const char kWhereTheDialogOpens[];

// While it lives, every dialog that the plug-in opens is answered with `answer`, through the
// platform's dialog as a user would answer it.
class BatchAnswering {
public:
  explicit BatchAnswering(BatchAnswer& answer);
  ~BatchAnswering();
  BatchAnswering(const BatchAnswering&) = delete;
  BatchAnswering& operator=(const BatchAnswering&) = delete;
};

}  // namespace gpsimport::dialog
