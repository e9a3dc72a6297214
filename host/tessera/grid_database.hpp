// The database in which a grid keeps its rows, as the host library uses it: one transaction per
// import, opened by its first row. Builds without a database library offer none.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "host_grid.hpp"

class GridDatabase {
public:
  virtual ~GridDatabase() = default;

  // Adds `record` to the open import's transaction, opening it with the import's first row;
  // false when the database refused this row or an earlier one of the import, which then
  // keeps the rest out.
  virtual bool StoreRow(const ImpGpsData& record) = 0;
  // Adds `records` in turn, as StoreRow each; false when the database refused one of them or an
  // earlier row, which may then be any of them.
  virtual bool StoreRows(std::span<const ImpGpsData> records) {
    for (const ImpGpsData& record : records) {
      if (!StoreRow(record)) return false;
    }
    return true;
  }
  // The import kept whose export had the content `sha256`, if any.
  virtual std::optional<GridImport> Holding(const std::string& sha256) = 0;
  // Makes the import's rows permanent, recorded as an import of `read`. Throws
  // std::runtime_error, with the rows left out, when the database refused them.
  virtual void Commit(const ExportRead& read) = 0;
  // Drops the import's rows.
  virtual void Rollback() = 0;
};

// The grid database at `path`; a missing one is created by the first row stored, and removed
// again when that import is dropped. Throws std::runtime_error when an existing file cannot be
// opened or holds no grid, when a missing one could not be created, and always in a build
// without a database library.
std::unique_ptr<GridDatabase> OpenGridDatabase(const std::string& path);

// `database`, its rows stored on a thread of its own: StoreRow takes a row and returns at once,
// false only once a refusal of an earlier row is known; Holding, Commit and Rollback wait until
// the rows taken are stored, and Commit throws, the import rolled back, when one was refused.
std::unique_ptr<GridDatabase> StoredInBackground(std::unique_ptr<GridDatabase> database);
