// A grid database that is also an OGC GeoPackage: the GeoPackage tables, the 3-D CRS of its
// layers, and each row's station, rover and baseline as features in the geometry encoding.
#include "geopackage.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <optional>
#include <span>
#include <vector>

#include "shown_text.hpp"
#include "wgs84.hpp"

namespace {

// "GPKG", which PRAGMA application_id reads as this number.
constexpr std::int32_t kGeoPackageApplicationId = 0x47504B47;
// Version 1.2 of the encoding, the first with the CRS WKT extension that names a 3-D CRS.
constexpr int kGeoPackageVersion = 10200;
// WGS84 longitude, latitude (degrees) and ellipsoidal height (metres): EPSG:4979, under its own
// number as srs_id, which the SQL below writes out where it defines and registers the layers.
constexpr int kSrsId = 4979;
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// The GeoPackage's required tables, its CRSs and the extension that gives them in WKT 2 (the
// older WKT has no 3-D geographic CRS: readers take its "undefined" and read the WKT 2). Rows
// are added by column name, so that a later version's added columns (a CRS's epoch) take them.
constexpr const char* kGeoPackageTablesSql = R"sql(
CREATE TABLE IF NOT EXISTS gpkg_spatial_ref_sys (srs_name TEXT NOT NULL, srs_id INTEGER NOT NULL PRIMARY KEY,
  organization TEXT NOT NULL, organization_coordsys_id INTEGER NOT NULL, definition TEXT NOT NULL,
  description TEXT, definition_12_063 TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS gpkg_contents (table_name TEXT NOT NULL PRIMARY KEY, data_type TEXT NOT NULL,
  identifier TEXT UNIQUE, description TEXT DEFAULT '',
  last_change DATETIME NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),
  min_x DOUBLE, min_y DOUBLE, max_x DOUBLE, max_y DOUBLE, srs_id INTEGER,
  CONSTRAINT fk_gc_r_srs_id FOREIGN KEY (srs_id) REFERENCES gpkg_spatial_ref_sys(srs_id));
CREATE TABLE IF NOT EXISTS gpkg_geometry_columns (table_name TEXT NOT NULL, column_name TEXT NOT NULL,
  geometry_type_name TEXT NOT NULL, srs_id INTEGER NOT NULL, z TINYINT NOT NULL, m TINYINT NOT NULL,
  CONSTRAINT pk_geom_cols PRIMARY KEY (table_name, column_name), CONSTRAINT uk_gc_table_name UNIQUE (table_name),
  CONSTRAINT fk_gc_tn FOREIGN KEY (table_name) REFERENCES gpkg_contents(table_name),
  CONSTRAINT fk_gc_srs FOREIGN KEY (srs_id) REFERENCES gpkg_spatial_ref_sys (srs_id));
CREATE TABLE IF NOT EXISTS gpkg_extensions (table_name TEXT, column_name TEXT, extension_name TEXT NOT NULL,
  definition TEXT NOT NULL, scope TEXT NOT NULL,
  CONSTRAINT ge_tce UNIQUE (table_name, column_name, extension_name));
INSERT OR IGNORE INTO gpkg_spatial_ref_sys (srs_name, srs_id, organization, organization_coordsys_id, definition,
  description, definition_12_063) VALUES
  ('Undefined Cartesian SRS', -1, 'NONE', -1, 'undefined', 'undefined Cartesian coordinate reference system',
   'undefined'),
  ('Undefined geographic SRS', 0, 'NONE', 0, 'undefined', 'undefined geographic coordinate reference system',
   'undefined'),
  ('WGS 84 geodetic', 4326, 'EPSG', 4326,
   'GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563,AUTHORITY["EPSG","7030"]],AUTHORITY["EPSG","6326"]],PRIMEM["Greenwich",0,AUTHORITY["EPSG","8901"]],UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9122"]],AXIS["Latitude",NORTH],AXIS["Longitude",EAST],AUTHORITY["EPSG","4326"]]',
   'longitude/latitude coordinates in decimal degrees on the WGS 84 spheroid',
   'GEODCRS["WGS 84",DATUM["World Geodetic System 1984",ELLIPSOID["WGS 84",6378137,298.257223563,LENGTHUNIT["metre",1]]],PRIMEM["Greenwich",0,ANGLEUNIT["degree",0.0174532925199433]],CS[ellipsoidal,2],AXIS["geodetic latitude (Lat)",north,ORDER[1],ANGLEUNIT["degree",0.0174532925199433]],AXIS["geodetic longitude (Lon)",east,ORDER[2],ANGLEUNIT["degree",0.0174532925199433]],ID["EPSG",4326]]'),
  ('WGS 84 3-D', 4979, 'EPSG', 4979, 'undefined',
   'longitude/latitude in decimal degrees and height in metres on the WGS 84 ellipsoid',
   'GEODCRS["WGS 84",DATUM["World Geodetic System 1984",ELLIPSOID["WGS 84",6378137,298.257223563,LENGTHUNIT["metre",1]]],PRIMEM["Greenwich",0,ANGLEUNIT["degree",0.0174532925199433]],CS[ellipsoidal,3],AXIS["geodetic latitude (Lat)",north,ORDER[1],ANGLEUNIT["degree",0.0174532925199433]],AXIS["geodetic longitude (Lon)",east,ORDER[2],ANGLEUNIT["degree",0.0174532925199433]],AXIS["ellipsoidal height (h)",up,ORDER[3],LENGTHUNIT["metre",1]],ID["EPSG",4979]]');
INSERT OR IGNORE INTO gpkg_extensions (table_name, column_name, extension_name, definition, scope) VALUES ('gpkg_spatial_ref_sys', 'definition_12_063', 'gpkg_crs_wkt',
  'http://www.geopackage.org/spec120/#extension_crs_wkt', 'read-write');
)sql";

