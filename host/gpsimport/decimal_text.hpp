// Numbers as a plan and a report show them: the same in every locale, and no sign on a value
// that shows as zero.
#pragma once

#include <charconv>
#include <limits>
#include <string>
#include <string_view>

// `v`, finite, with `decimals` digits after the point ("-0.0000" shows as "0.0000").
inline std::string FixedText(double v, int decimals) {
  // The widest fixed form of a finite double: 309 digits, a sign, a point and the decimals.
  char buffer[std::numeric_limits<double>::max_exponent10 + 32];
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals).ptr;
  const char* begin = buffer;
  if (*begin == '-' && std::string_view(begin + 1, end).find_first_not_of("0.") == std::string_view::npos) ++begin;
  return {begin, end};
}

// `v` in the shortest form that reads back as exactly it: a value as the export gave it.
inline std::string ShortestText(double v) {
  char buffer[32];
  return {buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr};
}
