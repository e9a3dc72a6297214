// A grid database that is also an OGC GeoPackage: the tables that make an SQLite file one, and
// the layers of points and baselines that each import's rows add beside grid_rows.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "host_grid.hpp"
#include "sqlite_support.hpp"

// Whether the grid at `path` is kept as a GeoPackage: its name ends in ".gpkg", in any case.
bool IsGeoPackagePath(const std::string& path);

// Why the existing database cannot be kept as a GeoPackage grid, or empty when it can: it must
// be a GeoPackage (or hold no table yet), able to name a 3-D CRS, with layers of the columns
// this grid writes where it has them already.
std::string GeoPackageProblem(sqlite3* database);

// Removes the features of the rows of import `importId`, within the open transaction, and marks
// the layers changed; adds how many to `removed`. Why the database refused it, or empty.
std::string RemoveFeatures(sqlite3* database, sqlite3_int64 importId, std::int64_t& removed);

// The layers `points` (the station and every rover, PointZ) and `baselines` (LineStringZ) in
// WGS84 longitude, latitude and ellipsoidal height, within the import's open transaction.
class GeoPackageLayers {
public:
  // Makes the database a GeoPackage with both layers where it is not one yet and prepares the
  // insertions; why it cannot, or empty.
  std::string Open(sqlite3* database);
  // Starts the features of a new import: its first row brings its station.
  void BeginImport();
  // The features of `record`, stored as grid row `gridRowId`; why the database refused them,
  // or empty.
  std::string Add(const ImpGpsData& record, sqlite3_int64 gridRowId);

private:
  sqlite3* database_ = nullptr;
  Statement insertPoint_;
  Statement insertBaseline_;
  std::string stationName_;  // as shown: the import's first row alone names the station
  bool stationStored_ = false;
};
