// The survey's coordinates where the build has no PROJ (the Windows builds): the options are
// refused in one sentence before the import, and no point is ever taken into a grid.
#include "survey/coordinates.hpp"

namespace gpsimport::survey {

struct Coordinates::Proj {};

Coordinates::Coordinates(std::unique_ptr<Proj> proj) : proj_(std::move(proj)) {}
Coordinates::~Coordinates() = default;

std::variant<std::unique_ptr<Coordinates>, std::string> Coordinates::Open(const CoordinateOptions& options) {
  if (options.crs || options.geoid) return "this build has no PROJ: --crs and --geoid are not available";
  return std::unique_ptr<Coordinates>(new Coordinates(std::make_unique<Proj>()));
}

bool Coordinates::Projected() const { return false; }
bool Coordinates::Geoid() const { return false; }
void Coordinates::ChooseFor(const Place&) {}
GridPosition Coordinates::Of(const Place&) const { return {}; }

}  // namespace gpsimport::survey
