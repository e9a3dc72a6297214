// The one rule for showing a text's bytes: valid UTF-8 kept, other bytes as Latin-1, control
// characters visible on a terminal; and a strict UTF-8 reader's verdict on what is written.
#include "shown_text.hpp"

#include <gtest/gtest.h>

#include <random>

#if !defined(_WIN32)
#include <iconv.h>
#endif

namespace {

struct Case {
  const char* what;
  std::string bytes, shown, terminal;
  std::size_t characters;
};

const Case kCases[] = {
    {"ASCII", "BASE_01", "BASE_01", "BASE_01", 7},
    {"UTF-8 of two, three and four bytes", "CITT\xC3\x80 \xE2\x82\xAC \xF0\x9F\x93\x8D", "CITT\xC3\x80 \xE2\x82\xAC \xF0\x9F\x93\x8D",
     "CITT\xC3\x80 \xE2\x82\xAC \xF0\x9F\x93\x8D", 9},
    {"Latin-1", "CAF\xC9", "CAF\xC3\x89", "CAF\xC3\x89", 4},
    {"a name cut inside a character", "\xC3\x80\xC3\x88\xC3\x8C\xC3\x92\xC3\x99\xC3\xA0\xC3\xA8\xC3",
     "\xC3\x80\xC3\x88\xC3\x8C\xC3\x92\xC3\x99\xC3\xA0\xC3\xA8\xC3\x83", "\xC3\x80\xC3\x88\xC3\x8C\xC3\x92\xC3\x99\xC3\xA0\xC3\xA8\xC3\x83", 8},
    {"overlong forms", "\xC0\x80\xE0\x80\x80", "\xC3\x80\xC2\x80\xC3\xA0\xC2\x80\xC2\x80",
     "\xC3\x80\\x80\xC3\xA0\\x80\\x80", 5},
    {"a surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80", "\xC3\xAD\xC2\xA0\\x80", 3},
    {"past U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80", "\xC3\xB4\\x90\\x80\\x80", 4},
    {"the last scalar value", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", 1},
    {"controls", "A\x1b[2JB\x7F\tC", "A\x1b[2JB\x7F\tC", "A\\x1b[2JB\\x7f\\x09C", 9},
    {"C1 as a byte and as UTF-8", "\x85|\xC2\x85", "\xC2\x85|\xC2\x85", "\\x85|\\u0085", 3},
    {"bidirectional overrides, embeddings and marks", "A\xE2\x80\xAE" "BC\xE2\x80\xAA\xE2\x80\x8E\xE2\x80\x8F",
     "A\xE2\x80\xAE" "BC\xE2\x80\xAA\xE2\x80\x8E\xE2\x80\x8F", "A\\u202eBC\\u202a\\u200e\\u200f", 7},
    {"bidirectional isolates", "\xE2\x81\xA6X\xE2\x81\xA9", "\xE2\x81\xA6X\xE2\x81\xA9", "\\u2066X\\u2069", 3},
    {"line and paragraph separators", "A\xE2\x80\xA8" "B\xE2\x80\xA9", "A\xE2\x80\xA8" "B\xE2\x80\xA9",
     "A\\u2028B\\u2029", 4},
    {"the characters next to those, shown as they are", "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
     "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA", "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA", 4},
    {"a zero byte", std::string("A\0B", 3), std::string("A\0B", 3), "A\\x00B", 3},
    {"empty", "", "", "", 0},
};

TEST(ShownText, KeepsUtf8TakesOtherBytesAsLatin1AndShowsControlsAndReorderingOnTerminals) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ShownText(c.bytes), c.shown);
    EXPECT_EQ(TerminalText(c.bytes), c.terminal);
    EXPECT_EQ(CharacterCount(c.bytes), c.characters);
  }
}

// A terminal's column: the text as a terminal shows it, after what the line already holds, padded
// by the characters it shows (never the bytes) to the width, and never cut where it is wider.
TEST(ShownText, ATerminalCellIsTheTerminalTextPaddedByItsCharacters) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const std::size_t width : {std::size_t{0}, std::size_t{8}, std::size_t{20}}) {
      std::string cell = "|";
      AppendTerminalCell(cell, c.bytes, width);
      const std::size_t shown = CharacterCount(c.terminal);
      EXPECT_EQ(cell, "|" + c.terminal + std::string(width > shown ? width - shown : 0, ' ')) << width;
    }
  }
}

TEST(ShownText, MarkupShowsVisiblyWhatXmlCannotHold) {
  EXPECT_EQ(MarkupText("A\xEF\xBF\xBE" "B\xEF\xBF\xBF\xEF\xBF\xBD"), "A\\ufffeB\\uffff\xEF\xBF\xBD");
  // Of the controls only those XML cannot hold are escaped; tab, line ends, DEL and C1 stay.
  EXPECT_EQ(MarkupText("A\x1b\x01\tB\r\n\x7f\x85"), "A\\x1b\\x01\tB\r\n\x7f\xC2\x85");
  // A terminal shows them as any other character.
  EXPECT_EQ(TerminalText("\xEF\xBF\xBE"), "\xEF\xBF\xBE");
}

#if !defined(_WIN32)
// glibc's converter to UTF-16, a strict reader: it takes no overlong form and no surrogate, and
// UTF-16 holds nothing past U+10FFFF.
bool ValidUtf8(const std::string& text) {
  iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
  std::string in = text, out(text.size() * 4 + 4, '\0');
  char* inp = in.data();
  char* outp = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  const bool ok = iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  return ok;
}

TEST(ShownText, IsValidUtf8ForAnyBytesAndLeavesValidUtf8Alone) {
  // The judge agrees on the table's cases: what was repaired was not UTF-8.
  for (const Case& c : kCases) EXPECT_EQ(ValidUtf8(c.bytes), c.shown == c.bytes) << c.what;
  std::mt19937 random(13);
  // Bytes near the edges of the UTF-8 ranges, so that most strings hold sequences, good and bad.
  const unsigned char pool[] = {'A', 0x00, 0x1B, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
                                0xDF, 0xE0, 0xE1, 0xE2, 0xED, 0xEF, 0xF0, 0xF3, 0xF4, 0xF5, 0xFF};
  int valid = 0;
  for (int n = 0; n < 200000; ++n) {
    std::string bytes(random() % 6, '\0');
    for (char& b : bytes) b = static_cast<char>(pool[random() % sizeof pool]);
    const std::string shown = ShownText(bytes), terminal = TerminalText(bytes);
    ASSERT_TRUE(ValidUtf8(shown)) << testing::PrintToString(bytes);
    ASSERT_TRUE(ValidUtf8(terminal)) << testing::PrintToString(bytes);
    for (std::string_view rest = terminal; !rest.empty();) {
      const ShownCharacter c = NextCharacter(rest);
      ASSERT_FALSE(IsControl(c.codePoint) || IsLineReordering(c.codePoint)) << testing::PrintToString(bytes);
      rest.remove_prefix(c.bytes);
    }
    if (ValidUtf8(bytes)) {
      ++valid;
      ASSERT_EQ(shown, bytes);
    }
  }
  EXPECT_GT(valid, 10000);  // the pool gives valid texts too, not only repaired ones
}
#endif

}  // namespace
