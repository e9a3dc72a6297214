// Texts as shown: a strict UTF-8 decoder that falls back to Latin-1 byte by byte, and the UTF-8
// encoder and the terminal's visible escapes built on it.
#include "shown_text.hpp"

#include <algorithm>
#include <cstdio>

namespace {

// The range the second byte of a sequence must lie in, by its lead byte: this alone rules out
// the overlong forms (E0 80..9F, F0 80..8F), the surrogates (ED A0..BF) and values past
// U+10FFFF (F4 90..BF). The later bytes are 80..BF.
struct Lead {
  std::uint8_t length;
  unsigned char secondLow, secondHigh;
  char32_t bits;  // the lead byte's value bits
};

Lead LeadOf(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF, char32_t(b & 0x1F)};
  if (b == 0xE0) return {3, 0xA0, 0xBF, char32_t(b & 0x0F)};
  if (b == 0xED) return {3, 0x80, 0x9F, char32_t(b & 0x0F)};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF, char32_t(b & 0x0F)};
  if (b == 0xF0) return {4, 0x90, 0xBF, char32_t(b & 0x07)};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF, char32_t(b & 0x07)};
  if (b == 0xF4) return {4, 0x80, 0x8F, char32_t(b & 0x07)};
  return {0, 0, 0, 0};
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Appends `bytes` as shown, with every character for which `hidden` holds written as its escape:
// a lone byte as "\x1b", a UTF-8 sequence as "\u0085".
// A template, so that the test is inlined into the loop over every character of a message.
template <class Hidden>
void AppendVisibly(std::string& out, std::string_view bytes, Hidden hidden) {
  while (!bytes.empty()) {
    const ShownCharacter c = NextCharacter(bytes);
    if (hidden(c.codePoint)) {
      char escape[8];
      const bool utf8Sequence = c.fromUtf8 && c.bytes > 1;
      std::snprintf(escape, sizeof escape, utf8Sequence ? "\\u%04x" : "\\x%02x", static_cast<unsigned>(c.codePoint));
      out += escape;
    } else if (c.fromUtf8) {
      out.append(bytes.substr(0, c.bytes));
    } else {
      AppendUtf8(out, c.codePoint);
    }
    bytes.remove_prefix(c.bytes);
  }
}

// What a terminal would take as a command, or lay out other than in the order of the text.
// Below U+00A0 only the controls are; the reordering ones all lie within U+200E..U+2069.
bool NotOnTerminal(char32_t c) { return c < 0xA0 ? IsControl(c) : c >= 0x200E && c <= 0x2069 && IsLineReordering(c); }

// What XML 1.0 cannot hold of what a text shows: the C0 controls but tab, line feed and carriage
// return, and the two noncharacters. DEL and the C1 controls it holds, and keeps.
bool NotInXml(char32_t c) { return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF; }

}  // namespace

ShownCharacter NextCharacter(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char first = byte(0);
  const ShownCharacter latin1{first, 1, false};
  if (first < 0x80) return {first, 1, true};
  const Lead lead = LeadOf(first);
  if (lead.length == 0 || lead.length > bytes.size()) return latin1;
  if (byte(1) < lead.secondLow || byte(1) > lead.secondHigh) return latin1;
  char32_t c = lead.bits;
  for (std::size_t i = 1; i < lead.length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return latin1;
    c = (c << 6) | (byte(i) & 0x3F);
  }
  return {c, lead.length, true};
}

void AppendShownText(std::string& out, std::string_view bytes) {
  while (!bytes.empty()) {
    const ShownCharacter c = NextCharacter(bytes);
    if (c.fromUtf8) out.append(bytes.substr(0, c.bytes));
    else AppendUtf8(out, c.codePoint);
    bytes.remove_prefix(c.bytes);
  }
}

std::string ShownText(std::string_view bytes) {
  std::string out;
  AppendShownText(out, bytes);
  return out;
}

void AppendTerminalText(std::string& out, std::string_view bytes) {
  AppendVisibly(out, bytes, [](char32_t c) { return NotOnTerminal(c); });
}

std::string TerminalText(std::string_view bytes) {
  std::string out;
  AppendTerminalText(out, bytes);
  return out;
}

void AppendMarkupText(std::string& out, std::string_view bytes) {
  AppendVisibly(out, bytes, [](char32_t c) { return NotInXml(c); });
}

std::string MarkupText(std::string_view bytes) {
  std::string out;
  AppendMarkupText(out, bytes);
  return out;
}

std::size_t CharacterCount(std::string_view bytes) {
  std::size_t n = 0;
  for (; !bytes.empty(); ++n) bytes.remove_prefix(NextCharacter(bytes).bytes);
  return n;
}

void AppendTerminalCell(std::string& out, std::string_view bytes, std::size_t width) {
  // Names and codes are mostly printable ASCII, each byte a character shown as it is: such a
  // text is copied whole, where decoding it a character at a time was most of a cell's work.
  if (std::all_of(bytes.begin(), bytes.end(), [](char b) { return b >= 0x20 && b < 0x7F; })) {
    out.append(bytes);
    if (bytes.size() < width) out.append(width - bytes.size(), ' ');
    return;
  }
  const std::size_t start = out.size();
  AppendTerminalText(out, bytes);
  const std::size_t shown = CharacterCount(std::string_view(out).substr(start));
  if (shown < width) out.append(width - shown, ' ');
}
