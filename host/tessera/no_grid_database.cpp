// Grid databases in builds without SQLite (the Windows builds, for which the distribution has
// no SQLite library): a grid only shows its rows.
#include "grid_database.hpp"

#include <stdexcept>

std::unique_ptr<GridDatabase> OpenGridDatabase(const std::string& path) {
  throw std::runtime_error("the grid database " + path + " cannot be used: this build keeps no grid databases");
}

bool GridDatabasesAvailable() { return false; }
