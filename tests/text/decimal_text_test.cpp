// Numbers with fixed decimals: the digits printf gives for every double and every count of
// decimals, the sign of a value that shows as zero dropped, and infinity as its sign.
#include "decimal_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace {

// printf's digits, the sign of a zero dropped.
std::string Printed(double v, int decimals) {
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  std::string printed(text);
  if (printed[0] == '-' && printed.find_first_not_of("0.", 1) == std::string::npos) printed.erase(0, 1);
  return printed;
}

struct Case {
  double value;
  int decimals;
  const char* text;
};

const Case kCases[] = {
    {0.125, 2, "0.12"},          // a tie, to even
    {0.375, 2, "0.38"},          // a tie, to even
    {2.5, 0, "2"},               // a tie with no decimals
    {3.5, 0, "4"},
    {0.1, 20, "0.10000000000000000555"},  // more decimals than exact integers hold
    {-0.00004, 4, "0.0000"},     // shows as zero: no sign
    {-0.0, 3, "0.000"},
    {0.0, 0, "0"},
    {-0.00005, 4, "-0.0001"},    // the double below -0.00005 rounds away
    {4364343.5959, 4, "4364343.5959"},
    {45.90130000000001, 10, "45.9013000000"},
    {359.999996, 5, "360.00000"},
    {9007199254740993.0, 2, "9007199254740992.00"},  // past 2^53, no fraction
    {1e300, 1, nullptr},         // nullptr: compared with printf alone
    {5e-324, 4, "0.0000"},      // the least subnormal
    {1.7976931348623157e308, 0, nullptr},  // the largest double
    {INFINITY, 2, "\u221E"},
    {-INFINITY, 2, "-\u221E"},
};

TEST(FixedText, GivesPrintfsDigitsAtTheEdges) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.value << " with " << c.decimals << " decimals");
    if (c.text) {
      EXPECT_EQ(FixedText(c.value, c.decimals), c.text);
    }
    if (std::isfinite(c.value)) {
      EXPECT_EQ(FixedText(c.value, c.decimals), Printed(c.value, c.decimals));
    }
  }
}

// Doubles of every magnitude a survey has and beyond, by random bits within each binade, and
// the ties of every binade: integers and halves at each count of decimals.
TEST(FixedText, GivesPrintfsDigitsForRandomDoublesOfEveryMagnitude) {
  std::mt19937_64 random(20261213);
  for (int exponent = -40; exponent <= 70; ++exponent) {
    for (int i = 0; i < 300; ++i) {
      const double magnitude = std::ldexp(1.0 + std::ldexp(static_cast<double>(random() >> 12), -52), exponent);
      const double v = (random() & 1) ? -magnitude : magnitude;
      const int decimals = static_cast<int>(random() % 22);
      ASSERT_EQ(FixedText(v, decimals), Printed(v, decimals)) << std::hexfloat << v << " with " << decimals;
      // A value on the grid of its decimals and half a step beside it: the ties.
      const double step = std::pow(10.0, -decimals);
      const double tie = std::nearbyint(v / step) * step + step / 2;
      ASSERT_EQ(FixedText(tie, decimals), Printed(tie, decimals)) << std::hexfloat << tie << " with " << decimals;
    }
  }
}

}  // namespace
