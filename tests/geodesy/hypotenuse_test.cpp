// The plane hypotenuse that distances are computed with on every platform: the nearest double,
// no overflow or underflow on the way, infinities and NaNs as hypot's.
#include "hypotenuse.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(Hypotenuse, AsHypotGivesIt) {
  const struct {
    const char* what;
    double a, b, expected;
  } kCases[] = {
      {"3, 4, 5", 3, 4, 5},
      {"either order, either sign", -4, -3, 5},
      {"along an axis", 0, -2.5, 2.5},
      {"nothing", 0, 0, 0},
      {"sides whose squares overflow", 3e300, 4e300, 5e300},
      {"sides whose squares underflow", std::ldexp(3, -1060), std::ldexp(4, -1060), std::ldexp(5, -1060)},
      {"an infinite side, even beside a NaN", kNan, -kInf, kInf},
      // Baselines' sides whose rounded sum's square root is a unit off, the second's glibc's
      // hypot too: the nearest double of the exact value (reckoned with 80 digits).
      {"a baseline's sides", -578.8100103352538, -2029.5547564131896, 2110.4770876140065},
      {"where hypot is a unit off", 638.500011464968, 2187.184618886566, 2278.4773033178844},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Hypotenuse(c.a, c.b), c.expected);
  }
  EXPECT_TRUE(std::isnan(Hypotenuse(kNan, 1)));
}

}  // namespace
