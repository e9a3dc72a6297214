// The survey of an import's rows: positions from the geodesy's conversion, local components from
// its frame at the station's mark, and the baselines' reference from what the rows carry.
#include "survey/survey.hpp"

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "date_time.hpp"
#include "host_grid.hpp"
#include "hypotenuse.hpp"
#include "survey/decimals.hpp"

namespace gpsimport::survey {
namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// Half the last step of `decimals`: what is less shows as zero.
constexpr double HalfStep(int decimals) {
  double step = 1;
  for (int i = 0; i < decimals; ++i) step /= 10;
  return step / 2;
}

// The horizontal distance below which the rover is straight above or below the station: one
// that shows as 0 in the metres' decimals, finer than the export gives a point, has no direction.
constexpr double kLeastHorizontal = HalfStep(decimals::kMetres);

// Degrees clockwise from north of a horizontal direction with `east` and `north` components,
// in [0, 360). One so near 360 that it would show as 360 is 0, the same direction, so that every
// output shows it within the range.
double AzimuthOf(double east, double north) {
  double degrees = std::atan2(east, north) * kDegreesPerRadian;
  if (degrees < 0) degrees += 360;
  return degrees >= 360 - HalfStep(decimals::kAzimuth) ? 0 : degrees;
}

}  // namespace

Place PlaceOf(double x, double y, double z) {
  Place p{x, y, z, 0, 0, 0};
  XyzToGeodetic(x, y, z, p.longitude, p.latitude, p.height);
  p.longitude *= kDegreesPerRadian;
  p.latitude *= kDegreesPerRadian;
  return p;
}

Place Lowered(const Place& place, double height) {
  if (height == 0) return place;
  Place lowered = place;
  lowered.height = LoweredHeight(place, height);
  GeodeticToXyz(lowered.longitude / kDegreesPerRadian, lowered.latitude / kDegreesPerRadian, lowered.height,
                lowered.x, lowered.y, lowered.z);
  return lowered;
}

SurveyHead HeadOf(const ImpGpsData& first) {
  // Every row repeats the station's values; its name comes with the first only.
  SurveyHead head;
  head.station = SurveyStation{std::string(FieldText(first.stationName)), std::string(FieldText(first.stationCode)),
                               PlaceOf(first.stationX, first.stationY, first.stationZ), first.stationAntennaHeight,
                               first.stationPdop};
  head.firstDate = std::string(FieldText(first.firstDate));
  head.firstTime = std::string(FieldText(first.firstTime));
  head.lastDate = std::string(FieldText(first.lastDate));
  head.lastTime = std::string(FieldText(first.lastTime));
  head.noValidStamp = NoStampRead(head.firstDate, head.firstTime, head.lastDate, head.lastTime);
  return head;
}

Origin::Origin(const SurveyStation& station)
    : x(station.mark.x), y(station.mark.y), z(station.mark.z), height(station.mark.height), frame(x, y, z) {}

Baseline BaselineOf(const Origin& origin, const ImpGpsData& row, bool withEnd) {
  Baseline b{};
  b.length = std::hypot(row.deltaX, row.deltaY, row.deltaZ);
  origin.frame.Forward(row.deltaX, row.deltaY, row.deltaZ, b.east, b.north, b.up);
  b.horizontal = Hypotenuse(b.east, b.north);
  // Components beyond the doubles (an overflowing export) give no direction that can be trusted.
  if (std::isfinite(b.east) && std::isfinite(b.north) && b.horizontal >= kLeastHorizontal) {
    b.azimuth = AzimuthOf(b.east, b.north);
  }
  b.deltaH = std::numeric_limits<double>::quiet_NaN();
  if (withEnd) {
    b.end = EndOf(origin, row);
    // A row's antenna height is 0 where its deltas end at the rover's ground mark, and where they
    // end at the phase centre the height it was raised by along the normal.
    b.deltaH = LoweredHeight(b.end, row.roverAntennaHeight) - origin.height;
  }
  return b;
}

Place EndOf(const Origin& origin, const ImpGpsData& row) {
  return PlaceOf(origin.x + row.deltaX, origin.y + row.deltaY, origin.z + row.deltaZ);
}

SurveyBaseline KeptBaseline(const ImpGpsData& row, const Baseline& baseline) {
  SurveyBaseline kept{};
  static_cast<Baseline&>(kept) = baseline;
  kept.roverName = std::string(FieldText(row.roverName));
  kept.roverCode = std::string(FieldText(row.roverCode));
  kept.dx = row.deltaX, kept.dy = row.deltaY, kept.dz = row.deltaZ;
  kept.antennaHeight = row.roverAntennaHeight;
  kept.pdop = row.roverPdop;
  return kept;
}

void SurveyMaker::TellAsked() {
  survey_.inGrid = coordinates_ && coordinates_->Projected();
  survey_.aboveGeoid = coordinates_ && coordinates_->Geoid();
  if (coordinates_) {
    survey_.crs = coordinates_->Crs();
    survey_.geoidGrid = coordinates_->GeoidGrid();
    survey_.coordinates = coordinates_;
  }
}

const Baseline& SurveyMaker::Add(const ImpGpsData& row) {
  if (rows_ == 0) {
    static_cast<SurveyHead&>(survey_) = HeadOf(row);
    TellAsked();
    origin_.emplace(*survey_.station);
    if (coordinates_) {
      coordinates_->ChooseFor(survey_.station->mark);
      survey_.operation = coordinates_->Statement();
      if (needs_.marks) survey_.station->markGrid = coordinates_->Of(survey_.station->mark);
    }
  }
  ++rows_;
  // The record tells where its deltas end by the rover's antenna height: 0 when they end at the
  // ground mark ("punto a terra"), the height when at the phase centre ("centro di fase"). Where
  // every rover's antenna height is 0 its phase centre is its ground mark, and both names say
  // the same points: such an import is said to end at the ground.
  if (EndsAtPhaseCentre(row)) survey_.phaseCentre = true;
  if (needs_.rowBaselines || needs_.baselines || needs_.ends || needs_.marks) {
    last_ = BaselineOf(*origin_, row, needs_.ends || needs_.marks);
  }
  if (needs_.marks) {
    last_.mark = MarkOf(last_.end, row);
    if (coordinates_) last_.markGrid = coordinates_->Of(last_.mark);
  }
  if (needs_.baselines) survey_.baselines.push_back(KeptBaseline(row, last_));
  return last_;
}

Survey SurveyMaker::Finish() { return std::move(survey_); }

Survey SurveyOf(const std::vector<ImpGpsData>& rows) {
  SurveyMaker maker({.ends = true, .baselines = true, .marks = true});
  for (const ImpGpsData& row : rows) maker.Add(row);
  return maker.Finish();
}

}  // namespace gpsimport::survey
