// Numbers written as text in the export, converted as the C library's atof and atol do in
// the C locale, but from a bounded run of bytes and for plain decimal notation only.
#pragma once

// The bytes that atof and atol skip before a number: white space in the C locale.
inline bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// White space is skipped, then come an optional sign, digits with an optional '.', and an
// optional exponent; conversion stops at the first byte that cannot continue the number, and
// text without a number gives 0. A comma is not a decimal point, whatever the process locale;
// "inf", "nan" and hexadecimal are not numbers here. A magnitude beyond the double range gives
// an infinity of its sign, one below it a zero, as atof would.
double ParseDecimal(const char* begin, const char* end);

// The same conversion, and where the number ended: `end` is the first byte after it, or
// `begin` itself when the text holds no number.
struct DecimalText {
  double value;
  const char* end;
};
DecimalText ReadDecimal(const char* begin, const char* end);

// White space, an optional sign and decimal digits, as atol reads them; no digits give 0.
long ParseInteger(const char* begin, const char* end);
