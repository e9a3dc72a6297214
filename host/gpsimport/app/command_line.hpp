// The command line of gpsimport: its commands, their options and help, read into what a
// command runs with, or into the outcome of a line that asks for no command (help, a usage error).
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "app/check_command.hpp"
#include "app/grid_command.hpp"
#include "app/import_command.hpp"
#include "app/outcome.hpp"

namespace gpsimport::app {

struct CheckOptions {
  std::string exportFile;
  CheckFormat format = CheckFormat::Table;
  CheckLimits limits;
};

// Reads `arguments` (the program's name first). Help and the version are printed here, as asked.
std::variant<ImportOptions, CheckOptions, GridOptions, Outcome> ReadCommandLine(const std::vector<std::string>& arguments);

}  // namespace gpsimport::app
