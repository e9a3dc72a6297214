// The batch answer: the list entry that is the station's, by the plug-in's comparison of names
// or else by the text it shows, and the radio button of the chosen reference.
#include "dialog/batch_answer.hpp"

#include <algorithm>

#include "import_dlg_ids.h"
#include "lstrcmp.hpp"
#include "shown_text.hpp"

namespace gpsimport::dialog {

namespace {

std::optional<int> FirstWhere(const std::vector<std::string>& names, auto matches) {
  const auto found = std::find_if(names.begin(), names.end(), matches);
  if (found == names.end()) return std::nullopt;
  return static_cast<int>(found - names.begin());
}

}  // namespace

std::optional<int> BatchAnswer::Choose(const std::vector<std::string>& names) {
  asked = true;
  if (cancel) return std::nullopt;
  // The plug-in looks the selected entry up by lstrcmpA: an entry equal to the station by it is
  // the point the user named, whatever texts look alike.
  if (auto chosen = FirstWhere(names, [this](const std::string& name) {
        return lstrcmpA(name.c_str(), station.c_str()) == 0;
      })) {
    return chosen;
  }
  if (auto chosen = FirstWhere(names, [this](const std::string& name) { return ShownText(name) == station; })) {
    return chosen;
  }
  stationMissing = true;
  nameCount = static_cast<int>(names.size());
  for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i) firstNames.push_back(names[i]);
  return std::nullopt;
}

int BatchAnswer::ReferenceButton() const { return phaseCentre ? IDC_PHASE_CENTRE : IDC_GROUND_POINT; }

}  // namespace gpsimport::dialog
