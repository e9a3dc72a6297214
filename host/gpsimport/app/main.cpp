// gpsimport: the reference host of the GPS import plug-in. Imports a controller export into a
// grid, answering the plug-in's dialog from the command line, or checks the export first.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <iostream>
#include <map>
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

#include "app/check_command.hpp"
#include "dialog/dialog_host.hpp"
#include "app/import_command.hpp"
#include "host_grid.hpp"

namespace {

// A count written in decimal digits alone: no sign, blank, base prefix or exponent, which a
// general number reading would take ("010" as eight, "0x10" as sixteen).
bool DecimalCount(const std::string& text, std::uint32_t& n) {
  const char* end = text.data() + text.size();
  if (text.empty() || !std::all_of(text.data(), end, [](char c) { return c >= '0' && c <= '9'; })) return false;
  const auto [stop, error] = std::from_chars(text.data(), end, n);
  return error == std::errc() && stop == end;
}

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

#if defined(_WIN32)
constexpr const char* kInterruptions = "";  // the console ends the program on Ctrl-C
#else
constexpr const char* kInterruptions = "\nSIGINT, SIGTERM and SIGHUP say on stderr whether the rows were stored, "
                                       "then end the program by the same signal (status 128 + its number in a shell).";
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
  CLI::App app{"gpsimport " GPSIMPORT_VERSION " imports the ASCII export of a GNSS field controller through the "
               "leica_rx1250xc plug-in: one row per rover, with its baseline from the chosen reference station."};
  app.footer("Run `gpsimport import --help` or `gpsimport check --help` for each command's options.");
  app.set_version_flag("--version", "gpsimport " GPSIMPORT_VERSION);
  app.require_subcommand(1);
  // An argument starting with "/" is a path on every platform, never an option in Windows' style.
  app.allow_windows_style_options(false);

  ImportOptions options;
  std::string reference = "ground";
  std::string format = "table";
  std::string previewRows;
  CLI::App* import = app.add_subcommand("import", "Import an export file into the grid");
  import->add_option("EXPORT_FILE", options.exportFile, "The controller's ASCII export; - for the standard input")->required()->type_name("FILE");
  std::string stationName;
  auto* station = import->add_option("--station", stationName,
                                     "Answer the dialog: choose this point as the reference station")
                      ->type_name("NAME");
  import->add_option("--reference", reference, "End of the baselines on the rovers: ground (\"punto a terra\") or "
                                               "phase (\"centro di fase\")")
      ->check(CLI::IsMember({"ground", "phase"}))
      ->capture_default_str();
  import->add_flag("--cancel", options.cancel, "Answer the dialog with Annulla: nothing is imported");
  auto* preview = import->add_option("--preview", previewRows, "Preview import: read at most N lines, store nothing")
                      ->type_name("N")
                      ->check(CLI::Validator(
                          [](std::string& text) {
                            std::uint32_t n;
                            return DecimalCount(text, n) ? std::string() : "N is a count of lines in decimal digits, "
                                                                           "at most 4294967295: " + text;
                          },
                          "N"));
  if (GridDatabasesAvailable()) {
    import->add_option("--grid", options.gridPath, "SQLite database that keeps the rows (created when missing); "
                                                   "without it the rows are only printed")
        ->type_name("PATH");
  }
  // The rows as they arrive, or the survey they make as one document.
  static const std::map<std::string, std::variant<RowFormat, SurveyFormat>> kFormats = {
    {"table", RowFormat::Table}, {"csv", RowFormat::Csv}, {"json", RowFormat::Json}, {"geojson", SurveyFormat::GeoJson},
#if defined(GPSIMPORT_XML)
    {"kml", SurveyFormat::Kml}, {"gpx", SurveyFormat::Gpx},
  };
  constexpr const char* kDocumentFormats = "geojson, kml or gpx";
#else
  };
  constexpr const char* kDocumentFormats = "geojson";
#endif
  import->add_option("--format", format,
                     std::string("How the rows are printed: table, csv or json; or the survey as one document: ") +
                         kDocumentFormats)
      ->check(CLI::IsMember(kFormats))
      ->capture_default_str();
  import->add_option("--plugin", options.pluginPath, "The plug-in to load (default: the one beside gpsimport)")
      ->type_name("PATH");
  // Both are written through libxml2, which Windows builds lack.
#if defined(GPSIMPORT_XML)
  constexpr bool kDocuments = true;
#else
  constexpr bool kDocuments = false;
#endif
  if (kDocuments) {
    import->add_option("--plot", options.plotPath, "Also write a plan of the station, the rovers and their baselines "
                                                   "(SVG)")
        ->type_name("FILE.svg");
    import->add_option("--report", options.reportPath, "Also write a report of the import for the job's file: the "
                                                       "export, the station, the check's findings, the plan and the "
                                                       "baselines (one HTML file)")
        ->type_name("FILE.html");
  }
  import->footer(std::string("Without --station or --cancel the import dialog opens ") + kWhereTheDialogOpens + ".\n" +
                 (GridDatabasesAvailable() ? "" : "This build keeps no grid databases (no --grid): it has no SQLite.\n") +
                 (kDocuments ? "" : "This build writes no KML, GPX, plans or reports (no --format kml or gpx, no "
                                    "--plot, --report): it has no libxml2.\n") +
                 "Exit status: 0 imported (even with no row), 1 nothing imported (cancelled), 2 error, 3 rows "
                 "stored in the grid but not all printed, or a plan or report not written." + kInterruptions);

  std::string checkFile;
  std::string checkFormat = "table";
  CLI::App* check = app.add_subcommand("check", "Check an export file line by line, as the plug-in reads it");
  check->add_option("EXPORT_FILE", checkFile, "The controller's ASCII export; - for the standard input")->required()->type_name("FILE");
  check->add_option("--format", checkFormat, "How the findings are printed: table or json")
      ->check(CLI::IsMember({"table", "json"}))
      ->capture_default_str();
  check->footer("Tells what an import would pass over, cut, misread or drop, and ends with a summary line.\n"
                "Exit status: 0 no warning, 1 warnings, 2 error.");

  const std::vector<std::string> arguments = Arguments(argc, argv);
  std::vector<const char*> argumentTexts;
  for (const std::string& argument : arguments) argumentTexts.push_back(argument.c_str());
  try {
    app.parse(static_cast<int>(argumentTexts.size()), argumentTexts.data());
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : kImportError;
  }

  if (check->parsed()) {
    return RunCheckCommand(checkFile, checkFormat == "json" ? CheckFormat::Json : CheckFormat::Table);
  }
  // An empty name names no file: refused, rather than taken for the option not given.
  for (const char* fileOption : {"--grid", "--plot", "--report"}) {
    const CLI::Option* given = import->get_option_no_throw(fileOption);
    if (given && *given && given->as<std::string>().empty()) {
      std::cerr << "gpsimport: " << fileOption << " names no file: its name is empty\n";
      return kImportError;
    }
  }
  if (*station) options.station = stationName;
  if (*preview) DecimalCount(previewRows, options.previewRows.emplace());
  options.phaseCentre = reference == "phase";
  options.format = kFormats.at(format);
  return RunImportCommand(options);
}
