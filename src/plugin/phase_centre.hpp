// The raise of an observation record from its ground mark to its antenna phase centre: the
// geodesy's raise along the ellipsoid normal, applied where record and coordinates meet.
#pragma once

#include "point_gps.hpp"
#include "wgs84.hpp"

// Sets xPhase, yPhase, zPhase of `record` to its ground point x, y, z moved by antennaHeight
// along the ellipsoid normal (a negative height lowers it); touches nothing else.
inline void RaiseToPhaseCentre(PointGps& record) {
  RaiseAlongNormal(record.x, record.y, record.z, record.antennaHeight, record.xPhase, record.yPhase, record.zPhase);
}
