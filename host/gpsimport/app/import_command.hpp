// `gpsimport import`: one import of a controller export through the plug-in, into the grid.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/registry.hpp"

// A file that an output is written to once the import is over.
struct OutputFile {
  const gpsimport::formats::OutputKind* kind;
  std::string path;
};

struct ImportOptions {
  std::string exportFile;
  std::optional<std::string> station;  // answer the dialog with this station
  bool phaseCentre = false;            // "centro di fase" rather than "punto a terra"
  bool cancel = false;                 // answer the dialog with Annulla
  std::optional<std::uint32_t> previewRows;
  std::string gridPath;                // SQLite database; none when empty
  // What is printed: the rows as they arrive, or the survey they make as one document.
  const gpsimport::formats::OutputKind* format = gpsimport::formats::FindOutput("table");
  std::string pluginPath;              // empty: the plug-in beside the program
  std::vector<OutputFile> files;       // the plan, the report: each written to its file
};

// Exit statuses of an import.
inline constexpr int kImportDone = 0;      // the import completed, even with no row
inline constexpr int kNothingImported = 1; // cancelled, or no record bore the chosen name
inline constexpr int kImportError = 2;     // usage, input, plug-in or grid error
inline constexpr int kStoredNotPrinted = 3; // the rows are in the grid, but could not all be printed, or a
                                            // plan or report not written

// Runs the import; errors go to stderr in one sentence each. Gives the exit status.
int RunImportCommand(const ImportOptions& options);
