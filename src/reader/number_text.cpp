// Decimal and integer text from bounded byte runs, independent of the process locale.
#include "number_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

// The bytes that isspace accepts in the C locale.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips white space and a sign; tells whether the number is negative.
const char* SkipSpaceAndSign(const char* p, const char* end, bool& negative) {
  while (p != end && IsSpace(*p)) ++p;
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

}  // namespace

double ParseDecimal(const char* begin, const char* end) {
  bool negative = false;
  const char* p = SkipSpaceAndSign(begin, end, negative);
  // from_chars would also take "inf", "nan" and a second sign: a number starts with a
  // digit, or with a point followed by one.
  if (p == end || !(IsDigit(*p) || (*p == '.' && p + 1 != end && IsDigit(p[1])))) return 0.0;
  double value = 0.0;
  const auto [stop, ec] = std::from_chars(p, end, value, std::chars_format::general);
  (void)stop;
  if (ec == std::errc::result_out_of_range)
    value = Overflows(p, end) ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -value : value;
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
