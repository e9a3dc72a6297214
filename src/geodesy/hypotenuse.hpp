// The length of a plane vector, computed by the same operations on every platform, so that a
// distance comes out to the same last bit on Linux and on Windows.
#pragma once

#include <algorithm>
#include <cmath>

// sqrt(a² + b²) without overflow or underflow on the way, as std::hypot, but not through the C
// library's hypot, whose last bit differs between glibc and MinGW's runtime: a shortest exact
// number then reads differently. Scaled by the larger side, it takes only divisions, products
// and a square root, which IEEE 754 rounds alike everywhere. An infinite side gives infinity, else
// a NaN side a NaN.
inline double Hypotenuse(double a, double b) {
  a = std::fabs(a), b = std::fabs(b);
  if (std::isinf(a) || std::isinf(b)) return INFINITY;
  if (std::isnan(a) || std::isnan(b)) return NAN;
  const double larger = std::max(a, b), smaller = std::min(a, b);
  if (larger == 0) return 0;
  const double ratio = smaller / larger;
  return larger * std::sqrt(1 + ratio * ratio);
}
