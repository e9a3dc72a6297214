// The plane hypotenuse that distances are computed with on every platform: exact where the
// result is representable, no overflow or underflow on the way, infinities and NaNs as hypot's.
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
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(Hypotenuse(c.a, c.b), c.expected);
  }
  EXPECT_TRUE(std::isnan(Hypotenuse(kNan, 1)));
}

}  // namespace
