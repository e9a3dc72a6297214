// The survey's coordinates through libproj: the CRS checked to be projected and in metres, the
// geoid grid opened before anyone is asked anything, the operation chosen for the station's area.
#include "survey/coordinates.hpp"

#include <proj.h>

#include <algorithm>
#include <new>
#include <numbers>

#include "survey/proj_data.hpp"
#include "survey/survey.hpp"

namespace gpsimport::survey {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// The points are WGS84 geocentric, as the export gives them.
constexpr const char* kSourceCrs = "EPSG:4978";
// Half the side of the area of interest around the station, in degrees (about 1 km): a survey
// lies within it, and the operations PROJ weighs are those valid there.
constexpr double kAreaHalfSide = 0.01;

struct ContextDeleter {
  void operator()(PJ_CONTEXT* context) const { proj_context_destroy(context); }
};
struct PjDeleter {
  void operator()(PJ* pj) const { proj_destroy(pj); }
};
struct FactoryDeleter {
  void operator()(PJ_OPERATION_FACTORY_CONTEXT* factory) const { proj_operation_factory_context_destroy(factory); }
};
using Context = std::unique_ptr<PJ_CONTEXT, ContextDeleter>;
using Pj = std::unique_ptr<PJ, PjDeleter>;

// A proj-string value in quotes, its own quotes doubled: a path may hold spaces.
std::string Quoted(const std::string& value) {
  std::string quoted = "\"";
  for (const char ch : value) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return quoted + "\"";
}

// Why `crs` is no projected CRS in metres, or nothing.
std::optional<std::string> NotProjectedInMetres(PJ_CONTEXT* context, PJ* crs, const std::string& given) {
  const std::string named = "--crs " + given + " (" + proj_get_name(crs) + ")";
  if (proj_get_type(crs) != PJ_TYPE_PROJECTED_CRS) return named + " is not a projected CRS";
  const Pj system(proj_crs_get_coordinate_system(context, crs));
  const int axes = system ? proj_cs_get_axis_count(context, system.get()) : 0;
  for (int i = 0; i < axes; ++i) {
    double toMetres = 0;
    const char* unit = nullptr;
    proj_cs_get_axis_info(context, system.get(), i, nullptr, nullptr, nullptr, &toMetres, &unit, nullptr, nullptr);
    if (toMetres != 1.0) return named + " is in " + (unit ? unit : "a unit other than the metre") + ", not in metres";
  }
  return std::nullopt;
}

// Whether `operation` shifts the datum by nothing while between two datums: a transformation
// whose every parameter is zero (WGS84 to ETRF2000, for one), or a ballpark PROJ made up.
bool ShiftsByNothing(PJ_CONTEXT* context, PJ* operation) {
  if (proj_coordoperation_has_ballpark_transformation(context, operation)) return true;
  if (proj_get_type(operation) == PJ_TYPE_CONCATENATED_OPERATION) {
    for (int i = 0, n = proj_concatoperation_get_step_count(context, operation); i < n; ++i) {
      const Pj step(proj_concatoperation_get_step(context, operation, i));
      if (step && ShiftsByNothing(context, step.get())) return true;
    }
    return false;
  }
  if (proj_get_type(operation) != PJ_TYPE_TRANSFORMATION) return false;
  const int parameters = proj_coordoperation_get_param_count(context, operation);
  for (int i = 0; i < parameters; ++i) {
    double value = 0;
    proj_coordoperation_get_param(context, operation, i, nullptr, nullptr, nullptr, &value, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr);
    if (value != 0) return false;
  }
  return parameters > 0;
}

double OrNan(double value) { return value == HUGE_VAL || !std::isfinite(value) ? NAN : value; }

}  // namespace

struct Coordinates::Proj {
  Context context;
  Pj geocentric, crs, operation, geoid;
};

Coordinates::Coordinates(std::unique_ptr<Proj> proj) : proj_(std::move(proj)) {}
Coordinates::~Coordinates() = default;

std::variant<std::unique_ptr<Coordinates>, std::string> Coordinates::Open(const CoordinateOptions& options) {
  auto proj = std::make_unique<Proj>();
  proj->context.reset(proj_context_create());
  PJ_CONTEXT* context = proj->context.get();
  FindProjData(context);
  // PROJ would tell its failures on stderr in its words; the program tells them in one sentence.
  proj_log_level(context, PJ_LOG_NONE);
  if (options.crs) {
    // By its code alone: PROJ would take other texts for the name of whatever CRS they resemble.
    const std::size_t colon = options.crs->find(':');
    if (colon == 0 || colon == std::string::npos || colon + 1 == options.crs->size()) {
      return "--crs " + *options.crs + ": a CRS is named by its authority and code, as EPSG:6707";
    }
    const std::string authority = options.crs->substr(0, colon), code = options.crs->substr(colon + 1);
    // Without its database PROJ knows no CRS at all: that is told, not that this one is unknown.
    if (proj_context_get_database_path(context) == nullptr) {
      return "--crs " + *options.crs + ": PROJ finds no database (proj.db) where it looks, in the folder "
             "PROJ_DATA names when it is set";
    }
    proj->crs.reset(proj_create_from_database(context, authority.c_str(), code.c_str(), PJ_CATEGORY_CRS, false,
                                              nullptr));
    if (!proj->crs) return "--crs " + *options.crs + ": PROJ knows no such coordinate reference system";
    if (auto why = NotProjectedInMetres(context, proj->crs.get(), *options.crs)) return *why;
    proj->geocentric.reset(proj_create(context, kSourceCrs));
    if (!proj->geocentric) return std::string("PROJ's database lacks ") + kSourceCrs + ", WGS84 geocentric";
  }
  if (options.geoid) {
    // PROJ reads +grids as a list, each grid optional where an @ leads it: a grid missing then
    // shifts by nothing, and the undulation would read 0 where none is known.
    if (options.geoid->find(',') != std::string::npos || options.geoid->starts_with('@')) {
      return "--geoid " + *options.geoid + ": PROJ would read a comma or a leading @ as a list of grids; "
             "name one file (./@NAME for a name that begins with @)";
    }
    // Forward, the grid's undulation is added to the height given: from 0, N itself.
    const std::string pipeline = "+proj=vgridshift +grids=" + Quoted(*options.geoid) + " +multiplier=1";
    proj->geoid.reset(proj_create(context, pipeline.c_str()));
    if (!proj->geoid) return "--geoid " + *options.geoid + ": PROJ cannot open it as a vertical grid";
  }
  std::unique_ptr<Coordinates> coordinates(new Coordinates(std::move(proj)));
  if (const PJ* crs = coordinates->proj_->crs.get()) {
    // As the database lists it, whatever the case the command line gave it in.
    const char* authority = proj_get_id_auth_name(crs, 0);
    const char* code = proj_get_id_code(crs, 0);
    coordinates->crs_ = CrsName{authority ? authority : "", code ? code : "", proj_get_name(crs)};
  }
  coordinates->geoidGrid_ = options.geoid;
  return coordinates;
}

