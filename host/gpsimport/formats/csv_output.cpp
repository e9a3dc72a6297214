// The rows as CSV: a header of the grid's own columns, then every field of every row, numbers in
// their shortest exact form and texts as shown, quoted where they need it.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/csv_text.hpp"
#include "formats/makers.hpp"
#include "formats/row_output.hpp"

namespace gpsimport::formats {
namespace {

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

std::unique_ptr<Output> MakeCsvOutput(std::ostream& out, const PrintOptions&) { return std::make_unique<CsvOutput>(out); }

}  // namespace gpsimport::formats
