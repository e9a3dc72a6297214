// PROJ's data on POSIX systems: the distribution's PROJ finds its database and the grids of
// proj-data where it was built to look, and PROJ_DATA as the user sets it.
#include "survey/proj_data.hpp"

namespace gpsimport::survey {

void FindProjData(PJ_CONTEXT*) {}

}  // namespace gpsimport::survey
