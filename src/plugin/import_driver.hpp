// One import, from the controller's export to the host's grid: set-up, the reading pass, the
// station choice in the settings dialog, one host record per rover, and the clean-up.
#pragma once

#include <cstdint>
#include <istream>

class ImportView;
class TBDEGrid;

// Every line limit but a preview's: no limit.
inline constexpr std::uint32_t kNoLineLimit = 0xFFFFFFFF;

// Runs one import of `input` into `grid`. `moduleName` is the file name of the plug-in's own
// module, whose resources hold the dialog; `hCurCdp` goes unchanged to the host library. A
// preview import reads at most `view`'s PreviewRows lines and hands `preview` to the host
// with each record. Reports nothing and catches nothing.
void RunImport(const char* moduleName, unsigned long hCurCdp, ImportView* view, TBDEGrid& grid,
               std::istream& input, bool preview);
