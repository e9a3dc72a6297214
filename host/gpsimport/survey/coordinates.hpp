// The survey's points in a national grid and above the geoid: a projected CRS and a geoid grid
// that PROJ opens, and the operation PROJ finds best from WGS84 where the station lies.
#pragma once

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace gpsimport::survey {

struct Place;

// What the command line asks: a projected CRS in metres ("EPSG:6707"), a vertical grid file.
struct CoordinateOptions {
  std::optional<std::string> crs;
  std::optional<std::string> geoid;
};

// A point in the grid and above the geoid; NaN where not asked, or where PROJ has no value for
// the point (outside the grid's extent, or the projection's): never a zero that looks right.
struct GridPosition {
  double easting = NAN, northing = NAN;                     // metres, in the CRS
  double undulation = NAN, orthometricHeight = NAN;         // N and H = h - N, metres
};

// A CRS as its authority lists it and as PROJ names it: "EPSG", "6707", "RDN2008 / UTM zone 32N".
struct CrsName {
  std::string authority, code, name;
};

// The CRS for a person: "EPSG:6707 (RDN2008 / UTM zone 32N (N-E))".
std::string CrsText(const CrsName& crs);

// The transformation as a surveyor must hear it: into which CRS, by which operation, and how
// accurate PROJ says that is. A datum shift taken as null (WGS84 to ETRF2000 is one: the two
// drift apart by centimetres a year) may hide half a metre, which a surveyor must hear.
struct OperationStatement {
  std::string crs;                  // CrsText of the CRS: "EPSG:6707 (RDN2008 / UTM zone 32N)"
  std::string operation;            // PROJ's name of the operation chosen
  std::optional<double> accuracy;   // metres; none where PROJ knows none
  bool nullShift = false;           // a datum shift of zero parameters, or PROJ's ballpark
};

// A CRS and a geoid, opened once from the options; the operation chosen for the station's area.
class Coordinates {
public:
  // The coordinates the options ask for, or why they cannot be had, in one sentence.
  static std::variant<std::unique_ptr<Coordinates>, std::string> Open(const CoordinateOptions& options);
  ~Coordinates();
  Coordinates(const Coordinates&) = delete;
  Coordinates& operator=(const Coordinates&) = delete;

  bool Projected() const;
  bool Geoid() const;
  // Chooses the operation best where `station` lies; before any point is asked for.
  void ChooseFor(const Place& station);
  // The point in the grid and above the geoid, each where asked.
  GridPosition Of(const Place& point) const;
  // The same coordinates, the operation chosen included, for another thread: PROJ's objects
  // serve one thread at a time, so the copy has a PROJ context of its own. Its Of gives the
  // same bytes.
  std::unique_ptr<Coordinates> Copy() const;
  // The operation chosen, once ChooseFor was called with a CRS asked.
  const std::optional<OperationStatement>& Statement() const { return statement_; }
  // The CRS asked for, and the geoid grid's file as the command line named it, where asked.
  const std::optional<CrsName>& Crs() const { return crs_; }
  const std::optional<std::string>& GeoidGrid() const { return geoidGrid_; }

private:
  struct Proj;
  explicit Coordinates(std::unique_ptr<Proj> proj);
  std::unique_ptr<Proj> proj_;
  std::optional<OperationStatement> statement_;
  std::optional<CrsName> crs_;
  std::optional<std::string> geoidGrid_;
};

// "accuracy 1 m", "accuracy unknown", with a word on a null datum shift: the statement's end.
std::string AccuracyText(const OperationStatement& statement);

// How the marks were taken into `crs` (Coordinates::Crs), for a person: "EPSG:6707 (...) by
// <operation>, accuracy 1 m; ...", or, where PROJ found no operation for the station's area
// (`statement` empty), that it found none and that no point has an easting or northing.
std::string GridText(const CrsName& crs, const std::optional<OperationStatement>& statement);

}  // namespace gpsimport::survey
