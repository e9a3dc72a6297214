// The batch answer: selects the first list entry equal to the station's name.
#include "batch_answer.hpp"

#include <vector>

#include "controls.hpp"
#include "dialog.hpp"
#include "import_dlg_ids.h"
#include "lstrcmp.hpp"

void BatchAnswer::Answer(TDialog& dialog) {
  if (cancel) {
    dialog.EvCommand(IDCANCEL);
    return;
  }
  auto* list = dynamic_cast<TComboBox*>(dialog.ChildWithId(IDC_STATION_NAME));
  auto* radio = dynamic_cast<TCheckBox*>(dialog.ChildWithId(phaseCentre ? IDC_PHASE_CENTRE : IDC_GROUND_POINT));
  if (list == nullptr || radio == nullptr) {
    dialog.EvCommand(IDCANCEL);
    return;
  }
  std::vector<char> entry;
  for (int i = 0; i < list->GetCount(); ++i) {
    entry.resize(static_cast<std::size_t>(list->GetStringLen(i)) + 1);
    list->GetString(entry.data(), i);
    if (lstrcmpA(entry.data(), station.c_str()) == 0) {
      list->SetSelIndex(i);
      radio->Click();
      dialog.EvCommand(IDOK);
      return;
    }
    if (firstNames.size() < kNamesShown) firstNames.emplace_back(entry.data());
  }
  stationMissing = true;
  nameCount = list->GetCount();
  dialog.EvCommand(IDCANCEL);
}
