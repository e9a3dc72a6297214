// Every point of the survey as CSV, the station first: the ground marks as surveyed, where they
// lie on the ellipsoid, and in the grid and above the geoid where the command line asks.
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "decimal_text.hpp"
#include "formats/csv_text.hpp"
#include "formats/makers.hpp"
#include "formats/row_output.hpp"
#include "survey/decimals.hpp"

namespace gpsimport::formats {
namespace {

namespace decimals = survey::decimals;

class PointsOutput : public RowOutput {
public:
  explicit PointsOutput(std::ostream& out) : RowOutput(out) {}

  survey::SurveyNeeds Needs() const override { return {.marks = true}; }

  void Begin(const survey::SurveyHead& head) override {
    inGrid_ = head.inGrid;
    aboveGeoid_ = head.aboveGeoid;
    buffer_ += "name,role,code,latitude,longitude,ellipsoidalHeight";
    if (inGrid_) buffer_ += ",easting,northing";
    if (aboveGeoid_) buffer_ += ",geoidUndulation,orthometricHeight";
    buffer_ += '\n';
    if (head.station) AddPoint(head.station->name, "station", head.station->code, head.station->mark,
                               head.station->markGrid);
  }

  void Add(const ImpGpsData& row, const survey::Baseline& baseline) override {
    AddPoint(survey::FieldText(row.roverName), "rover", survey::FieldText(row.roverCode), baseline.mark,
             baseline.markGrid);
    FlushWhenFull();
  }

  std::optional<std::string> End(const survey::Survey&, const ImportFacts&) override {
    Flush();
    return std::nullopt;
  }

private:
  // A number with its decimals; an empty field where PROJ gave none, never a zero.
  void AppendNumber(double v, int places) {
    buffer_ += ',';
    if (!std::isnan(v)) buffer_ += FixedText(v, places);
  }

  void AddPoint(std::string_view name, const char* role, std::string_view code, const survey::Place& mark,
                const survey::GridPosition& grid) {
    AppendCsvText(buffer_, name);
    buffer_.append(",").append(role).append(",");
    AppendCsvText(buffer_, code);
    AppendNumber(mark.latitude, decimals::kDegrees);
    AppendNumber(mark.longitude, decimals::kDegrees);
    AppendNumber(mark.height, decimals::kMetres);
    if (inGrid_) {
      AppendNumber(grid.easting, decimals::kMetres);
      AppendNumber(grid.northing, decimals::kMetres);
    }
    if (aboveGeoid_) {
      AppendNumber(grid.undulation, decimals::kMetres);
      AppendNumber(grid.orthometricHeight, decimals::kMetres);
    }
    buffer_ += '\n';
  }

  bool inGrid_ = false, aboveGeoid_ = false;
};

}  // namespace

std::unique_ptr<Output> MakePointsOutput(std::ostream& out, const PrintOptions&) { return std::make_unique<PointsOutput>(out); }

}  // namespace gpsimport::formats
