// Conversions between WGS84 geocentric X, Y, Z and geodetic longitude, latitude, height,
// and the raise of an observed point by its antenna height along the ellipsoid normal.
#pragma once

#include "point_gps.hpp"

namespace wgs84 {
inline constexpr double kA = 6378137.0;         // semi-major axis, metres
inline constexpr double kE2 = 0.0066943800043;  // first eccentricity squared
}  // namespace wgs84

// Longitude and latitude in radians (east and north positive), height in metres above the
// ellipsoid; geocentric X, Y, Z in metres. Always in the order longitude, latitude, height.
void GeodeticToXyz(double longitude, double latitude, double height, double& x, double& y, double& z);

// The inverse, by fixed-point iteration of the latitude from the geocentric one. Defined and
// finite for every finite point: on the polar axis the latitude is +-90 degrees (+90 at the
// centre) and the longitude that of atan2(Y, X).
void XyzToGeodetic(double x, double y, double z, double& longitude, double& latitude, double& height);

// Sets xPhase, yPhase, zPhase of `record` to its ground point x, y, z moved by antennaHeight
// along the ellipsoid normal (a negative height lowers it); touches nothing else.
void RaiseToPhaseCentre(PointGps& record);
