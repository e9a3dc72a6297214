// Loading the plug-in on Windows: LoadLibraryW of its DLL, and the look-up of its two exports in
// the DLL's export table; it is found beside the program's own file.
#include "app/plugin_library.hpp"

#include <windows.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "io/file_path.hpp"

namespace gpsimport::app {

namespace {
constexpr char kPluginFileName[] = "leica_rx1250xc.dll";

HMODULE Module(void* handle) { return static_cast<HMODULE>(handle); }

// The export `name` as the function type the host calls it by; none when the DLL lacks it. The
// system hands every export out as one generic function type.
template <class Function>
Function Export(void* handle, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(Module(handle), name)));
}

// `text` in the system's ANSI code page; none when a character of it has no place there. A code
// page of UTF-8 holds every character, and the system then tells of no lost one.
std::optional<std::string> AnsiText(const std::wstring& text) {
  const bool utf8 = GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL lost = FALSE;
  const int size = WideCharToMultiByte(CP_ACP, flags, text.c_str(), -1, nullptr, 0, nullptr, utf8 ? nullptr : &lost);
  if (size == 0 || lost) return std::nullopt;
  std::string ansi(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, flags, text.c_str(), -1, ansi.data(), size, nullptr, nullptr);
  ansi.pop_back();  // the terminator
  return ansi;
}

// The name by which the plug-in's framework loads the plug-in's file again (LoadLibraryA): the
// path in the ANSI code page, or else its short form, whose names the system makes of ASCII.
std::optional<std::string> ModuleName(const std::filesystem::path& file) {
  if (auto name = AnsiText(file.native())) return name;
  std::wstring shortPath(GetShortPathNameW(file.c_str(), nullptr, 0), L'\0');
  const DWORD length = GetShortPathNameW(file.c_str(), shortPath.data(), static_cast<DWORD>(shortPath.size()));
  if (length == 0 || length >= shortPath.size()) return std::nullopt;
  shortPath.resize(length);
  return AnsiText(shortPath);
}
}  // namespace

PluginLibrary::PluginLibrary(const std::string& path) {
  const std::filesystem::path file = std::filesystem::absolute(io::FilePath(path));
  const std::string shown = io::PathText(file);
  handle_ = LoadLibraryW(file.c_str());
  if (handle_ == nullptr) {
    const int error = static_cast<int>(GetLastError());
    throw std::runtime_error("cannot load the plug-in " + shown + ": " + std::system_category().message(error));
  }
  const auto refuse = [this](const std::string& why) {
    FreeLibrary(Module(handle_));
    throw std::runtime_error(why);
  };
  insert_ = Export<InsertRecsFromGpsFn>(handle_, kInsertRecsFromGpsExport);
  help_ = Export<GetHelpFileNameFn>(handle_, kGetHelpFileNameExport);
  if (insert_ == nullptr || help_ == nullptr) {
    refuse(shown + " is not a GPS import plug-in: it lacks " + kInsertRecsFromGpsExport + " or " +
           kGetHelpFileNameExport);
  }
  const std::optional<std::string> moduleName = ModuleName(file);
  if (!moduleName) {
    refuse("the plug-in cannot open its own file " + shown + ", whose path holds characters that the system's "
           "code page lacks: put it in a folder whose path has none");
  }
  path_ = *moduleName;
}

PluginLibrary::~PluginLibrary() { FreeLibrary(Module(handle_)); }

std::string PluginLibrary::DefaultPath() {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return kPluginFileName;
  return io::PathText(std::filesystem::path(self).parent_path() / kPluginFileName);
}

}  // namespace gpsimport::app
