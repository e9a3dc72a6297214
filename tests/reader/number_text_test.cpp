// Numbers from export text: atof and atol as the C locale reads them, decimal only.
#include "number_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <limits>
#include <memory>
#include <string>

namespace {

double Decimal(const char* text) { return ParseDecimal(text, text + std::strlen(text)); }
long Integer(const char* text) { return ParseInteger(text, text + std::strlen(text)); }

TEST(ParseDecimal, ReadsAsAtofInTheCLocale) {
  const struct { const char* text; double value; } kCases[] = {
      {"1.5", 1.5},      {" 12.25", 12.25}, {"\t7", 7.0},    {"1,5", 1.0},     {"-2.5e3", -2500.0},
      {"+3", 3.0},       {".5", 0.5},       {"5.", 5.0},     {"1e", 1.0},      {"1.500|WGX", 1.5},
      {"", 0.0},         {"abc", 0.0},      {"-", 0.0},      {".", 0.0},       {"--1", 0.0},
      {"+-1", 0.0},      {"inf", 0.0},      {"nan", 0.0},    {"0x10", 0.0},    {"1e-999", 0.0},
      {"000000000000000000004397354.123", 4397354.123},
  };
  for (const auto& c : kCases) EXPECT_EQ(Decimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(ParseDecimal, MagnitudesBeyondTheDoubleRangeSaturateAsAtofDoes) {
  EXPECT_EQ(Decimal("1e999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(Decimal("-123456e400"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(Decimal("0.0000001e-400"), 0.0);
  EXPECT_EQ(Decimal("0e99999"), 0.0);
}

TEST(ParseDecimal, AgreesWithStrtodToTheLastBit) {
  // Coordinates, heights and PDOPs as exports write them, and the digit counts around the
  // limits of exact arithmetic, against the C library's correctly rounded conversion.
  std::mt19937_64 random(20261212);
  const char* const kShapes[] = {"%.4f", "%.3f", "%.1f", "%.10f", "%.17g", "%.0f", "%.20f"};
  std::uniform_real_distribution<double> magnitude(-7, 7);
  for (int i = 0; i < 200000; ++i) {
    char text[64];
    const double v = std::pow(10.0, magnitude(random)) * (i % 2 ? -1 : 1);
    std::snprintf(text, sizeof text, kShapes[i % std::size(kShapes)], v);
    ASSERT_EQ(Decimal(text), std::strtod(text, nullptr)) << text;
  }
  for (const char* text : {"9007199254740993", "9007199254740992.5", "0.1", "123456789012345678901234",
                           "4503599627370496.5", "1.0000000000000002220446049250313", "0.0000000000000000000000001"}) {
    EXPECT_EQ(Decimal(text), std::strtod(text, nullptr)) << text;
  }
}

// Every cut of each text, in a heap block of exactly its size, so that a read outside it is
// an error under the address sanitizer: the number is the one strtod reads in the cut alone.
TEST(ParseDecimal, ReadsOnlyItsOwnBytes) {
  for (const std::string text : {"12345", "4364343.5959|WGY", " 850176.5672", "1.534", "123456789.12345678",
                                 "12345678901234567890.5", "-0.00000000123", "1234567.e5", "98765432"}) {
    for (std::size_t length = 0; length <= text.size(); ++length) {
      const auto cut = std::make_unique<char[]>(std::max<std::size_t>(length, 1));
      std::memcpy(cut.get(), text.data(), length);
      const std::string alone = text.substr(0, length);
      EXPECT_EQ(ParseDecimal(cut.get(), cut.get() + length), std::strtod(alone.c_str(), nullptr)) << alone;
    }
  }
}

TEST(ParseInteger, ReadsAsAtol) {
  const struct { const char* text; long value; } kCases[] = {
      {"09", 9}, {" 9", 9}, {"-5", -5}, {"+7", 7}, {"12x", 12}, {"ab", 0}, {"", 0}, {"- 5", 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(Integer(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
