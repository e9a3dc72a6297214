// Answers the import settings dialog from the command line, as a user would with the mouse:
// picks the station in the list, checks one of the two radio buttons and presses OK, or
// presses Annulla.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "packed_strings.hpp"

namespace gpsimport::dialog {

struct BatchAnswer {
  std::string station;        // the name to select, as typed: UTF-8 text or a name's own bytes
  bool phaseCentre = false;   // "centro di fase" in place of "punto a terra"
  bool cancel = false;        // press Annulla whatever else is asked

  // Set once the dialog was given the answer: a batch import whose dialog never came up ends
  // without one.
  bool asked = false;
  // Set when the station was not in the list, and the dialog cancelled: how many names the
  // list offered, and the first few of them, their bytes as the list holds them.
  bool stationMissing = false;
  int nameCount = 0;
  std::vector<std::string> firstNames;
  static constexpr std::size_t kNamesShown = 10;
  // Set when the dialog was still open with nothing of the answer left to take effect, or had
  // come up without being answered, and was closed: it would have waited for a person.
  bool answerMissed = false;

  // The entry of `names`, the list as the dialog offers it, to select before OK: the first one
  // equal to the station's name as the plug-in compares names, or else, when none is, the first
  // whose shown text is the station's name, so that a name written in Latin-1 is found by the
  // text a person sees and types. None when the dialog is to be cancelled: when `cancel` is
  // set, or when no entry is the station's, which is then noted.
  std::optional<int> Choose(const PackedStrings& names);
  // The control id of the radio button to check before OK.
  int ReferenceButton() const;
};

}  // namespace gpsimport::dialog
