// Numbers as text: fixed decimals with the digits printf gives for every double and every count
// of decimals, and the shortest form byte for byte as to_chars writes it.
#include "decimal_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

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

// The shortest form as to_chars writes it: the reference every output's numbers were written by.
std::string ToChars(double v) {
  char text[kShortestTextCapacity];
  return {text, std::to_chars(text, text + sizeof text, v).ptr};
}

std::string Shortest(double v) {
  char text[kShortestTextCapacity];
  return {text, WriteShortest(v, text)};
}

// Where the choice between fixed and scientific form, or their layout, could go wrong: zeros and
// their signs, the subnormals, the powers of ten on both sides of the switch from one form to
// the other, integers up to 2^53 and past it (whose fixed form is the double's own integer),
// the ends of the doubles, infinities and NaN.
std::vector<double> EdgeValues() {
  std::vector<double> values = {0.0, -0.0, 5e-324, -5e-324, 2.2250738585072009e-308, 2.2250738585072014e-308,
                                std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(), 0.1, 0.3, 1.0 / 3, 2.0 / 3,
                                123456789012345680000.0, 9007199254740993.0, 4364343.5959, -2237.015699999407};
  for (int p = -325; p <= 309; ++p) {
    const double power = std::pow(10.0, p);
    for (const double v : {power, std::nextafter(power, 0.0), std::nextafter(power, INFINITY), 1.5 * power,
                           1.25 * power, 9.999999 * power, 123456789.0 * power}) {
      values.push_back(v);
      values.push_back(-v);
    }
  }
  for (double integer = 1; integer <= 9007199254740992.0 * 4; integer = integer * 3 + 1) {
    for (const double v : {integer, integer - 1, integer + 1, integer * 10, integer * 100}) values.push_back(v);
  }
  for (int bit = 0; bit <= 76; ++bit) values.push_back(std::ldexp(1.0, bit));
  return values;
}

TEST(ShortestText, WritesToCharsBytesAtTheEdges) {
  for (const double v : EdgeValues()) {
    ASSERT_EQ(Shortest(v), ToChars(v)) << std::hexfloat << v;
  }
}

// Random bit patterns cover every exponent, the subnormals and the NaNs alike; random values of
// a survey's magnitudes with few decimals cover the short texts that real exports give.
TEST(ShortestText, WritesToCharsBytesForRandomDoubles) {
  std::mt19937_64 random(20261214);
  for (int i = 0; i < 2'000'000; ++i) {
    const double v = std::bit_cast<double>(random());
    ASSERT_EQ(Shortest(v), ToChars(v)) << std::hexfloat << v;
  }
  for (int i = 0; i < 500'000; ++i) {
    const double scale = std::pow(10.0, static_cast<int>(random() % 9));
    const double v = static_cast<double>(static_cast<std::int64_t>(random() % 20'000'000'000) - 10'000'000'000) / scale;
    ASSERT_EQ(Shortest(v), ToChars(v)) << std::hexfloat << v;
  }
}

}  // namespace