// The grid's four tables in gpkg_contents.
constexpr const char* kRegistrationSql = R"sql(
INSERT OR IGNORE INTO gpkg_contents (table_name, data_type, identifier, description, srs_id) VALUES
  ('grid_rows', 'attributes', 'grid_rows', 'every field of every row that an import handed to the grid', NULL),
  ('imports', 'attributes', 'imports', 'every import: its export, the SHA-256 of its content, its time and rows', NULL),
  ('points', 'features', 'points', 'the station at its ground mark and every rover at the end of its baseline', 4979),
  ('baselines', 'features', 'baselines', 'every baseline from the station to a rover', 4979);
INSERT OR IGNORE INTO gpkg_geometry_columns (table_name, column_name, geometry_type_name, srs_id, z, m) VALUES
  ('points', 'geom', 'POINT', 4979, 1, 0),
  ('baselines', 'geom', 'LINESTRING', 4979, 1, 0);
)sql";

// The grid's tables changed by an import or a removal, at this time.
constexpr const char* kChangedSql = "UPDATE gpkg_contents SET last_change = strftime('%Y-%m-%dT%H:%M:%fZ','now') "
                                    "WHERE table_name IN ('grid_rows', 'imports', 'points', 'baselines')";

// The features of one import's rows, which name their grid row.
constexpr const char* kRemoveFeaturesSql[] = {
    "DELETE FROM points WHERE gridRowId IN (SELECT id FROM grid_rows WHERE importId = ?)",
    "DELETE FROM baselines WHERE gridRowId IN (SELECT id FROM grid_rows WHERE importId = ?)",
};

struct LayerColumn {
  const char* name;
  const char* type;
};

// A layer's columns: the feature id first, the geometry second, then its attributes.
struct Layer {
  const char* name;
  std::span<const LayerColumn> columns;
};

