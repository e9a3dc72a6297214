// `gpsimport grid`: the imports a grid database keeps, listed for a person, and one of them
// taken out again, its rows and their features with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/outcome.hpp"

namespace gpsimport::app {

struct GridOptions {
  std::string gridPath;
  std::optional<std::uint32_t> remove;  // the id of the import to take out
};

// Lists the grid's imports on stdout, or removes the one asked for and tells what it removed.
Outcome RunGridCommand(const GridOptions& options);

}  // namespace gpsimport::app
