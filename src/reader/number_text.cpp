// Decimal and integer text from bounded byte runs, independent of the process locale.
#include "number_text.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips white space and a sign; tells whether the number is negative.
const char* SkipSpaceAndSign(const char* p, const char* end, bool& negative) {
  while (p != end && IsWhiteSpace(*p)) ++p;
  negative = p != end && *p == '-';
  if (p != end && (*p == '-' || *p == '+')) ++p;
  return p;
}

// Whether the out-of-range decimal number at `p` is too large rather than too small: its
// first significant digit, moved by the exponent, lies above the units place.
bool Overflows(const char* p, const char* end) {
  long long place = 0;  // decimal place of the first significant digit, before the exponent
  bool seenPoint = false, seenSignificant = false;
  for (; p != end && (IsDigit(*p) || (*p == '.' && !seenPoint)); ++p) {
    if (*p == '.') {
      seenPoint = true;
    } else if (seenSignificant) {
      if (!seenPoint) ++place;  // one more whole digit
    } else if (seenPoint) {
      --place;  // a fraction digit before the first significant one, or that one itself
      seenSignificant = *p != '0';
    } else {
      seenSignificant = *p != '0';  // leading zeros of the whole part do not count
    }
  }
  if (p != end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    const bool negative = q != end && *q == '-';
    if (q != end && (*q == '-' || *q == '+')) ++q;
    long long exponent = 0;
    for (; q != end && IsDigit(*q); ++q) exponent = std::min(exponent * 10 + (*q - '0'), 1'000'000'000LL);
    place += negative ? -exponent : exponent;
  }
  return place > 0;
}

// Exact powers of ten: up to 10^22 every one is a double without rounding.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;
constexpr std::uint64_t kMaxExactMantissa = std::uint64_t{1} << 53;  // every integer up to it is a double

// Digits are taken eight at a time where the text allows, as one 64-bit word whose lowest byte
// is the text's first.
static_assert(std::endian::native == std::endian::little, "a word's lowest byte comes first");
constexpr std::uint64_t kEveryByte = 0x0101010101010101u;  // a byte value times this fills a word with it
constexpr std::uint64_t kLowSeven = 0x7F7F7F7F7F7F7F7Fu;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;
constexpr std::uint64_t kIntegerPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The bytes from `p` as a word: those up to `end`, then zeros. The word is read only from
// [begin, end): at `p` when eight bytes remain, else the last eight before `end`, shifted
// down. False when the whole text is shorter than eight bytes.
inline bool LoadWord(const char* begin, const char* p, const char* end, std::uint64_t& word) {
  constexpr std::ptrdiff_t kWord = sizeof word;
  if (end - p >= kWord) {
    std::memcpy(&word, p, sizeof word);
    return true;
  }
  if (end - begin < kWord) return false;
  std::memcpy(&word, end - kWord, sizeof word);
  word >>= 8 * (kWord - (end - p));  // end > p: the text's last byte is not yet taken
  return true;
}

// How many bytes at the start of `values` are digits, given the bytes xor '0': exactly the
// digits become 0 to 9. Adding 0x76 to a byte's low seven bits carries into its high bit when
// they are 10 or more, and a byte whose own high bit is set is no digit either.
inline int LeadingDigits(std::uint64_t values) {
  const std::uint64_t notDigit = (((values & kLowSeven) + kEveryByte * 0x76) | values) & kHighBits;
  return notDigit == 0 ? 8 : std::countr_zero(notDigit) / 8;
}

// The number that eight digit values spell, the lowest byte the most significant: adjacent
// digits are paired, then pairs into fours, then the two fours into eight.
inline std::uint64_t EightDigits(std::uint64_t values) {
  values = values * 10 + (values >> 8);
  return (((values & 0x000000FF000000FFu) * (100 + (1000000ULL << 32))) +
          (((values >> 16) & 0x000000FF000000FFu) * (1 + (10000ULL << 32)))) >> 32;
}

// Appends the run of digits at `p` to `mantissa` and counts them into `digits`; gives the
// end of the run. The mantissa wraps past 19 digits, which the count tells.
inline const char* TakeDigits(const char* begin, const char* p, const char* end, std::uint64_t& mantissa,
                       std::ptrdiff_t& digits) {
  std::uint64_t word;
  while (p != end && LoadWord(begin, p, end, word)) {
    const std::uint64_t values = word ^ (kEveryByte * '0');
    const int n = LeadingDigits(values);
    if (n == 0) return p;
    // The n digits moved to the top bytes, below them zeros: the same number, eight digits long.
    mantissa = mantissa * kIntegerPowersOfTen[n] + EightDigits(values << (8 * (8 - n)));
    digits += n;
    p += n;
    if (n < 8) return p;
  }
  for (; p != end && IsDigit(*p); ++p, ++digits) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
  return p;
}

// The common case, exactly: when the digits, as an integer, and the power of ten that scales
// them are both doubles without rounding, one multiplication or division rounds once, as the
// correctly rounded conversion does. Gives the first byte after the number, or null when the
// number needs the general conversion. Inlined into both entries, as the hot one had it alone
// (docs/performance.md, "Reading").
[[gnu::always_inline]] inline const char* ParseSimpleDecimal(const char* begin, const char* p, const char* end, double& value) {
  // Up to 19 digits the integer they spell fits in 64 bits; more take the general way.
  constexpr std::ptrdiff_t kMaxDigits = 19;
  std::uint64_t mantissa = 0;
  std::ptrdiff_t digits = 0, fractionDigits = 0;
  p = TakeDigits(begin, p, end, mantissa, digits);
  if (p != end && *p == '.') {
    const std::ptrdiff_t whole = digits;
    p = TakeDigits(begin, p + 1, end, mantissa, digits);
    fractionDigits = digits - whole;
  }
  if (digits > kMaxDigits) return nullptr;
  if (p != end && (*p == 'e' || *p == 'E')) return nullptr;  // rare in an export: the general way
  if (mantissa > kMaxExactMantissa || fractionDigits > kMaxExactPower) return nullptr;
  const double exact = static_cast<double>(mantissa);
  value = fractionDigits == 0 ? exact : exact / kExactPowersOfTen[fractionDigits];
  return p;
}

// The conversion that both entries share; `stop` becomes the first byte after the number, or
// `begin` when there is none.
[[gnu::always_inline]] inline double Decimal(const char* begin, const char* end, const char*& stop) {
  stop = begin;
  bool negative = false;
  const char* p = SkipSpaceAndSign(begin, end, negative);
  // from_chars would also take "inf", "nan" and a second sign: a number starts with a
  // digit, or with a point followed by one.
  if (p == end || !(IsDigit(*p) || (*p == '.' && p + 1 != end && IsDigit(p[1])))) return 0.0;
  double value = 0.0;
  if (const char* simpleEnd = ParseSimpleDecimal(begin, p, end, value)) {
    stop = simpleEnd;
    return negative ? -value : value;
  }
  const auto [generalEnd, ec] = std::from_chars(p, end, value, std::chars_format::general);
  stop = generalEnd;
  if (ec == std::errc::result_out_of_range)
    value = Overflows(p, end) ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -value : value;
}

}  // namespace

double ParseDecimal(const char* begin, const char* end) {
  const char* stop;
  return Decimal(begin, end, stop);
}

DecimalText ReadDecimal(const char* begin, const char* end) {
  DecimalText text;
  text.value = Decimal(begin, end, text.end);
  return text;
}

long ParseInteger(const char* begin, const char* end) {
  bool negative = false;
  const char* p = SkipSpaceAndSign(begin, end, negative);
  long value = 0;
  for (; p != end && IsDigit(*p); ++p) {
    if (value > (std::numeric_limits<long>::max() - 9) / 10) break;  // atol's range ends here
    value = value * 10 + (*p - '0');
  }
  return negative ? -value : value;
}
