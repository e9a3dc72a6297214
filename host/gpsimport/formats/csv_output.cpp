// The rows as CSV: a header of the grid's own columns, then every field of every row, numbers in
// their shortest exact form and texts as shown, quoted where they need it.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "formats/csv_text.hpp"
#include "formats/makers.hpp"
#include "formats/row_output.hpp"

namespace gpsimport::formats {
namespace {

class CsvOutput : public RowOutput {
public:
  explicit CsvOutput(std::ostream& out) : RowOutput(out) {}

  void Begin(const survey::SurveyHead&) override {
    const char* separator = "";
    for (const GridColumn& c : GridColumns()) buffer_.append(std::exchange(separator, ",")).append(c.name);
    buffer_ += '\n';
  }

  void Add(const ImpGpsData& row, const survey::Baseline&) override {
    pieces_.Append(buffer_, row, [&row](std::string& out, const GridColumn& c, std::size_t index) {
      if (index > 0) out += ',';
      if (c.kind == GridColumn::Kind::Real) AppendShortest(out, Number(row, c));
      else AppendCsvText(out, Text(row, c));
    });
    buffer_ += '\n';
    FlushWhenFull();
  }

  std::optional<std::string> End(const survey::Survey&, const ImportFacts&) override {
    Flush();
    return std::nullopt;
  }

private:
  RowPieces pieces_;
};

}  // namespace

std::unique_ptr<Output> MakeCsvOutput(std::ostream& out, const PrintOptions&) { return std::make_unique<CsvOutput>(out); }

}  // namespace gpsimport::formats
