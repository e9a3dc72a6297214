// The import plug-in's two exported entry points, declared once for every side: the plug-in
// defines them, hosts find them by name in the loaded library and call them through these types.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "import_view.hpp"
#include "tessera.hpp"

// Only the plug-in's own build exports them. Everyone else finds them at run time in the loaded
// library and never links against them: to them these are plain declarations.
#if defined(PLUGIN_BUILDING)
#if defined(_WIN32)
#define PLUGIN_API __declspec(dllexport)
#else
#define PLUGIN_API __attribute__((visibility("default")))
#endif
#else
#define PLUGIN_API
#endif

// C linkage and the default calling convention (cdecl) keep the names plain, with no decoration,
// in a DLL's export table as in a shared object's symbol table. A definition with C linkage that
// differs from these declarations does not compile, as two C functions cannot share a name.
//
// Exceptions cross the boundary, by design. The plug-in reports nothing and catches nothing, and
// its own code releases everything it holds on the way out, so whatever is thrown under the entry
// reaches the host that called it and leaves the next import unharmed: std::invalid_argument from
// ImpGpsRec for a record whose texts do not end within their widths, whatever the grid's row
// observer throws (it is the host's own code), std::ios_base::failure from a stream whose host
// asked it to throw, std::bad_alloc. The host catches them. That holds because host, plug-in,
// framework and host library are built by one compiler and share one C++ runtime, so that the
// exception's type information and the unwinder are the same on both sides: the shared
// libstdc++.so.6 and libgcc_s.so.1 on Linux; on Windows the MinGW runtime DLLs (libstdc++-6.dll
// and libgcc_s_dw2-1.dll, libgcc_s_seh-1.dll for 64 bits) that every module imports and that
// cmake/mingw_runtime.cmake carries beside the programs. Where a host cannot promise that, a
// plug-in would have to stop every exception at the entry.
extern "C" {

// Imports the controller's export `input` into `grid`: reads it and opens the plug-in's dialog;
// once the user has chosen the station with OK, hands `grid` one record per other point through
// ImpGpsRec, then calls AfterImport1 and AfterImport2 of `view` (which may be null).
// `moduleName` is the file name the plug-in was loaded from, whose resources hold the dialog;
// `hCurCdp` goes unchanged to SetHCurCdp. A `preview` import reads at most `view`'s PreviewRows
// lines and stores nothing. The host's own words (the first, sixth and seventh) and `text` are
// not read.
PLUGIN_API void InsertRecsFromGps(std::uint32_t, const char* moduleName, unsigned long hCurCdp, ImportView* view,
                                  TBDEGrid& grid, std::uint32_t, std::uint32_t, std::ifstream& input,
                                  std::string text, bool preview);

// Copies the file name of the plug-in's help document, which lies beside the plug-in, and its
// terminator into `buffer`, which must hold them; returns `buffer`.
PLUGIN_API char* GetHelpFileName(char* buffer);

}  // extern "C"

using InsertRecsFromGpsFn = decltype(&InsertRecsFromGps);
using GetHelpFileNameFn = decltype(&GetHelpFileName);

// The names the two entries are exported under, for dlsym and GetProcAddress.
inline constexpr char kInsertRecsFromGpsExport[] = "InsertRecsFromGps";
inline constexpr char kGetHelpFileNameExport[] = "GetHelpFileName";
