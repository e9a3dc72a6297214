// Numbers as a plan, a report and the XML documents show them: the same in every locale, no
// sign on a value that shows as zero, and a number beyond the doubles as what it is.
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

// A number beyond the doubles, which an export's "1e999" reads as (a PDOP), or the length of a
// baseline between points at the doubles' far end: the sign of infinity, never the word "inf"
// that a program would take for a number of its own.
inline std::string InfiniteText(double v) { return v < 0 ? "-\u221E" : "\u221E"; }

// `v` with `decimals` digits after the point ("-0.0000" shows as "0.0000"): the digits of its
// exact value rounded half to even, as printf and to_chars give them.
std::string FixedText(double v, int decimals);
// The same text appended to `out`, where a line is assembled.
void AppendFixedText(std::string& out, double v, int decimals);

// Room for the shortest form of any double: the longest, "-2.2250738585072014e-308", and more.
inline constexpr std::size_t kShortestTextCapacity = 32;

// The shortest form of `v` that reads back as exactly it, written into `text`; its length. The
// same bytes as std::to_chars(v): fixed or scientific, whichever is shorter, fixed on a tie.
// Where a program reads the number: an infinity is "inf", which those that show it replace.
std::size_t WriteShortest(double v, char (&text)[kShortestTextCapacity]);

// `v` in the shortest form that reads back as exactly it: a value as the export gave it.
inline std::string ShortestText(double v) {
  if (std::isinf(v)) return InfiniteText(v);
  char text[kShortestTextCapacity];
  return {text, WriteShortest(v, text)};
}
