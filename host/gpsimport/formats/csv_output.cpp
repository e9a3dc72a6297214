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

class CsvRows : public RecordRows {
public:
  void Write(std::string& out, const ImpGpsData& row) override {
    pieces_.Append(out, row, [&row](std::string& text, const GridColumn& c, std::size_t index) {
      if (index > 0) text += ',';
      if (c.kind == GridColumn::Kind::Real) AppendShortest(text, Number(row, c));
      else AppendCsvText(text, Text(row, c));
    });
    out += '\n';
  }

private:
  RowPieces pieces_;
};

class CsvOutput : public BatchedRowOutput {
public:
  explicit CsvOutput(std::ostream& out) : BatchedRowOutput(out, std::make_unique<CsvRows>()) {}

  void Begin(const survey::SurveyHead&) override {
    const char* separator = "";
    for (const GridColumn& c : GridColumns()) buffer_.append(std::exchange(separator, ",")).append(c.name);
    buffer_ += '\n';
  }

  std::optional<std::string> End(const survey::Survey&, const ImportFacts&) override {
    Settle();
    Flush();
    return std::nullopt;
  }
};

}  // namespace

std::unique_ptr<Output> MakeCsvOutput(std::ostream& out, const PrintOptions&) { return std::make_unique<CsvOutput>(out); }

}  // namespace gpsimport::formats
