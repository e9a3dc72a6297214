// A modal dialog drawn and driven on the controlling terminal, in full screen, with ncurses.
#pragma once

class TDialog;

// Shows `dialog`, created and set up, on the terminal and lets the person there use it until
// it is closed; with no terminal to show it on, it stays running. The terminal is given back
// as it was on every way out: OK, Annulla, an exception, or a signal that ends the program.
void RunOnTerminal(TDialog& dialog);
