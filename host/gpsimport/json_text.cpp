// JSON strings: UTF-8 sequences kept, quotes, backslashes and control bytes escaped, any other
// byte escaped as the Latin-1 character of its value.
#include "json_text.hpp"

#include <cstdio>

namespace {

// Length of the UTF-8 sequence that starts `text`, or 0 when it is not one.
std::size_t Utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  const std::size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (n == 0 || n > text.size()) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  return n;
}

// "\u00XX": the JSON escape of a code point below 256.
void AppendUnicodeEscape(std::string& out, unsigned char codePoint) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04x", codePoint);
  out += escape;
}

}  // namespace

void AppendJsonText(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch == '"' || ch == '\\') {
      out += '\\', out += static_cast<char>(ch), ++i;
    } else if (ch < 0x20) {
      AppendUnicodeEscape(out, ch), ++i;
    } else if (ch < 0x80) {
      out += static_cast<char>(ch), ++i;
    } else if (const std::size_t n = Utf8Length(text.substr(i))) {
      out += text.substr(i, n), i += n;
    } else {
      AppendUnicodeEscape(out, ch), ++i;
    }
  }
  out += '"';
}
