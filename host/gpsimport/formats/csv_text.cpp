// A text in a CSV field: shown by the one rule for texts, and quoted where it holds a comma, a
// quote or a line end, its quotes doubled.
#include "formats/csv_text.hpp"

#include <array>

#include "shown_text.hpp"

namespace gpsimport::formats {
namespace {

// What a byte of a field calls for: quotes around the field, for a comma, a quote or a line
// end; the shown form, for a byte outside ASCII. One look-up a byte tells both, where testing
// the four characters alone took four comparisons; most fields need neither and are copied.
enum CsvNeed : unsigned char { kQuotes = 1, kShownForm = 2 };

constexpr std::array<unsigned char, 256> kCsvByteNeeds = [] {
  std::array<unsigned char, 256> needs{};
  for (const unsigned char ch : {',', '"', '\r', '\n'}) needs[ch] = kQuotes;
  for (std::size_t byte = 0x80; byte < needs.size(); ++byte) needs[byte] = kShownForm;
  return needs;
}();

unsigned CsvNeeds(std::string_view text) {
  unsigned needs = 0;
  for (const char ch : text) needs |= kCsvByteNeeds[static_cast<unsigned char>(ch)];
  return needs;
}

}  // namespace

// The characters that call for quotes are ASCII, which a text as shown keeps as they are and
// which no character of more than one byte contains: the bytes are cut at the quotes as read.
void AppendCsvText(std::string& out, std::string_view text) {
  const unsigned needs = CsvNeeds(text);
  if ((needs & kQuotes) == 0) {
    if ((needs & kShownForm) != 0) AppendShownText(out, text);
    else out += text;  // ASCII is its own shown form
    return;
  }
  out += '"';
  for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos; text.remove_prefix(quote + 1)) {
    AppendShownText(out, text.substr(0, quote + 1));
    out += '"';
  }
  AppendShownText(out, text);
  out += '"';
}

}  // namespace gpsimport::formats
