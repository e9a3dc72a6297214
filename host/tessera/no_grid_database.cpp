// Grid databases in builds without SQLite (the Windows builds, for which the distribution has
// no SQLite library): a grid only shows its rows.
#include <stdexcept>

#include "grid_database.hpp"

namespace {

[[noreturn]] void NoGridDatabases(const std::string& path) {
  throw std::runtime_error("the grid database " + path + " cannot be used: this build keeps no grid databases");
}

}  // namespace

std::unique_ptr<GridDatabase> OpenGridDatabase(const std::string& path) { NoGridDatabases(path); }

GridContents ReadGridContents(const std::string& path) { NoGridDatabases(path); }

std::optional<RemovedImport> RemoveGridImport(const std::string& path, std::int64_t) { NoGridDatabases(path); }

bool GridDatabasesAvailable() { return false; }
