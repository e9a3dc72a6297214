// Loading the plug-in on Windows: LoadLibraryA of its DLL, and the look-up of its two exports in
// the DLL's export table; it is found beside the program's own file.
#include "plugin_library.hpp"

#include <windows.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace {
constexpr char kPluginFileName[] = "leica_rx1250xc.dll";

HMODULE Module(void* handle) { return static_cast<HMODULE>(handle); }

// The export `name` as the function type the host calls it by; none when the DLL lacks it. The
// system hands every export out as one generic function type.
template <class Function>
Function Export(void* handle, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(Module(handle), name)));
}
}  // namespace

PluginLibrary::PluginLibrary(const std::string& path) : path_(std::filesystem::absolute(path).string()) {
  handle_ = LoadLibraryA(path_.c_str());
  if (handle_ == nullptr) {
    const int error = static_cast<int>(GetLastError());
    throw std::runtime_error("cannot load the plug-in " + path_ + ": " + std::system_category().message(error));
  }
  insert_ = Export<InsertRecsFromGpsFn>(handle_, kInsertRecsFromGpsExport);
  help_ = Export<GetHelpFileNameFn>(handle_, kGetHelpFileNameExport);
  if (insert_ == nullptr || help_ == nullptr) {
    FreeLibrary(Module(handle_));
    throw std::runtime_error(path_ + " is not a GPS import plug-in: it lacks " + kInsertRecsFromGpsExport + " or " +
                             kGetHelpFileNameExport);
  }
}

PluginLibrary::~PluginLibrary() { FreeLibrary(Module(handle_)); }

std::string PluginLibrary::DefaultPath() {
  char self[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
  if (length == 0 || length == sizeof self) return kPluginFileName;
  return (std::filesystem::path(self).parent_path() / kPluginFileName).string();
}
