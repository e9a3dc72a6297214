// `gpsimport check`: reads a controller export as the plug-in does and tells, line by line,
// what an import would pass over, cut, misread or drop; and the one-line notice of the import.
#pragma once

#include <optional>
#include <string>

#include "export_check.hpp"
#include "app/outcome.hpp"
#include "io/input_file.hpp"

namespace gpsimport::app {

// Names: instead of the findings, the names of the points the import reads, one a line, as a
// terminal shows them: the names --station takes, which the shell's completion offers.
enum class CheckFormat { Table, Json, Names };

// Checks `exportFile` ("-" for the standard input), read once. Prints the findings and the
// summary on stdout, and gives whether it found a warning (titles and empty lines are only
// noted), or why it could not check. Of Names, whatever the findings, that it listed them.
Outcome RunCheckCommand(const std::string& exportFile, CheckFormat format, const CheckLimits& limits);

// For the import: the check's `summary` of `source`, pointing to `gpsimport check`, when it
// found a warning; nothing when it found none.
std::optional<std::string> CheckNotice(const CheckSummary& summary, const io::ExportInput& source);

}  // namespace gpsimport::app
