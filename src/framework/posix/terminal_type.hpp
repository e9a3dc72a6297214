// Whether a terminal type can show a full-screen dialog, as the system's terminal database
// describes it. Apart, because the database's header defines a macro for every capability.
#pragma once

#include "dialog.hpp"

// Judges terminal type `name`, which is not empty, for the terminal open as `fd`: unknown to
// the database (or a type too generic to draw on), able to draw, or not (no cursor addressing,
// as on a printing terminal or a "dumb" one).
DialogTerminal JudgeTerminalType(const char* name, int fd);
