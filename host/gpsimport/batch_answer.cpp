// The batch answer: the first list entry equal to the station's name, compared as the plug-in
// compares names, and the radio button of the chosen reference.
#include "batch_answer.hpp"

#include "import_dlg_ids.h"
#include "lstrcmp.hpp"

std::optional<int> BatchAnswer::Choose(const std::vector<std::string>& names) {
  if (cancel) return std::nullopt;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (lstrcmpA(names[i].c_str(), station.c_str()) == 0) return static_cast<int>(i);
    if (firstNames.size() < kNamesShown) firstNames.push_back(names[i]);
  }
  stationMissing = true;
  nameCount = static_cast<int>(names.size());
  return std::nullopt;
}

int BatchAnswer::ReferenceButton() const { return phaseCentre ? IDC_PHASE_CENTRE : IDC_GROUND_POINT; }