std::unique_ptr<Coordinates> Coordinates::Copy() const {
  auto proj = std::make_unique<Proj>();
  proj->context.reset(proj_context_create());
  PJ_CONTEXT* context = proj->context.get();
  FindProjData(context);
  proj_log_level(context, PJ_LOG_NONE);
  // PROJ fails to copy an object only where memory runs out.
  const auto clone = [context](const Pj& pj) {
    Pj copied(pj ? proj_clone(context, pj.get()) : nullptr);
    if (pj && !copied) throw std::bad_alloc();
    return copied;
  };
  proj->geocentric = clone(proj_->geocentric);
  proj->crs = clone(proj_->crs);
  proj->operation = clone(proj_->operation);
  proj->geoid = clone(proj_->geoid);
  std::unique_ptr<Coordinates> copy(new Coordinates(std::move(proj)));
  copy->statement_ = statement_;
  copy->crs_ = crs_;
  copy->geoidGrid_ = geoidGrid_;
  return copy;
}

bool Coordinates::Projected() const { return proj_->crs != nullptr; }
bool Coordinates::Geoid() const { return proj_->geoid != nullptr; }

void Coordinates::ChooseFor(const Place& station) {
  if (!Projected()) return;
  PJ_CONTEXT* context = proj_->context.get();
  // The area PROJ weighs the operations in; west beyond east where it spans the antimeridian.
  auto wrapped = [](double longitude) {
    return longitude < -180 ? longitude + 360 : longitude > 180 ? longitude - 360 : longitude;
  };
  const double west = wrapped(station.longitude - kAreaHalfSide), east = wrapped(station.longitude + kAreaHalfSide);
  const double south = std::max(-90.0, station.latitude - kAreaHalfSide);
  const double north = std::min(90.0, station.latitude + kAreaHalfSide);
  const std::unique_ptr<PJ_OPERATION_FACTORY_CONTEXT, FactoryDeleter> factory(
      proj_create_operation_factory_context(context, nullptr));
  proj_operation_factory_context_set_area_of_interest(context, factory.get(), west, south, east, north);
  proj_operation_factory_context_set_spatial_criterion(context, factory.get(),
                                                       PROJ_SPATIAL_CRITERION_PARTIAL_INTERSECTION);
  proj_operation_factory_context_set_grid_availability_use(context, factory.get(),
                                                           PROJ_GRID_AVAILABILITY_DISCARD_OPERATION_IF_MISSING_GRID);
  PJ_OBJ_LIST* found = proj_create_operations(context, proj_->geocentric.get(), proj_->crs.get(), factory.get());
  // The list comes best first; the coordinates are taken easting first, whatever the CRS's
  // order, by the operation normalised, which is stated as PROJ found it.
  Pj chosen;
  for (int i = 0, n = found ? proj_list_get_count(found) : 0; i < n && !chosen; ++i) {
    Pj candidate(proj_list_get(context, found, i));
    if (candidate && proj_coordoperation_is_instantiable(context, candidate.get())) chosen = std::move(candidate);
  }
  proj_list_destroy(found);
  if (!chosen) return;
  proj_->operation.reset(proj_normalize_for_visualization(context, chosen.get()));
  OperationStatement statement;
  statement.crs = CrsText(*crs_);
  statement.operation = proj_get_name(chosen.get());
  const double accuracy = proj_coordoperation_get_accuracy(context, chosen.get());
  if (accuracy >= 0) statement.accuracy = accuracy;
  statement.nullShift = ShiftsByNothing(context, chosen.get());
  statement_ = statement;
}

GridPosition Coordinates::Of(const Place& point) const {
  GridPosition position;
  if (proj_->operation) {
    const PJ_COORD grid = proj_trans(proj_->operation.get(), PJ_FWD, proj_coord(point.x, point.y, point.z, HUGE_VAL));
    position.easting = OrNan(grid.xyz.x);
    position.northing = OrNan(grid.xyz.y);
    if (std::isnan(position.easting) || std::isnan(position.northing)) position.easting = position.northing = NAN;
  }
  if (proj_->geoid) {
    const PJ_COORD n = proj_trans(proj_->geoid.get(), PJ_FWD,
                                  proj_coord(point.longitude * kRadiansPerDegree, point.latitude * kRadiansPerDegree,
                                             0, HUGE_VAL));
    position.undulation = OrNan(n.xyz.z);
    position.orthometricHeight = point.height - position.undulation;
  }
  return position;
}

}  // namespace gpsimport::survey
