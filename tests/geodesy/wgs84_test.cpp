// WGS84 conversions and the raise, checked against closed forms and against GeographicLib.
#include "wgs84.hpp"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/LocalCartesian.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

// The system's ellipsoid as GeographicLib takes it: a and the flattening that gives e2.
const GeographicLib::Geocentric& Oracle() {
  static const GeographicLib::Geocentric earth(wgs84::kA, 1.0 - std::sqrt(1.0 - wgs84::kE2));
  return earth;
}

struct Raised {
  double xPhase, yPhase, zPhase;
  Raised(double x, double y, double z, double height) { RaiseAlongNormal(x, y, z, height, xPhase, yPhase, zPhase); }
};

TEST(XyzToGeodetic, PointOnTheEquatorAtLongitudeZero) {
  double lon = 1, lat = 1, h = 1;
  XyzToGeodetic(6378137.0, 0.0, 0.0, lon, lat, h);
  EXPECT_EQ(lon, 0.0);
  EXPECT_EQ(lat, 0.0);
  EXPECT_NEAR(h, 0.0, 1e-9);
}

TEST(XyzToGeodetic, RoundTripsEverywhereIncludingPolesAndLongitude90) {
  for (double latDeg = -90; latDeg <= 90; latDeg += 7.5)
    for (double lonDeg : {-180.0, -135.0, -90.0, -89.0, -10.0, 0.0, 45.0, 90.0, 91.0, 179.0})
      for (double h : {-5000.0, 0.0, 250.0, 10000.0}) {
        double x, y, z, lon, lat, h2;
        GeodeticToXyz(lonDeg * kDeg, latDeg * kDeg, h, x, y, z);
        XyzToGeodetic(x, y, z, lon, lat, h2);
        SCOPED_TRACE(testing::Message() << latDeg << ' ' << lonDeg << ' ' << h);
        EXPECT_NEAR(lat, latDeg * kDeg, 1e-14);
        if (std::fabs(latDeg) < 90) {
          EXPECT_NEAR(std::remainder(lon - lonDeg * kDeg, 2 * std::numbers::pi), 0.0, 1e-14);
        }
        EXPECT_NEAR(h2, h, 1e-6);
        EXPECT_EQ(EllipsoidalHeight(x, y, z), h2);
      }
}

TEST(RaiseAlongNormal, MovesAlongTheNormalByTheAntennaHeight) {
  double x, y, z;
  GeodeticToXyz(10 * kDeg, 45 * kDeg, 100.0, x, y, z);
  const Raised r = Raised(x, y, z, 2.0);
  EXPECT_NEAR(r.xPhase - x, 2 * std::cos(45 * kDeg) * std::cos(10 * kDeg), 1e-4);
  EXPECT_NEAR(r.yPhase - y, 2 * std::cos(45 * kDeg) * std::sin(10 * kDeg), 1e-4);
  EXPECT_NEAR(r.zPhase - z, 2 * std::sin(45 * kDeg), 1e-4);

  const Raised still = Raised(x, y, z, 0.0);
  EXPECT_NEAR(still.xPhase, x, 1e-6);
  EXPECT_NEAR(still.yPhase, y, 1e-6);
  EXPECT_NEAR(still.zPhase, z, 1e-6);
}

// The exact raise over the whole GNSS domain: every latitude with the poles, longitudes
// at and next to +-90 degrees (X within millimetres of 0), heights from -5 km to +10 km,
// antenna heights from -1 m to 5 m. The phase centre lies within 10 nm of GeographicLib's.
TEST(RaiseAlongNormal, AgreesWithGeographicLibWithin10Nanometres) {
  constexpr double kTolerance = 1e-8;
  double worst = 0;
  for (double latDeg = -90; latDeg <= 90; latDeg += 2.5)
    for (double lonDeg : {-180.0, -90.0, -45.0, 0.0, 12.5, 89.99999999, 90.0, 90.00000001, 135.0})
      for (double h : {-5000.0, -30.0, 0.0, 1234.5, 10000.0})
        for (double antenna : {-1.0, 0.0, 1.5, 5.0}) {
          double x, y, z, xp, yp, zp, lat, lon, hr;
          Oracle().Forward(latDeg, lonDeg, h, x, y, z);
          Oracle().Reverse(x, y, z, lat, lon, hr);
          Oracle().Forward(lat, lon, hr + antenna, xp, yp, zp);
          const Raised r = Raised(x, y, z, antenna);
          const double miss = std::hypot(r.xPhase - xp, r.yPhase - yp, r.zPhase - zp);
          worst = std::max(worst, miss);
          EXPECT_LT(miss, kTolerance) << latDeg << ' ' << lonDeg << ' ' << h << ' ' << antenna;
        }
  std::printf("worst miss: %.3g nm\n", worst * 1e9);
}

TEST(RaiseAlongNormal, AxisAndCentreGiveTheNormalAlongZ) {
  const Raised centre = Raised(0, 0, 0, 1.5);
  EXPECT_EQ(centre.xPhase, 0.0);
  EXPECT_EQ(centre.yPhase, 0.0);
  EXPECT_NEAR(centre.zPhase, 1.5, 1e-8);
  const Raised south = Raised(0, 0, -6356752.314, 2.0);
  EXPECT_EQ(south.xPhase, 0.0);
  EXPECT_NEAR(south.zPhase, -6356754.314, 1e-8);
}