constexpr LayerColumn kPointColumns[] = {
    {"fid", "INTEGER"}, {"geom", "POINT"}, {"name", "TEXT"},          {"code", "TEXT"},
    {"role", "TEXT"},   {"mark", "TEXT"},  {"antennaHeight", "REAL"}, {"gridRowId", "INTEGER"},
};
constexpr LayerColumn kBaselineColumns[] = {
    {"fid", "INTEGER"},    {"geom", "LINESTRING"}, {"stationName", "TEXT"},  {"roverName", "TEXT"},
    {"roverCode", "TEXT"}, {"mark", "TEXT"},       {"gridRowId", "INTEGER"},
};
constexpr Layer kPoints{"points", kPointColumns};
constexpr Layer kBaselines{"baselines", kBaselineColumns};
constexpr Layer kLayers[] = {kPoints, kBaselines};

// Where a point lies: the station always at its ground mark, a rover where its baseline ends.
constexpr const char* kGroundMark = "ground mark";
constexpr const char* kPhaseCentre = "phase centre";

std::string CreateLayerSql(const Layer& layer) {
  std::string sql = std::string("CREATE TABLE IF NOT EXISTS ") + layer.name + " (";
  for (const LayerColumn& column : layer.columns) {
    const bool id = &column == &layer.columns.front();
    sql = sql + (id ? "" : ", ") + column.name + ' ' + column.type + (id ? " PRIMARY KEY AUTOINCREMENT NOT NULL" : "");
  }
  return sql + ')';
}

std::string InsertFeatureSql(const Layer& layer) {
  std::string names;
  std::string values;
  for (const LayerColumn& column : layer.columns.subspan(1)) {
    const char* separator = names.empty() ? "" : ", ";
    names = names + separator + column.name;
    values = values + separator + '?';
  }
  return std::string("INSERT INTO ") + layer.name + " (" + names + ") VALUES (" + values + ')';
}

// Why the layer already in the database cannot take features, or empty when it can.
std::string LayerProblem(sqlite3* database, const Layer& layer) {
  std::vector<Declared> declared;
  if (std::string problem = DeclaredColumns(database, layer.name, declared); !problem.empty()) return problem;
  if (declared.empty()) return {};
  const bool matches = std::equal(declared.begin(), declared.end(), layer.columns.begin(), layer.columns.end(),
                                  [](const Declared& d, const LayerColumn& c) { return d.Is(c.name, c.type); });
  return matches ? std::string() : std::string("its ") + layer.name + " table has other columns";
}

// The first column of the first row of `sql`'s answer, or `otherwise` where there is none.
sqlite3_int64 IntegerOf(sqlite3* database, const char* sql, sqlite3_int64 otherwise) {
  const Statement query = Prepare(database, sql);
  return query && sqlite3_step(query.get()) == SQLITE_ROW ? sqlite3_column_int64(query.get(), 0) : otherwise;
}

// Little-endian bytes, which the geometry header's flags and the WKB's first byte declare.
void AppendLittleEndian(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A GeoPackage geometry: its header (no envelope, which readers then compute) and ISO WKB of
// type `wkbType`, in the layers' CRS.
std::string GeometryStart(std::uint32_t wkbType) {
  constexpr char kFlagsLittleEndianNoEnvelope = 0x01;
  constexpr char kWkbLittleEndian = 0x01;
  std::string out{'G', 'P', 0, kFlagsLittleEndianNoEnvelope};
  AppendLittleEndian(out, static_cast<std::uint32_t>(kSrsId), 4);
  out.push_back(kWkbLittleEndian);
  AppendLittleEndian(out, wkbType, 4);
  return out;
}

// ISO WKB types with Z.
constexpr std::uint32_t kWkbPointZ = 1001;
constexpr std::uint32_t kWkbLineStringZ = 1002;

// A point in the layers' CRS: longitude, latitude in degrees, ellipsoidal height in metres.
struct Position {
  double longitude, latitude, height;
};

// None for a point whose geocentric coordinates are not all finite: it has no place to be shown.
std::optional<Position> PositionOf(double x, double y, double z) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return std::nullopt;
  Position p{};
  XyzToGeodetic(x, y, z, p.longitude, p.latitude, p.height);
  return Position{p.longitude * kDegreesPerRadian, p.latitude * kDegreesPerRadian, p.height};
}

void AppendPosition(std::string& out, const Position& p) {
  for (double value : {p.longitude, p.latitude, p.height}) {
    AppendLittleEndian(out, std::bit_cast<std::uint64_t>(value), 8);
  }
}

