// The platform's part of a modal run: it creates the dialog's window and its controls, sets the
// dialog up, and lets whoever answers it, a responder the application set or a person, drive it
// until it is closed.
#pragma once

#include "dialog.hpp"

// Runs `dialog`, whose control objects are bound to their template items, until it is closed.
// A run that no one can answer leaves the dialog running.
void RunModal(TDialog& dialog);

// Called by CloseWindow once the dialog's result is set: ends the platform's modal loop.
void EndModal(TDialog& dialog, int result);

// The responder that SetModalResponder set; empty when there is none.
const TModalResponder& ModalResponder();
