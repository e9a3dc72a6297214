// PROJ's data on Windows: the database and the geoid installed in a folder beside the program,
// found from the program's own location, so that nobody has to set anything.
#include "survey/proj_data.hpp"

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "io/file_path.hpp"

namespace gpsimport::survey {

namespace {

// The full path of the running program; empty when the system does not tell it.
std::filesystem::path ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A path that filled the buffer may have been cut short.
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

}  // namespace

void FindProjData(PJ_CONTEXT* context) {
  // A user's own setting wins: PROJ reads PROJ_DATA, or the older PROJ_LIB, itself.
  if (_wgetenv(L"PROJ_DATA") != nullptr || _wgetenv(L"PROJ_LIB") != nullptr) return;
  const std::filesystem::path program = ProgramPath();
  if (program.empty()) return;  // PROJ looks where it would without us
  // PROJ takes paths in UTF-8 on Windows, which reach every folder's name.
  const std::string folder =
      io::PathText((program.parent_path() / io::FilePath(GPSIMPORT_PROJ_DATA)).make_preferred());
  const char* const paths[] = {folder.c_str()};
  proj_context_set_search_paths(context, 1, paths);
}

}  // namespace gpsimport::survey
