// The platform's part of a modal run: whoever answers the dialog, a responder the application
// set or a person at the screen, drives it until it is closed.
#pragma once

class TDialog;

// Runs `dialog`, already set up, until it is closed; false when no one can answer it.
bool RunModal(TDialog& dialog);
