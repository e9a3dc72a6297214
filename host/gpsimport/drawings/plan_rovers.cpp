// The plan's rovers taken one by one: kept whole up to the listed, then folded into the density
// of their frames; counted by code up to as many codes as are listed.
#include "drawings/plan_rovers.hpp"

#include <cmath>

namespace gpsimport::drawings {

namespace {

bool Placed(const survey::GridPosition& g) { return std::isfinite(g.easting) && std::isfinite(g.northing); }

}  // namespace

void DensityFold::Add(double east, double north) {
  if (std::isnan(east) || std::isnan(north)) {
    ++unplaced_;
    return;
  }
  const double dx = east - centreEast_, dy = north - centreNorth_;
  while (!(std::abs(dx) < halfSide_ && std::abs(dy) < halfSide_)) Double();
  const double cell = 2 * halfSide_ / kSide;
  // A point a hair inside the east or north edge may round onto it: it belongs to the last cell.
  const auto index = [&](double d) { return std::min(static_cast<std::size_t>((d + halfSide_) / cell), kSide - 1); };
  ++counts_[index(dy) * kSide + index(dx)];
  if (placed_ == 0) {
    west_ = east_ = east, south_ = north_ = north;
  } else {
    west_ = std::min(west_, east), east_ = std::max(east_, east);
    south_ = std::min(south_, north), north_ = std::max(north_, north);
  }
  ++placed_;
}

void DensityFold::Double() {
  // The old square is the middle half of the new one along each side: its cell (c, r) lies in
  // the new cell (kSide / 4 + c / 2, kSide / 4 + r / 2).
  std::vector<std::uint64_t> doubled(kSide * kSide);
  for (std::size_t row = 0; row < kSide; ++row) {
    for (std::size_t column = 0; column < kSide; ++column) {
      doubled[(kSide / 4 + row / 2) * kSide + kSide / 4 + column / 2] += counts_[row * kSide + column];
    }
  }
  counts_ = std::move(doubled);
  halfSide_ *= 2;
}

PlanRovers::PlanRovers(const survey::SurveyHead& head)
    : allInGrid_(head.inGrid && head.station && Placed(head.station->markGrid)) {
  if (allInGrid_) gridDensity_.emplace(WithinFarthest(head.station->markGrid.easting), WithinFarthest(head.station->markGrid.northing));
}

void PlanRovers::Add(const ImpGpsData& row, const survey::Baseline& baseline) {
  if (count_ < kListedRoversAtMost) {
    Add(survey::KeptBaseline(row, baseline));
  } else {
    Pass(survey::FieldText(row.roverCode), baseline.east, baseline.north, baseline.markGrid);
  }
}

void PlanRovers::Add(survey::SurveyBaseline rover) {
  if (count_ < kListedRoversAtMost) {
    ++count_;
    Tally(rover.roverCode, rover.markGrid);
    listed_.push_back(std::move(rover));
  } else {
    Pass(rover.roverCode, rover.east, rover.north, rover.markGrid);
  }
}

void PlanRovers::Pass(std::string_view code, double east, double north, const survey::GridPosition& markGrid) {
  // One more than can be listed: those kept so far join the density, which then holds them all.
  if (count_ == kListedRoversAtMost) {
    for (const survey::SurveyBaseline& kept : listed_) Fold(kept.east, kept.north, kept.markGrid);
    listed_ = {};
  }
  ++count_;
  Tally(code, markGrid);
  Fold(east, north, markGrid);
}

void PlanRovers::Tally(std::string_view code, const survey::GridPosition& markGrid) {
  if (!Placed(markGrid) && allInGrid_) {
    allInGrid_ = false;
    gridDensity_.reset();
  }
  if (code.empty()) {
    ++uncoded_;
  } else if (const auto counted = codeCounts_.find(code); counted != codeCounts_.end()) {
    ++counted->second;
  } else if (codeCounts_.size() < kListedRoversAtMost) {
    codeCounts_.emplace(code, 1);
  } else {
    ++uncountedCodeRovers_;
  }
}

void PlanRovers::Fold(double east, double north, const survey::GridPosition& markGrid) {
  localDensity_.Add(WithinFarthest(east), WithinFarthest(north));
  if (gridDensity_) gridDensity_->Add(WithinFarthest(markGrid.easting), WithinFarthest(markGrid.northing));
}

PlanRovers RoversOf(const survey::Survey& survey) {
  PlanRovers rovers(survey);
  for (const survey::SurveyBaseline& b : survey.baselines) rovers.Add(b);
  return rovers;
}

}  // namespace gpsimport::drawings
