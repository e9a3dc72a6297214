// JSON strings: texts as shown (UTF-8 kept, other bytes as Latin-1), with quotes, backslashes
// and control characters escaped.
#include "io/json_text.hpp"

#include <cstdio>

#include "shown_text.hpp"

namespace gpsimport::io {

void AppendJsonText(std::string& out, std::string_view text) {
  out += '"';
  while (!text.empty()) {
    const ShownCharacter c = NextCharacter(text);
    if (c.codePoint == '"' || c.codePoint == '\\') {
      out += '\\', out += static_cast<char>(c.codePoint);
    } else if (c.codePoint < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c.codePoint));
      out += escape;
    } else {
      AppendShownText(out, text.substr(0, c.bytes));
    }
    text.remove_prefix(c.bytes);
  }
  out += '"';
}

}  // namespace gpsimport::io
