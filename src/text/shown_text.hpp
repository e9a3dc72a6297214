// How the bytes of an export's texts (names, codes) are shown in every output and on every
// screen: valid UTF-8 as it is, any other byte as its Latin-1 character, always written as UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One character of a text as shown: its code point and how many of the text's bytes it takes.
// `fromUtf8` tells a UTF-8 sequence from a lone byte taken as Latin-1 (where both give the
// same code point, as for 0x85 and C2 85, only this tells them apart).
struct ShownCharacter {
  char32_t codePoint;
  std::uint8_t bytes;
  bool fromUtf8;
};

// The character that starts `bytes`, which is not empty. A sequence is UTF-8 only when it is
// the shortest form of a scalar value (no overlong forms, no surrogates, nothing past U+10FFFF),
// so that the text written is valid UTF-8 for every strict reader (SQLite's, Python's).
ShownCharacter NextCharacter(std::string_view bytes);

// Control characters: C0, DEL and C1. A terminal takes them as commands, so they are never
// sent to it raw.
constexpr bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Characters that reorder or break the line they stand in: the bidirectional embeddings,
// overrides and isolates, the left-to-right and right-to-left marks, and the line and paragraph
// separators. A terminal would turn the rest of a line around, or break it, with them.
constexpr bool IsLineReordering(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
         c == 0x2028 || c == 0x2029;
}

// Appends `bytes` as shown, in UTF-8.
void AppendShownText(std::string& out, std::string_view bytes);
std::string ShownText(std::string_view bytes);

// As shown on a terminal: as AppendShownText, but every control character and every character
// that reorders or breaks a line written visibly, a byte as "\x1b" and a UTF-8 sequence as
// "\u0085" or "\u202e". Every text a person reads on a terminal or in a message goes this way.
void AppendTerminalText(std::string& out, std::string_view bytes);
std::string TerminalText(std::string_view bytes);

// As written into XML and HTML (SVG, KML, GPX, the report): as shown, but for what XML 1.0 cannot
// hold, written visibly as a terminal shows it: the C0 controls other than tab, line feed and
// carriage return ("\x1b"), and the noncharacters U+FFFE and U+FFFF ("\ufffe").
void AppendMarkupText(std::string& out, std::string_view bytes);
std::string MarkupText(std::string_view bytes);

// How many characters the text shows, which is what a message counts and a column is padded by.
std::size_t CharacterCount(std::string_view bytes);

// A terminal's column: `bytes` as a terminal shows them, padded with blanks to `width`
// characters, a character taking one column however many bytes it has.
void AppendTerminalCell(std::string& out, std::string_view bytes, std::size_t width);
