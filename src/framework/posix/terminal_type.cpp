// Terminal types judged by their terminfo entry: curses draws a dialog anywhere on the screen,
// which takes a known, specific type that can address the cursor.
#include "terminal_type.hpp"

#include <curses.h>
#include <term.h>

DialogTerminal JudgeTerminalType(const char* name, int fd) {
  int status = 0;
  if (setupterm(name, fd, &status) != OK) {
    // Found, but a printing terminal; otherwise not found, too generic, or no database at all.
    return status == 1 ? DialogTerminal::TypeCannotDraw : DialogTerminal::TypeUnknown;
  }
  const char* const moveCursor = tigetstr("cup");
  const bool canDraw = moveCursor != nullptr && moveCursor != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  return canDraw ? DialogTerminal::Usable : DialogTerminal::TypeCannotDraw;
}
