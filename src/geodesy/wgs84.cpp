// WGS84 conversions through the ellipsoid normal: its direction (longitude, latitude as
// cosines and sines) and the height of the point along it.
#include "wgs84.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using wgs84::kA;
using wgs84::kE2;
constexpr double kOneMinusE2 = 1.0 - kE2;
constexpr double kE2A = kE2 * kA;  // the radius of the evolute's equatorial ring, about 42.7 km

// The latitude iteration ends once a pass moves the latitude by no more than this (radians).
constexpr double kLatitudeStep = 1e-15;
// Points within 5 km below and 10 km above the ellipsoid need at most ten passes; a point
// near the centre, where several normals meet, may never settle, and stops here.
constexpr int kMaxPasses = 64;
// Beyond this distance the ellipsoid is a point: the normal is the radius to far better than
// double precision, and squaring the coordinates could overflow.
constexpr double kFar = 0x1p200;

// The ellipsoid normal through a point and the point's height along it.
struct Normal {
  double cosLon, sinLon;  // the meridian plane
  double cosLat, sinLat;  // the normal within it; cosLat >= 0
  double height;
};

bool IsFar(double x, double y, double z) {
  return std::max({std::fabs(x), std::fabs(y), std::fabs(z)}) > kFar;
}

// The meridian plane of a point at distance p from the axis; on the axis, longitude 0.
void Meridian(double x, double y, double p, Normal& n) {
  n.cosLon = p > 0 ? x / p : 1.0;
  n.sinLon = p > 0 ? y / p : 0.0;
}

Normal FarNormal(double x, double y, double z) {
  const double m = std::max({std::fabs(x), std::fabs(y), std::fabs(z)});
  const double xs = x / m, ys = y / m, zs = z / m;
  const double p = std::sqrt(xs * xs + ys * ys), r = std::sqrt(p * p + zs * zs);
  Normal n;
  Meridian(xs, ys, p, n);
  n.cosLat = p / r;
  n.sinLat = zs / r;
  // A distance beyond the largest double saturates there rather than becoming infinite.
  n.height = std::min(m * r, std::numeric_limits<double>::max()) -
             kA * std::sqrt(1.0 - kE2 * n.sinLat * n.sinLat);
  return n;
}

// The latitude as the fixed point of tan(phi) = Z / (p - e2 a cos(phi) / W(phi)), with
// W = sqrt(1 - e2 sin^2(phi)), started from the geocentric latitude. The latitude is carried
// as an unnormalised direction (c, s) ~ (cos phi, sin phi), so that a pass needs one square
// root and one division and stays defined at the poles, where tan(phi) is not.
Normal NormalOfXyz(double x, double y, double z) {
  if (IsFar(x, y, z)) return FarNormal(x, y, z);
  const double p = std::sqrt(x * x + y * y);
  Normal n;
  Meridian(x, y, p, n);

  // On the axis the normal is the axis itself; at the centre it points north.
  const auto axis = [](double s) { return s < 0 ? -1.0 : 1.0; };
  double c = p, s = p > 0 ? z : axis(z);
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    const double w = std::sqrt(c * c + kOneMinusE2 * s * s);  // W(phi), scaled like (c, s)
    const double d = p - kE2A * c / w;
    // atan keeps the latitude within +-90 degrees: a negative d turns the direction over.
    const double cn = std::fabs(d);
    const double sn = cn == 0 ? axis(z) : (d < 0 ? -z : z);
    // sin of the step between the two directions, squared, against the tolerance squared.
    const double cross = c * sn - s * cn;
    const bool settled =
        cross * cross <= kLatitudeStep * kLatitudeStep * (c * c + s * s) * (cn * cn + sn * sn);
    c = cn;
    s = sn;
    if (settled) break;
  }
  const double r = std::sqrt(c * c + s * s);
  n.cosLat = c / r;
  n.sinLat = s / r;
  // The distance along the normal beyond its foot on the ellipsoid: exact at every latitude,
  // the poles included, and only second-order sensitive to the latitude's last bits.
  n.height = p * n.cosLat + z * n.sinLat - kA * std::sqrt(1.0 - kE2 * n.sinLat * n.sinLat);
  return n;
}

void XyzOfNormal(const Normal& n, double height, double& x, double& y, double& z) {
  const double N = kA / std::sqrt(1.0 - kE2 * n.sinLat * n.sinLat);  // prime vertical radius
  const double r = n.cosLat * (N + height);
  x = n.cosLon * r;
  y = n.sinLon * r;
  z = n.sinLat * (kOneMinusE2 * N + height);
}

}  // namespace

void GeodeticToXyz(double longitude, double latitude, double height, double& x, double& y, double& z) {
  const Normal n{std::cos(longitude), std::sin(longitude), std::cos(latitude), std::sin(latitude), height};
  XyzOfNormal(n, height, x, y, z);
}

void XyzToGeodetic(double x, double y, double z, double& longitude, double& latitude, double& height) {
  const Normal n = NormalOfXyz(x, y, z);
  longitude = std::atan2(y, x);
  latitude = std::atan2(n.sinLat, n.cosLat);
  height = n.height;
}

double EllipsoidalHeight(double x, double y, double z) { return NormalOfXyz(x, y, z).height; }

void RaiseAlongNormal(double x, double y, double z, double height, double& xRaised, double& yRaised,
                      double& zRaised) {
  const Normal n = NormalOfXyz(x, y, z);
  if (IsFar(x, y, z)) {
    // Far out the height may exceed the double range; move the point itself along the normal.
    xRaised = x + height * n.cosLat * n.cosLon;
    yRaised = y + height * n.cosLat * n.sinLon;
    zRaised = z + height * n.sinLat;
    return;
  }
  XyzOfNormal(n, n.height + height, xRaised, yRaised, zRaised);
}

LocalFrame::LocalFrame(double x, double y, double z) {
  const Normal n = NormalOfXyz(x, y, z);
  cosLon_ = n.cosLon, sinLon_ = n.sinLon, cosLat_ = n.cosLat, sinLat_ = n.sinLat;
}

void LocalFrame::Forward(double dx, double dy, double dz, double& east, double& north, double& up) const {
  // A vector near the doubles' end is turned at unit size and scaled back, so that no sum of the
  // rotation overflows into an infinity that a zero sine would make a NaN: a component comes out
  // infinite only where it lies beyond the doubles itself.
  const double m = std::max({std::fabs(dx), std::fabs(dy), std::fabs(dz)});
  const double scale = m > kFar ? m : 1.0;
  dx /= scale, dy /= scale, dz /= scale;
  // The vector turned about Z by the longitude, then about the east axis by the latitude.
  const double along = cosLon_ * dx + sinLon_ * dy;  // in the meridian plane, away from the axis
  east = (-sinLon_ * dx + cosLon_ * dy) * scale;
  north = (-sinLat_ * along + cosLat_ * dz) * scale;
  up = (cosLat_ * along + sinLat_ * dz) * scale;
}
