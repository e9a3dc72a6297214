// The plug-in's two exports, under their plain names: the import entry and the help file name,
// defined with C linkage as the host interface declares them, where any difference fails to compile.
#include "plugin_entry_points.hpp"

#include <cstring>

#include "import_driver.hpp"

namespace {
constexpr char kHelpFileName[] = "leica_rx1250xc.html";
}

extern "C" void InsertRecsFromGps(std::uint32_t, const char* moduleName, unsigned long hCurCdp, ImportView* view,
                                  TBDEGrid& grid, std::uint32_t, std::uint32_t, std::ifstream& input,
                                  std::string /*text*/, bool preview) {
  RunImport(moduleName, hCurCdp, view, grid, input, preview);
}

extern "C" char* GetHelpFileName(char* buffer) {
  std::memcpy(buffer, kHelpFileName, sizeof kHelpFileName);
  return buffer;
}
