// `gpsimport import`: one import of a controller export through the plug-in, into the grid.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/interruption.hpp"
#include "app/outcome.hpp"
#include "export_check.hpp"
#include "formats/registry.hpp"
#include "survey/coordinates.hpp"

namespace gpsimport::app {

// A file that an output is written to once the import is over.
struct OutputFile {
  const formats::OutputKind* kind;
  std::string path;
};

struct ImportOptions {
  std::string exportFile;
  std::optional<std::string> station;  // answer the dialog with this station
  bool phaseCentre = false;            // "centro di fase" rather than "punto a terra"
  bool cancel = false;                 // answer the dialog with Annulla
  std::optional<std::uint32_t> previewRows;
  std::string gridPath;                // SQLite database; none when empty
  bool again = false;                  // import a content that the grid holds already
  // What is printed: the rows as they arrive, or the survey they make as one document.
  const formats::OutputKind* format = formats::FindOutput("table");
  // Which of its features a document writes, where chosen (OutputKind::choosesFeatures).
  std::optional<formats::Features> features;
  bool wide = false;                   // every column of the table, even where it is wider than the terminal
  std::string pluginPath;              // empty: the plug-in beside the program
  std::vector<OutputFile> files;       // the plan, the report: each written to its file
  drawings::PlanStyle plan;            // how the plan of each is drawn
  survey::CoordinateOptions coordinates;  // the national grid and the geoid the points are taken into
  std::optional<double> maxPdop;       // rovers above it are left out of the grid and every output
  CheckLimits checkLimits;             // for the check beside the import, which its notice counts
  formats::ReportHeading reportHeading;  // with --report: its title and header
};

// Runs the import in its stages: the targets checked before the dialog; the plug-in run with
// its dialog answered and the check beside it; the rows kept or rolled back; the outputs
// written. Prints the rows and documents and tells nothing on stderr: a signal that comes while
// the rows are held for the grid is let through by `interruption` once the outcome is told.
Outcome RunImportCommand(const ImportOptions& options, Interruption& interruption);

}  // namespace gpsimport::app