// Hostile coordinates: every finite input whose raised point is representable gives a
// finite result, after a bounded number of passes.
TEST(RaiseAlongNormal, EveryFiniteInputGivesAFiniteResult) {
  constexpr double kMax = std::numeric_limits<double>::max(), kTiny = std::numeric_limits<double>::denorm_min();
  const double kE2A = wgs84::kE2 * wgs84::kA;
  const double kPoints[][3] = {
      {0, 0, 0},        {-0.0, -0.0, -0.0}, {kE2A, 0, 0},     {1000, 0, 0},       {1, 1, 1},
      {0, 1e-3, 0},     {kTiny, 0, kTiny},  {1e-161, 1e-161, 1e-161}, {1e-170, 0, 6e6},
      {kMax, kMax, kMax}, {-kMax, 0, 1},    {1e200, 1e-200, -1e200},  {1e60, 1e60, 0},
      {kE2A, 0, 1e-300}, {30000, 20000, 40000},
  };
  for (const auto& p : kPoints)
    for (double antenna : {-1.0, 0.0, 5.0}) {
      const Raised r = Raised(p[0], p[1], p[2], antenna);
      double lon, lat, h;
      XyzToGeodetic(p[0], p[1], p[2], lon, lat, h);
      EXPECT_TRUE(std::isfinite(r.xPhase) && std::isfinite(r.yPhase) && std::isfinite(r.zPhase) &&
                  std::isfinite(lon) && std::isfinite(lat) && std::isfinite(h))
          << p[0] << ' ' << p[1] << ' ' << p[2] << ' ' << antenna;
    }
  const Raised far = Raised(4e6, 3e6, 3e6, 1e300);
  EXPECT_TRUE(std::isfinite(far.xPhase) && std::isfinite(far.yPhase) && std::isfinite(far.zPhase));
}

// The local components of a baseline: GeographicLib's LocalCartesian at the station gives the
// rover's east, north and up; ours rotates the geocentric difference. Sites over the globe, the
// poles and both sides of 180 degrees among them, with baselines of metres to 20 km.
TEST(LocalFrame, AgreesWithLocalCartesianAndKeepsTheLength) {
  const double sites[][3] = {{0, 0, 0},       {12.5, 45.7, 250},  {-179.999, -33.9, 10}, {180, 60, 3000},
                             {-70.6, -89.99, 2800}, {45, 90, 0},   {-120, -90, 100},      {139.7, 35.7, -30}};
  const double baselines[][3] = {{1.5, -2.25, 0.5}, {-8000, 12000, 40}, {15000, 9000, -300}, {0, 0, 25}};
  for (const auto& site : sites) {
    const GeographicLib::LocalCartesian local(site[1], site[0], site[2], Oracle());
    double x, y, z;
    GeodeticToXyz(site[0] * kDeg, site[1] * kDeg, site[2], x, y, z);
    for (const auto& b : baselines) {
      SCOPED_TRACE(testing::Message() << "site " << site[0] << ", " << site[1] << ", baseline " << b[0] << ", " << b[1]);
      // The rover placed by LocalCartesian itself, then taken to geocentric coordinates.
      double lat, lon, h, rx, ry, rz;
      local.Reverse(b[0], b[1], b[2], lat, lon, h);
      Oracle().Forward(lat, lon, h, rx, ry, rz);
      double east, north, up;
      LocalFrame(x, y, z).Forward(rx - x, ry - y, rz - z, east, north, up);
      EXPECT_NEAR(east, b[0], 1e-6);
      EXPECT_NEAR(north, b[1], 1e-6);
      EXPECT_NEAR(up, b[2], 1e-6);
      const double d2 = (rx - x) * (rx - x) + (ry - y) * (ry - y) + (rz - z) * (rz - z);
      EXPECT_NEAR(east * east + north * north + up * up, d2, 1e-14 * d2);
    }
  }
}

// A baseline between points at the doubles' far ends: its components are those of the same
// direction at unit size, scaled; one comes out infinite only where it lies beyond the doubles,
// and none is ever a NaN (an infinite sum times a zero sine).
TEST(LocalFrame, BaselinesNearTheDoublesEndKeepTheirDirection) {
  constexpr double kMax = std::numeric_limits<double>::max();
  const double stations[][3] = {{6378137, 0, 0}, {0, 0, 6356752.3142}, {4364341.7178, 850174.9363, 4557802.5794}};
  const double directions[][3] = {{1, -1, 0}, {1, 1, 1}, {0, 0, -1}, {-1, 0.5, 0.25}};
  for (const auto& s : stations)
    for (const auto& d : directions)
      for (const double size : {1e300, kMax}) {
        SCOPED_TRACE(testing::Message() << s[0] << ", direction " << d[0] << ' ' << d[1] << ' ' << d[2] << " x " << size);
        double unit[3], big[3];
        const LocalFrame frame(s[0], s[1], s[2]);
        frame.Forward(d[0], d[1], d[2], unit[0], unit[1], unit[2]);
        frame.Forward(d[0] * size, d[1] * size, d[2] * size, big[0], big[1], big[2]);
        for (int i = 0; i < 3; ++i) {
          EXPECT_FALSE(std::isnan(big[i]));
          const double expected = unit[i] * size;
          if (std::isfinite(expected)) EXPECT_NEAR(big[i], expected, 1e-14 * size);
          else EXPECT_EQ(big[i], expected);
        }
      }
}

}  // namespace
