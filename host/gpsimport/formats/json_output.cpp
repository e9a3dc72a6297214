// The rows as JSON: one array of objects, each with every field of its row under the grid's own
// column names, numbers in their shortest exact form and texts as shown.
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>

#include "formats/makers.hpp"
#include "formats/row_output.hpp"
#include "io/json_text.hpp"

namespace gpsimport::formats {
namespace {

class JsonOutput : public RowOutput {
public:
  explicit JsonOutput(std::ostream& out) : RowOutput(out) {}

  void Begin(const survey::SurveyHead&) override { buffer_ += '['; }

  void Add(const ImpGpsData& row, const survey::Baseline&) override {
    buffer_ += rows_++ == 0 ? "\n  {" : ",\n  {";
    pieces_.Append(buffer_, row, [&row](std::string& out, const GridColumn& c, std::size_t index) {
      out.append(index > 0 ? ", \"" : "\"").append(c.name).append("\": ");
      if (c.kind == GridColumn::Kind::Text) {
        io::AppendJsonText(out, Text(row, c));
      } else if (const double v = Number(row, c); std::isfinite(v)) {
        AppendShortest(out, v);
      } else {
        out += "null";  // JSON has no infinities
      }
    });
    buffer_ += '}';
    FlushWhenFull();
  }

  std::optional<std::string> End(const survey::Survey&, const ImportFacts&) override {
    buffer_ += rows_ == 0 ? "]\n" : "\n]\n";
    Flush();
    return std::nullopt;
  }

private:
  std::size_t rows_ = 0;
  RowPieces pieces_;
};

}  // namespace

std::unique_ptr<Output> MakeJsonOutput(std::ostream& out, const PrintOptions&) { return std::make_unique<JsonOutput>(out); }

}  // namespace gpsimport::formats