std::optional<std::string> PointGeometry(const std::optional<Position>& at) {
  if (!at) return std::nullopt;
  std::string out = GeometryStart(kWkbPointZ);
  AppendPosition(out, *at);
  return out;
}

std::optional<std::string> LineGeometry(const std::optional<Position>& from, const std::optional<Position>& to) {
  if (!from || !to) return std::nullopt;
  std::string out = GeometryStart(kWkbLineStringZ);
  AppendLittleEndian(out, 2, 4);
  AppendPosition(out, *from);
  AppendPosition(out, *to);
  return out;
}

// The values of one feature, bound in the order of its layer's columns after the id; a
// geometry that is not known is bound as NULL. Inserted by Insert, which tells why the database
// refused it, or empty.
class FeatureValues {
public:
  FeatureValues(sqlite3* database, sqlite3_stmt* insert) : database_(database), insert_(insert) {}

  FeatureValues& Geometry(const std::optional<std::string>& blob) {
    return Bound(blob ? sqlite3_bind_blob(insert_, ++parameter_, blob->data(), static_cast<int>(blob->size()),
                                          SQLITE_TRANSIENT)
                      : sqlite3_bind_null(insert_, ++parameter_));
  }
  FeatureValues& Text(const std::string& text) {
    return Bound(
        sqlite3_bind_text(insert_, ++parameter_, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
  }
  FeatureValues& Real(double value) { return Bound(sqlite3_bind_double(insert_, ++parameter_, value)); }
  FeatureValues& Integer(sqlite3_int64 value) { return Bound(sqlite3_bind_int64(insert_, ++parameter_, value)); }

  std::string Insert() {
    if (ok_) ok_ = sqlite3_step(insert_) == SQLITE_DONE;
    std::string refusal = ok_ ? std::string() : sqlite3_errmsg(database_);
    // Reset at once: a statement left running would keep COMMIT from ending the transaction.
    sqlite3_reset(insert_);
    return refusal;
  }

private:
  FeatureValues& Bound(int status) {
    ok_ = ok_ && status == SQLITE_OK;
    return *this;
  }

  sqlite3* database_;
  sqlite3_stmt* insert_;
  int parameter_ = 0;
  bool ok_ = true;
};

}  // namespace

bool IsGeoPackagePath(const std::string& path) {
  const std::string extension = PathText(FilePath(path).extension());
  return sqlite3_stricmp(extension.c_str(), ".gpkg") == 0;
}

std::string GeoPackageProblem(sqlite3* database) {
  const sqlite3_int64 applicationId = IntegerOf(database, "PRAGMA application_id", 0);
  if (applicationId != kGeoPackageApplicationId) {
    return IntegerOf(database, "SELECT count(*) FROM sqlite_schema", 1) == 0
               ? std::string()
               : "it is no GeoPackage: its application id is not GPKG";
  }
  std::vector<Declared> srs;
  if (std::string problem = DeclaredColumns(database, "gpkg_spatial_ref_sys", srs); !problem.empty()) return problem;
  const auto isWkt2 = [](const Declared& d) { return d.Is("definition_12_063", "TEXT"); };
  if (!srs.empty() && std::none_of(srs.begin(), srs.end(), isWkt2)) {
    return "its gpkg_spatial_ref_sys has no definition_12_063 column, in which the 3-D CRS of its layers is told";
  }
  if (IntegerOf(database,
                "SELECT count(*) FROM gpkg_spatial_ref_sys WHERE srs_id = 4979 AND NOT "
                "(organization = 'EPSG' COLLATE NOCASE AND organization_coordsys_id = 4979)",
                0) != 0) {
    return "its srs_id 4979 is not EPSG:4979, the CRS of its layers";
  }
  for (const Layer& layer : kLayers) {
    if (std::string problem = LayerProblem(database, layer); !problem.empty()) return problem;
  }
  return {};
}

std::string RemoveFeatures(sqlite3* database, sqlite3_int64 importId, std::int64_t& removed) {
  std::vector<Declared> declared;
  for (const Layer& layer : kLayers) {
    if (std::string problem = DeclaredColumns(database, layer.name, declared); !problem.empty()) return problem;
    if (declared.empty()) return {};  // a grid whose imports made no layer yet
  }
  for (const char* sql : kRemoveFeaturesSql) {
    const Statement remove = Prepare(database, sql);
    if (!remove || sqlite3_bind_int64(remove.get(), 1, importId) != SQLITE_OK ||
        sqlite3_step(remove.get()) != SQLITE_DONE) {
      return sqlite3_errmsg(database);
    }
    removed += sqlite3_changes64(database);
  }
  return Execute(database, kChangedSql) == SQLITE_OK ? std::string() : sqlite3_errmsg(database);
}

std::string GeoPackageLayers::Open(sqlite3* database) {
  database_ = database;
  if (std::string problem = GeoPackageProblem(database); !problem.empty()) return problem;
  if (IntegerOf(database, "PRAGMA application_id", 0) != kGeoPackageApplicationId) {
    const std::string stamp = "PRAGMA application_id = " + std::to_string(kGeoPackageApplicationId) +
                              "; PRAGMA user_version = " + std::to_string(kGeoPackageVersion);
    if (Execute(database, stamp.c_str()) != SQLITE_OK) return sqlite3_errmsg(database);
  }
  if (Execute(database, kGeoPackageTablesSql) != SQLITE_OK) return sqlite3_errmsg(database);
  for (const Layer& layer : kLayers) {
    if (Execute(database, CreateLayerSql(layer).c_str()) != SQLITE_OK) return sqlite3_errmsg(database);
  }
  if (Execute(database, kRegistrationSql) != SQLITE_OK || Execute(database, kChangedSql) != SQLITE_OK) {
    return sqlite3_errmsg(database);
  }
  if (!insertPoint_) insertPoint_ = Prepare(database, InsertFeatureSql(kPoints));
  if (!insertBaseline_) insertBaseline_ = Prepare(database, InsertFeatureSql(kBaselines));
  return insertPoint_ && insertBaseline_ ? std::string() : sqlite3_errmsg(database);
}

void GeoPackageLayers::BeginImport() {
  stationName_.clear();
  stationStored_ = false;
}

std::string GeoPackageLayers::Add(const ImpGpsData& record, sqlite3_int64 gridRowId) {
  const std::optional<Position> station = PositionOf(record.stationX, record.stationY, record.stationZ);
  if (!stationStored_) {
    stationName_ = ShownText(record.stationName);
    std::string refusal = FeatureValues(database_, insertPoint_.get())
                              .Geometry(PointGeometry(station))
                              .Text(stationName_)
                              .Text(ShownText(record.stationCode))
                              .Text("station")
                              .Text(kGroundMark)
                              .Real(record.stationAntennaHeight)
                              .Integer(gridRowId)
                              .Insert();
    if (!refusal.empty()) return refusal;
    stationStored_ = true;
  }
  const std::optional<Position> rover = PositionOf(record.stationX + record.deltaX, record.stationY + record.deltaY,
                                                   record.stationZ + record.deltaZ);
  const char* mark = EndsAtPhaseCentre(record) ? kPhaseCentre : kGroundMark;
  const std::string roverName = ShownText(record.roverName);
  const std::string roverCode = ShownText(record.roverCode);
  std::string refusal = FeatureValues(database_, insertPoint_.get())
                            .Geometry(PointGeometry(rover))
                            .Text(roverName)
                            .Text(roverCode)
                            .Text("rover")
                            .Text(mark)
                            .Real(record.roverAntennaHeight)
                            .Integer(gridRowId)
                            .Insert();
  if (!refusal.empty()) return refusal;
  return FeatureValues(database_, insertBaseline_.get())
      .Geometry(LineGeometry(station, rover))
      .Text(stationName_)
      .Text(roverName)
      .Text(roverCode)
      .Text(mark)
      .Integer(gridRowId)
      .Insert();
}
