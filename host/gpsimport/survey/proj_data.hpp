// Where PROJ finds its database and grids: on Windows the folder the program carries with it,
// unless the user says otherwise; elsewhere where the system's PROJ was built to look.
#pragma once

#include <proj.h>

namespace gpsimport::survey {

// Points `context`, new, at the program's own PROJ data where the platform needs it.
void FindProjData(PJ_CONTEXT* context);

}  // namespace gpsimport::survey
