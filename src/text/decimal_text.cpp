// Numbers as text at a fraction of the C++ library's cost: fixed decimals by exact integer
// arithmetic (printf's digits), and the shortest form by Dragonbox laid out as to_chars lays it.
#include "decimal_text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// From here on doubles are integers that their shortest digits padded with zeros need not equal,
// and to_chars writes such a value's own integer where the fixed form is the shorter (below 10^22).
constexpr double kFirstInexactInteger = 9007199254740992.0;  // 2^53

// Room for the text that the integer way writes: a sign, 20 digits (below 2^64), a point.
constexpr std::size_t kIntegerTextCapacity = 24;

#if defined(__SIZEOF_INT128__)
// GCC's and Clang's 128-bit integer, on every 64-bit target; 32-bit ones take to_chars' way.
__extension__ using Uint128 = unsigned __int128;

// The most decimals the integer way takes: 10^19 < 2^64, so that a mantissa below 2^53 times it
// stays below 2^117, within 128 bits.
constexpr int kMostDecimals = 19;

// 10^d for every number of decimals the integer way takes.
constexpr auto kPowersOfTen = [] {
  std::array<std::uint64_t, kMostDecimals + 1> powers{};
  std::uint64_t power = 1;
  for (auto& p : powers) p = std::exchange(power, power * 10);
  return powers;
}();

// Method. A finite double is m * 2^e exactly, m an integer below 2^53. Where e <= 0, v * 10^d is
// m * 10^d / 2^-e: the product exact in 128 bits, the quotient and the remainder of the shift
// exact too, and the remainder against half the divisor rounds it half to even, as printf rounds
// the exact value. The rounded integer written with d digits after the point is the text. Values
// of 2^53 and beyond (e > 0, integers with no fraction), very small ones (a shift past 120 bits)
// and a rounded integer past 64 bits are left to to_chars, which gives the same digits slower.
char* WriteByIntegers(double v, int decimals, char* text) {
  if (decimals < 0 || decimals > kMostDecimals) return nullptr;
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int shift = m == 0 ? 0 : 1075 - (biased == 0 ? 1 : biased);  // -e; any for a zero
  if (shift < 0 || shift > 120) return nullptr;
  const std::uint64_t scale = kPowersOfTen[decimals];
  const Uint128 product = static_cast<Uint128>(m) * scale;
  Uint128 rounded = product >> shift;
  if (shift > 0) {
    const Uint128 remainder = product - (rounded << shift), half = static_cast<Uint128>(1) << (shift - 1);
    if (remainder > half || (remainder == half && (rounded & 1))) ++rounded;
  }
  if (rounded >> 64) return nullptr;
  const auto n = static_cast<std::uint64_t>(rounded);
  // No sign on a value that shows as zero; at least one digit before the point, a zero where
  // the value is below 1. fmt's writer takes two digits a step.
  if ((bits >> 63) && n != 0) *text++ = '-';
  const int count = std::max(fmt::detail::count_digits(n), decimals + 1);
  return fmt::detail::write_significand(text, n, count, count - decimals, decimals > 0 ? '.' : '\0');
}
#else
char* WriteByIntegers(double, int, char*) { return nullptr; }
#endif

}  // namespace

void AppendFixedText(std::string& out, double v, int decimals) {
  if (std::isinf(v)) {
    out += InfiniteText(v);
    return;
  }
  if (std::isfinite(v)) {
    char text[kIntegerTextCapacity];
    if (const char* end = WriteByIntegers(v, decimals, text)) {
      out.append(text, static_cast<std::size_t>(end - text));
      return;
    }
  }
  // The widest fixed form of a finite double: 309 digits, a sign, a point and the decimals.
  char buffer[std::numeric_limits<double>::max_exponent10 + 32];
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals).ptr;
  const char* begin = buffer;
  if (*begin == '-' && std::string_view(begin + 1, end).find_first_not_of("0.") == std::string_view::npos) ++begin;
  out.append(begin, end);
}

std::string FixedText(double v, int decimals) {
  std::string text;
  AppendFixedText(text, v, decimals);
  return text;
}

// The shortest digits are Dragonbox's (fmt's, whose own layout is not to_chars'): d digits times
// 10^e, written by fmt's digit writers, two digits a step. The form follows to_chars' rule, the
// shorter of fixed and scientific (at least two exponent digits, as printf), fixed on a tie.
std::size_t WriteShortest(double v, char (&text)[kShortestTextCapacity]) {
  if (!std::isfinite(v) || (std::abs(v) >= kFirstInexactInteger && std::abs(v) < 1e22)) {
    return static_cast<std::size_t>(std::to_chars(text, text + kShortestTextCapacity, v).ptr - text);
  }
  namespace fmt_detail = fmt::detail;
  const auto decimal = fmt_detail::dragonbox::to_decimal(v);  // of |v|; 0 for a zero
  const std::uint64_t digits = decimal.significand;
  const int count = fmt_detail::count_digits(digits), e = decimal.exponent;
  const int scientificExponent = e + count - 1, magnitude = std::abs(scientificExponent);
  const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + (magnitude >= 100 ? 3 : 2);
  const int fixedLength = e >= 0 ? count + e : (-e < count ? count + 1 : 2 - e);
  char* out = text;
  if (std::signbit(v)) *out++ = '-';
  if (fixedLength > scientificLength) {
    out = fmt_detail::write_significand(out, digits, count, 1, count > 1 ? '.' : '\0');
    *out++ = 'e';
    *out++ = scientificExponent < 0 ? '-' : '+';
    if (magnitude < 10) *out++ = '0';
    const auto exponent = static_cast<std::uint32_t>(magnitude);
    return static_cast<std::size_t>(fmt_detail::format_decimal(out, exponent, fmt_detail::count_digits(exponent)).end - text);
  }
  if (e >= 0) {
    out = std::fill_n(fmt_detail::format_decimal(out, digits, count).end, e, '0');
  } else if (-e < count) {
    out = fmt_detail::write_significand(out, digits, count, count + e, '.');
  } else {
    *out++ = '0';
    *out++ = '.';
    out = fmt_detail::format_decimal(std::fill_n(out, -e - count, '0'), digits, count).end;
  }
  return static_cast<std::size_t>(out - text);
}
