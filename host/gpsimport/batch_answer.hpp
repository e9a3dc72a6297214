// Answers the import settings dialog from the command line, as a user would with the mouse:
// picks the station in the list, checks one of the two radio buttons and presses OK, or
// presses Annulla.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class TDialog;

struct BatchAnswer {
  std::string station;        // the name to select
  bool phaseCentre = false;   // "centro di fase" in place of "punto a terra"
  bool cancel = false;        // press Annulla whatever else is asked

  // Set when the station was not in the list, and the dialog cancelled: how many names the
  // list offered, and the first few of them.
  bool stationMissing = false;
  int nameCount = 0;
  std::vector<std::string> firstNames;
  static constexpr std::size_t kNamesShown = 10;

  // Drives `dialog` to its end.
  void Answer(TDialog& dialog);
};
