// The raise of one point to its phase centre, beside GeographicLib's Reverse + Forward and
// PROJ's cart conversion on the same ellipsoid, over the same realistic points.
#include <GeographicLib/Geocentric.hpp>
#include <benchmark/benchmark.h>
#include <proj.h>

#include <cmath>
#include <random>
#include <vector>

#include "phase_centre.hpp"
#include "wgs84.hpp"

namespace {

// Ground points anywhere on Earth, from 100 m below to 4 km above the ellipsoid, with
// antenna heights of a surveyor's pole or tripod.
const std::vector<PointGps>& Points() {
  static const std::vector<PointGps> points = [] {
    const GeographicLib::Geocentric earth(wgs84::kA, 1.0 - std::sqrt(1.0 - wgs84::kE2));
    std::mt19937_64 random(20261212);
    std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 180), h(-100, 4000), antenna(1.2, 2.1);
    std::vector<PointGps> v(4096, PointGps{});
    for (PointGps& p : v) {
      earth.Forward(lat(random), lon(random), h(random), p.x, p.y, p.z);
      p.antennaHeight = antenna(random);
    }
    return v;
  }();
  return points;
}

void BM_RaiseToPhaseCentre(benchmark::State& state) {
  std::vector<PointGps> points = Points();
  std::size_t i = 0;
  for (auto _ : state) {
    RaiseToPhaseCentre(points[i]);
    benchmark::DoNotOptimize(points[i]);
    i = (i + 1) % points.size();
  }
}
BENCHMARK(BM_RaiseToPhaseCentre);

void BM_GeographicLibReverseForward(benchmark::State& state) {
  const GeographicLib::Geocentric earth(wgs84::kA, 1.0 - std::sqrt(1.0 - wgs84::kE2));
  std::vector<PointGps> points = Points();
  std::size_t i = 0;
  for (auto _ : state) {
    PointGps& p = points[i];
    double lat, lon, h;
    earth.Reverse(p.x, p.y, p.z, lat, lon, h);
    earth.Forward(lat, lon, h + p.antennaHeight, p.xPhase, p.yPhase, p.zPhase);
    benchmark::DoNotOptimize(p);
    i = (i + 1) % points.size();
  }
}
BENCHMARK(BM_GeographicLibReverseForward);

// PROJ's geocentric conversion, the same way round: inverse to geodetic, forward at h + H.
void BM_ProjCartInverseForward(benchmark::State& state) {
  PJ_CONTEXT* context = proj_context_create();
  PJ* cart = proj_create(context, "+proj=cart +ellps=WGS84");
  std::vector<PointGps> points = Points();
  std::size_t i = 0;
  for (auto _ : state) {
    PointGps& p = points[i];
    PJ_COORD c = proj_coord(p.x, p.y, p.z, 0);
    c = proj_trans(cart, PJ_INV, c);
    c.lpzt.z += p.antennaHeight;
    c = proj_trans(cart, PJ_FWD, c);
    p.xPhase = c.xyz.x, p.yPhase = c.xyz.y, p.zPhase = c.xyz.z;
    benchmark::DoNotOptimize(p);
    i = (i + 1) % points.size();
  }
  proj_destroy(cart);
  proj_context_destroy(context);
}
BENCHMARK(BM_ProjCartInverseForward);

}  // namespace
