// The batch answer: the list entry that is the station's, by the plug-in's comparison of names
// or else by the text it shows, and the radio button of the chosen reference.
#include "dialog/batch_answer.hpp"

#include <algorithm>

#include "import_dlg_ids.h"
#include "lstrcmp.hpp"
#include "shown_text.hpp"

namespace gpsimport::dialog {

namespace {

std::optional<int> FirstWhere(const PackedStrings& names, auto matches) {
  const auto found = std::find_if(names.begin(), names.end(), matches);
  if (found == names.end()) return std::nullopt;
  return static_cast<int>(found.Index());
}

}  // namespace

std::optional<int> BatchAnswer::Choose(const PackedStrings& names) {
  asked = true;
  if (cancel) return std::nullopt;
  // The plug-in looks the selected entry up by lstrcmpA: an entry equal to the station by it is
  // the point the user named, whatever texts look alike.
  if (auto chosen = FirstWhere(names, [this](std::string_view name) {
        // An entry's zero byte follows it.
        return lstrcmpA(name.data(), station.c_str()) == 0;
      })) {
    return chosen;
  }
  if (auto chosen = FirstWhere(names, [this](std::string_view name) { return ShownText(name) == station; })) {
    return chosen;
  }
  stationMissing = true;
  nameCount = static_cast<int>(names.Count());
  for (std::size_t i = 0; i < names.Count() && i < kNamesShown; ++i) firstNames.emplace_back(names[i]);
  return std::nullopt;
}

int BatchAnswer::ReferenceButton() const { return phaseCentre ? IDC_PHASE_CENTRE : IDC_GROUND_POINT; }

}  // namespace gpsimport::dialog
