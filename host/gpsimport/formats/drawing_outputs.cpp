// The plan and the report as outputs: each takes its rovers as the rows arrive, in memory bounded
// whatever their number, is drawn once the import is over, and written whole to the file named for it.
#include <memory>
#include <optional>
#include <string>

#include "drawings/plan_rovers.hpp"
#include "drawings/plan_svg.hpp"
#include "drawings/report_html.hpp"
#include "formats/makers.hpp"
#include "io/output_file.hpp"
#include "time_text.hpp"

namespace gpsimport::formats {
namespace {

// An output of a file drawn from the survey and its rovers, its plan in the style asked. It keeps
// its own rovers rather than ask the survey to keep every baseline.
class DrawingOutput : public Output {
public:
  DrawingOutput(std::string path, const drawings::PlanStyle& plan) : path_(std::move(path)), plan_(plan) {}

  // The plan places the points at their ground marks in the grid, where one is asked.
  survey::SurveyNeeds Needs() const override { return {.marks = true}; }
  void Begin(const survey::SurveyHead& head) override { rovers_.emplace(head); }
  void Add(const ImpGpsData& row, const survey::Baseline& baseline) override { rovers_->Add(row, baseline); }

protected:
  std::string path_;
  drawings::PlanStyle plan_;
  std::optional<drawings::PlanRovers> rovers_;  // from Begin on
};

class PlanOutput : public DrawingOutput {
public:
  using DrawingOutput::DrawingOutput;
  std::optional<std::string> End(const survey::Survey& survey, const ImportFacts&) override {
    return io::WriteOutputFile(path_, drawings::PlanSvg(survey, *rovers_, plan_));
  }
};

class ReportOutput : public DrawingOutput {
public:
  using DrawingOutput::DrawingOutput;
  // Its baselines give each rover's height step, which comes with where it lies; its ground marks
  // where the survey is in a grid or above the geoid.
  survey::SurveyNeeds Needs() const override { return {.ends = true, .marks = true}; }
  std::optional<std::string> End(const survey::Survey& survey, const ImportFacts& facts) override {
    const drawings::ReportFacts told{facts.reportHeading.title, facts.reportHeading.fields, facts.exportName,
                                     LocalTimeText(facts.importedAt, kReadableLocalTime),
                                     facts.previewRows, facts.summary, facts.findings, facts.pdop};
    return io::WriteOutputFile(path_, drawings::ReportHtml(told, survey, *rovers_, plan_));
  }
};

}  // namespace

std::unique_ptr<Output> MakePlanOutput(const std::string& path, const drawings::PlanStyle& plan) {
  return std::make_unique<PlanOutput>(path, plan);
}
std::unique_ptr<Output> MakeReportOutput(const std::string& path, const drawings::PlanStyle& plan) {
  return std::make_unique<ReportOutput>(path, plan);
}

}  // namespace gpsimport::formats
