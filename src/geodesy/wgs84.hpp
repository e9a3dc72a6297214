// WGS84 geocentric X, Y, Z and geodetic longitude, latitude, height, and the raise of a point
// along the ellipsoid normal: the one ellipsoid of the product, on plain coordinates.
#pragma once

namespace wgs84 {
inline constexpr double kA = 6378137.0;  // semi-major axis, metres
// First eccentricity squared: the value the controller's own software converts with, 1.4e-11
// above the one that WGS84's flattening 1/298.257223563 gives (a 0.05 mm difference in height).
// Both directions use it, so that a point converted there and back is the point itself.
inline constexpr double kE2 = 0.0066943800043;
}  // namespace wgs84

// Longitude and latitude in radians (east and north positive), height in metres above the
// ellipsoid; geocentric X, Y, Z in metres. Always in the order longitude, latitude, height.
//
// Method. The forward conversion is the closed form through the prime vertical radius
// N = a / sqrt(1 - e2 sin^2 lat). The inverse iterates the latitude as the fixed point of
// tan(lat) = Z / (p - e2 N cos(lat)), p the distance from the axis, started from the
// geocentric latitude and carried as an unnormalised direction (cos, sin) so that it stays
// defined at the poles; it stops when a pass moves it by 1e-15 rad or less (at most ten passes
// from 5 km below to 10 km above the ellipsoid, never more than 64). The height is then measured
// along the normal from its foot on the ellipsoid, which needs no division by cos(lat).
//
// Accuracy, as the tests hold it against GeographicLib's Geocentric on this ellipsoid: there
// and back gives the latitude and longitude within 1e-14 rad and the height within a micrometre
// at every latitude and longitude, the poles and +-90 degrees included; the raise lands within
// 10 nanometres of GeographicLib's from 5 km below to 10 km above the ellipsoid (4.3 nm at worst
// as measured, for antenna heights from -1 to 5 m).
void GeodeticToXyz(double longitude, double latitude, double height, double& x, double& y, double& z);

// The inverse. Defined and finite for every finite point: on the polar axis the latitude is
// +-90 degrees (+90 at the centre) and the longitude that of atan2(Y, X); beyond 2^200 m from
// the centre the ellipsoid is a point and the normal is the radius.
void XyzToGeodetic(double x, double y, double z, double& longitude, double& latitude, double& height);

// The height of (x, y, z) above the ellipsoid along the normal: XyzToGeodetic's height alone,
// for those who need no angles.
double EllipsoidalHeight(double x, double y, double z);

// The geocentric point (x, y, z) moved by `height` metres along the ellipsoid normal through it
// (a negative height lowers it), into (xRaised, yRaised, zRaised).
void RaiseAlongNormal(double x, double y, double z, double height, double& xRaised, double& yRaised,
                      double& zRaised);

// The local frame at the point (x, y, z): east, north and up, its horizontal plane tangent to the
// ellipsoid there (up along the normal, north toward the pole along the meridian). The normal is
// found once, as GeographicLib's LocalCartesian finds its own at Reset, so that a frame kept for a
// station turns each of a million baselines by a rotation alone. On the polar axis north follows
// the longitude of atan2(y, x), which is 0 there.
class LocalFrame {
public:
  LocalFrame(double x, double y, double z);

  // The components east, north and up of the geocentric vector (dx, dy, dz). A rotation by the
  // point's geodetic longitude and latitude, so that the length is kept to the last bits:
  // east^2 + north^2 + up^2 equals dx^2 + dy^2 + dz^2 within 1e-14 relative.
  void Forward(double dx, double dy, double dz, double& east, double& north, double& up) const;

private:
  double cosLon_, sinLon_, cosLat_, sinLat_;
};
