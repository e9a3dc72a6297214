// gpsimport: the reference host of the GPS import plug-in. Imports a controller export into a
// grid, answering the plug-in's dialog from the command line, or checks the export first.
#include <string>
#include <variant>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <new>
#else
#include <csignal>
#endif

#include "app/command_line.hpp"
#include "app/interruption.hpp"

using namespace gpsimport::app;

namespace {

#if defined(_WIN32)
// The arguments as the program's texts hold them, in UTF-8: read from the system's UTF-16
// command line, since main's are in the ANSI code page, which lacks most characters.
std::vector<std::string> Arguments(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) throw std::bad_alloc();  // its only failure
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) {
    const int length = static_cast<int>(std::wcslen(wide[i]));
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], length, nullptr, 0, nullptr, nullptr);
    std::string& text = arguments.emplace_back(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide[i], length, text.data(), size, nullptr, nullptr);
  }
  LocalFree(wide);
  return arguments;
}
#else
// The arguments as the program's texts hold them: their bytes.
std::vector<std::string> Arguments(int argc, char** argv) { return {argv, argv + argc}; }
#endif

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
  // What is printed goes out byte for byte as on every platform, with no carriage returns added.
  _setmode(_fileno(stdout), _O_BINARY);
#else
  // A reader that closes the pipe early (`| head`) makes a write fail, which is told and given
  // its exit status, rather than killing the program after the rows were stored.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  const auto command = ReadCommandLine(Arguments(argc, argv));
  if (const auto* import = std::get_if<ImportOptions>(&command)) {
    // First of all: opening a FIFO waits for its writer. A signal held while the rows were
    // committed ends the program once the outcome is told.
    Interruption interruption;
    return static_cast<int>(Conclude(RunImportCommand(*import, interruption)));
  }
  if (const auto* check = std::get_if<CheckOptions>(&command)) {
    return static_cast<int>(Conclude(RunCheckCommand(check->exportFile, check->format, check->limits)));
  }
  if (const auto* grid = std::get_if<GridOptions>(&command)) return static_cast<int>(Conclude(RunGridCommand(*grid)));
  return static_cast<int>(Conclude(std::get<Outcome>(command)));
}
