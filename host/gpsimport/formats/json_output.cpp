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

class JsonRows : public RecordRows {
public:
  void Write(std::string& out, const ImpGpsData& row) override {
    out += rows_++ == 0 ? "\n  {" : ",\n  {";
    pieces_.Append(out, row, [&row](std::string& text, const GridColumn& c, std::size_t index) {
      text.append(index > 0 ? ", \"" : "\"").append(c.name).append("\": ");
      if (c.kind == GridColumn::Kind::Text) {
        io::AppendJsonText(text, Text(row, c));
      } else if (const double v = Number(row, c); std::isfinite(v)) {
        AppendShortest(text, v);
      } else {
        text += "null";  // JSON has no infinities
      }
    });
    out += '}';
  }

  std::size_t Rows() const { return rows_; }

private:
  std::size_t rows_ = 0;
  RowPieces pieces_;
};

class JsonOutput : public BatchedRowOutput {
public:
  explicit JsonOutput(std::ostream& out) : JsonOutput(out, new JsonRows) {}

  void Begin(const survey::SurveyHead&) override { buffer_ += '['; }

  std::optional<std::string> End(const survey::Survey&, const ImportFacts&) override {
    Settle();
    buffer_ += rows_.Rows() == 0 ? "]\n" : "\n]\n";
    Flush();
    return std::nullopt;
  }

private:
  JsonOutput(std::ostream& out, JsonRows* rows) : BatchedRowOutput(out, std::unique_ptr<RecordRows>(rows)), rows_(*rows) {}

  const JsonRows& rows_;  // owned by the output's writer
};

}  // namespace

std::unique_ptr<Output> MakeJsonOutput(std::ostream& out, const PrintOptions&) { return std::make_unique<JsonOutput>(out); }

}  // namespace gpsimport::formats
