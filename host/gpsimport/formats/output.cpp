// The run of an import's outputs: one survey maker for all, asked for what the most demanding
// output needs, and each output begun, fed and ended in its turn.
#include "formats/output.hpp"

namespace gpsimport::formats {

void OutputRun::Take(std::unique_ptr<Output> output, Target target) {
  outputs_.push_back({std::move(output), target});
}

survey::SurveyMaker& OutputRun::Maker() {
  if (!maker_) {
    survey::SurveyNeeds needs{.rowBaselines = false};
    for (const Taken& t : outputs_) {
      const survey::SurveyNeeds its = t.output->Needs();
      needs.ends = needs.ends || its.ends;
      needs.baselines = needs.baselines || its.baselines;
      needs.marks = needs.marks || its.marks;
      needs.rowBaselines = needs.rowBaselines || its.rowBaselines;
    }
    maker_.emplace(needs, coordinates_);
  }
  return *maker_;
}

void OutputRun::Begin() {
  begun_ = true;
  for (Taken& t : outputs_) t.output->Begin(Maker().Head());
}

void OutputRun::Add(const ImpGpsData& row) {
  const survey::Baseline& baseline = Maker().Add(row);
  if (!begun_) Begin();
  for (Taken& t : outputs_) t.output->Add(row, baseline);
}

std::optional<std::string> OutputRun::End(Target target, const ImportFacts& facts) {
  if (!begun_) Begin();
  if (!survey_) survey_ = Maker().Finish();
  std::optional<std::string> why;
  for (Taken& t : outputs_) {
    if (t.target != target) continue;
    auto itsWhy = t.output->End(*survey_, facts);
    if (!why) why = std::move(itsWhy);
  }
  return why;
}

}  // namespace gpsimport::formats
