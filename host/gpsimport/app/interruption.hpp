// How an import ends on SIGINT, SIGTERM and SIGHUP: one sentence on stderr saying what was and was
// not stored, the terminal given back, the grid whole, and the program ended by that same signal.
#pragma once

#include <list>
#include <string>

namespace gpsimport::app {

// What a signal that ends the program says before the grid took any row.
inline constexpr const char* kInterruptedBeforeStoring = "interrupted: nothing imported";

// While it lives, each of the three signals writes the sentence last given and then ends the
// program by the signal's own default action, so that its parent (a shell, a script) sees what
// ended it; a signal that was ignored when it was made stays ignored. A dialog open on the
// terminal gives the terminal back first. The handler does no more than write(2) a sentence
// prepared beforehand.
class Interruption {
public:
  Interruption();
  // Lets a signal held until now through, then puts back what each signal did before.
  ~Interruption();
  Interruption(const Interruption&) = delete;
  Interruption& operator=(const Interruption&) = delete;

  // While the grid takes the rows and commits them, the signals wait, so that the import is kept
  // whole or not at all. Only the calling thread takes them (see LeaveSignalsToImport), and it
  // must not wait on a pipe or a person while they are held.
  void Hold();
  // Whether a signal came while they were held.
  bool Pending() const;
  // Lets the signals through again: one that came ends the program now, with the sentence.
  void Release();
  // From now on a signal says `sentence` (a message's text; its line is made here).
  void Retell(const std::string& sentence);

private:
  std::list<std::string> lines_;  // every line given out, kept while a handler may write it
  bool held_ = false;
};

// Keeps the three signals from the calling thread, a helper of the import, so that the import's
// own thread takes them, and its Hold holds them for the whole program.
void LeaveSignalsToImport();

}  // namespace gpsimport::app
