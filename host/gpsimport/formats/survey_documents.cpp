// What every survey document says of the station, a rover and its baseline, in the same words,
// and the output that writes a document once the import is over.
#include "formats/survey_documents.hpp"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "date_time.hpp"
#include "survey/decimals.hpp"

namespace gpsimport::formats {
namespace {

constexpr int kMetreDecimals = survey::decimals::kMetres, kPdopDecimals = survey::decimals::kPdop,
              kAzimuthDecimals = survey::decimals::kAzimuth;

// A text property; one the export left empty says nothing, and is unknown.
SurveyProperty Text(const char* key, const char* label, std::string_view text) {
  return {key, label, text.empty() ? std::optional<std::string_view>() : text, 0};
}

// A number property, unknown where it is none or beyond the doubles.
SurveyProperty Number(const char* key, const char* label, std::optional<double> number, int decimals) {
  if (number && !std::isfinite(*number)) number.reset();
  return {key, label, number, decimals};
}

// A rover's PDOP: a line without one leaves 0, which no PDOP is (it is 1 at the least).
std::optional<double> KnownPdop(double pdop) {
  if (pdop == 0) return std::nullopt;
  return pdop;
}

// A stamp "dd-mm-yyyy", "hh:mm" in ISO 8601, "yyyy-mm-ddThh:mm", which programs read as a date
// and sort as text; none where its pieces are not all digits.
std::string IsoStamp(const std::string& date, const std::string& time) {
  int year, month, day, hour, minute;
  if (!DatePieces(date.c_str(), year, month, day) || !TimePieces(time.c_str(), hour, minute)) return {};
  char text[sizeof "yyyy-mm-ddThh:mm"];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d", year, month, day, hour, minute);
  return text;
}

}  // namespace

FeatureProperties::FeatureProperties(const Survey& survey)
    : survey_(survey),
      firstTimestamp_(IsoStamp(survey.firstDate, survey.firstTime)),
      lastTimestamp_(IsoStamp(survey.lastDate, survey.lastTime)) {
  // The range's bounds as the export writes them and in ISO 8601, or the sentence that there are
  // none.
  if (survey.noValidStamp) {
    timeRange_ = {Text("timeRange", "time range", survey::kNoValidStamp)};
  } else {
    timeRange_ = {Text("firstDate", "first date", survey.firstDate),
                  Text("firstTime", "first time", survey.firstTime),
                  Text("lastDate", "last date", survey.lastDate),
                  Text("lastTime", "last time", survey.lastTime),
                  Text("firstTimestamp", "first date and time", firstTimestamp_),
                  Text("lastTimestamp", "last date and time", lastTimestamp_)};
  }
}

// A rover's, or its baseline's: the role aside, the same but for the height of the rover's mark.
std::vector<SurveyProperty> FeatureProperties::BaselineOrRover(const SurveyBaseline& b, const char* role,
                                                               bool withHeight) const {
  // The record's antenna height is 0 where the deltas end at the ground mark, whatever the
  // rover's antenna was: known only where they end at the phase centre.
  const std::optional<double> antennaHeight = survey_.phaseCentre ? std::optional(b.antennaHeight) : std::nullopt;
  std::vector<SurveyProperty> properties{
      Text("role", "role", role),
      Text("code", "code", b.roverCode),
      Text("station", "station", survey_.station->name),
      Text("reference", "the deltas end at the rover's", survey_.phaseCentre ? "phase" : "ground"),
      Number("antennaHeight", "antenna height (m)", antennaHeight, kMetreDecimals),
      Number("pdop", "PDOP", KnownPdop(b.pdop), kPdopDecimals),
      Number("length", "length (m)", b.length, kMetreDecimals),
      Number("horizontalDistance", "horizontal distance (m)", b.horizontal, kMetreDecimals),
      Number("deltaH", "dh, the ground marks' ellipsoidal heights (m)", b.deltaH, kMetreDecimals),
      Number("azimuth", "azimuth (degrees from north)", b.azimuth, kAzimuthDecimals),
      Number("deltaU", "dU (m)", b.up, kMetreDecimals),
      Number("deltaE", "dE (m)", b.east, kMetreDecimals),
      Number("deltaN", "dN (m)", b.north, kMetreDecimals),
      Number("deltaX", "dX (m)", b.dx, kMetreDecimals),
      Number("deltaY", "dY (m)", b.dy, kMetreDecimals),
      Number("deltaZ", "dZ (m)", b.dz, kMetreDecimals)};
  if (withHeight) properties.push_back(Number("ellipsoidalHeight", kEllipsoidalHeight, b.mark.height, kMetreDecimals));
  properties.insert(properties.end(), timeRange_.begin(), timeRange_.end());
  return properties;
}

std::vector<SurveyProperty> FeatureProperties::Station() const {
  const survey::SurveyStation& s = *survey_.station;
  // The plug-in reads no PDOP from the station's line: the record's 0 stands for none.
  std::vector<SurveyProperty> properties{Text("role", "role", kStationRole),
                                         Text("code", "code", s.code),
                                         Number("antennaHeight", "antenna height (m)", s.antennaHeight, kMetreDecimals),
                                         Number("pdop", "PDOP", std::nullopt, kPdopDecimals),
                                         Number("ellipsoidalHeight", kEllipsoidalHeight, s.mark.height, kMetreDecimals)};
  properties.insert(properties.end(), timeRange_.begin(), timeRange_.end());
  return properties;
}

std::vector<SurveyProperty> FeatureProperties::Rover(const SurveyBaseline& baseline) const {
  return BaselineOrRover(baseline, kRoverRole, true);
}

std::vector<SurveyProperty> FeatureProperties::Baseline(const SurveyBaseline& baseline) const {
  return BaselineOrRover(baseline, kBaselineRole, false);
}

std::string HeightNote(double ellipsoidalHeight) {
  return std::string(kEllipsoidalHeight) + ": " + FixedText(ellipsoidalHeight, kMetreDecimals) + " m";
}

namespace {

class DocumentOutput : public Output {
public:
  DocumentOutput(std::ostream& out, std::function<void(std::ostream&, const Survey&)> write, survey::SurveyNeeds needs)
      : out_(out), write_(std::move(write)), needs_(needs) {}

  survey::SurveyNeeds Needs() const override { return needs_; }
  void Begin(const survey::SurveyHead&) override {}
  void Add(const ImpGpsData&, const survey::Baseline&) override {}
  std::optional<std::string> End(const Survey& survey, const ImportFacts&) override {
    write_(out_, survey);
    return std::nullopt;
  }

private:
  std::ostream& out_;
  std::function<void(std::ostream&, const Survey&)> write_;
  survey::SurveyNeeds needs_;
};

}  // namespace

std::unique_ptr<Output> MakeDocumentOutput(std::ostream& out, std::function<void(std::ostream&, const Survey&)> write,
                                           survey::SurveyNeeds needs) {
  return std::make_unique<DocumentOutput>(out, std::move(write), needs);
}

}  // namespace gpsimport::formats
