// The rows as CSV: a header of the grid's own columns, then every field of every row, numbers in
// their shortest exact form and texts as shown, quoted where they need it.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/makers.hpp"
#include "formats/row_output.hpp"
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

class CsvOutput : public RowOutput {
public:
  explicit CsvOutput(std::ostream& out) : RowOutput(out), last_(GridColumns().size()) {}

  void Begin(const survey::SurveyHead&) override {
    const char* separator = "";
    for (const GridColumn& c : GridColumns()) buffer_.append(std::exchange(separator, ",")).append(c.name);
    buffer_ += '\n';
  }

  void Add(const ImpGpsData& row, const survey::Baseline&) override {
    const char* separator = "";
    const auto columns = GridColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const GridColumn& c = columns[i];
      buffer_ += std::exchange(separator, ",");
      if (c.kind == GridColumn::Kind::Real) AppendShortest(buffer_, Number(row, c), last_[i]);
      else AppendCsvText(buffer_, Text(row, c));
    }
    buffer_ += '\n';
    FlushWhenFull();
  }

  std::optional<std::string> End(const survey::Survey&, const ImportFacts&) override {
    Flush();
    return std::nullopt;
  }

private:
  std::vector<ShortestNumber> last_;  // the number each column last wrote
};

}  // namespace

std::unique_ptr<Output> MakeCsvOutput(std::ostream& out) { return std::make_unique<CsvOutput>(out); }

}  // namespace gpsimport::formats
