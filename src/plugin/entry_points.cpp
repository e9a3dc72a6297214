// The plug-in's two exports, under their plain names: the import entry and the help file name.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "import_driver.hpp"

// C linkage and the default calling convention (cdecl) keep the names plain, with no
// decoration, in the DLL's export table as in the shared object's symbol table.
#if defined(_WIN32)
#define PLUGIN_EXPORT extern "C" __declspec(dllexport)
#else
#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {
constexpr char kHelpFileName[] = "leica_rx1250xc.html";
}

// The host's own words (the first, sixth and seventh) and the text are not read.
PLUGIN_EXPORT void InsertRecsFromGps(std::uint32_t, const char* moduleName, unsigned long hCurCdp,
                                     ImportView* view, TBDEGrid& grid, std::uint32_t, std::uint32_t,
                                     std::ifstream& input, std::string /*text*/, bool preview) {
  RunImport(moduleName, hCurCdp, view, grid, input, preview);
}

// Copies the help file's name and its terminator into `buffer`, which must hold them.
PLUGIN_EXPORT char* GetHelpFileName(char* buffer) {
  std::memcpy(buffer, kHelpFileName, sizeof kHelpFileName);
  return buffer;
}
