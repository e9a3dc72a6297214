// What every survey document says of the station, a rover and its baseline, in the same words,
// and the output that writes a document once the import is over.
#include "formats/survey_documents.hpp"

#include <ostream>

#include "survey/decimals.hpp"

namespace gpsimport::formats {
namespace {

constexpr int kMetreDecimals = survey::decimals::kMetres, kPdopDecimals = survey::decimals::kPdop,
              kAzimuthDecimals = survey::decimals::kAzimuth;

// The range's bounds, or the sentence that there are none.
std::vector<SurveyProperty> TimeRange(const Survey& survey) {
  if (survey.noValidStamp) return {{"timeRange", "time range", survey::kNoValidStamp, 0}};
  return {{"firstDate", "first date", survey.firstDate, 0},
          {"firstTime", "first time", survey.firstTime, 0},
          {"lastDate", "last date", survey.lastDate, 0},
          {"lastTime", "last time", survey.lastTime, 0}};
}

std::variant<std::string_view, double, NoNumber> Azimuth(const SurveyBaseline& b) {
  if (b.azimuth) return *b.azimuth;
  return NoNumber{survey::kNoAzimuth};
}

// A rover's, or its baseline's: the role aside, the same but for the height of the rover's point.
std::vector<SurveyProperty> BaselineOrRover(const Survey& survey, const SurveyBaseline& b, const char* role,
                                            bool withHeight) {
  std::vector<SurveyProperty> properties{
      {"role", "role", role, 0},
      {"code", "code", b.roverCode, 0},
      {"station", "station", survey.station->name, 0},
      {"reference", "baseline ends at the rover's", survey.phaseCentre ? "phase" : "ground", 0},
      {"antennaHeight", "antenna height (m)", b.antennaHeight, kMetreDecimals},
      {"pdop", "PDOP", b.pdop, kPdopDecimals},
      {"length", "length (m)", b.length, kMetreDecimals},
      {"horizontalDistance", "horizontal distance (m)", b.horizontal, kMetreDecimals},
      {"deltaH", "dh, the ground marks' ellipsoidal heights (m)", b.deltaH, kMetreDecimals},
      {"azimuth", "azimuth (degrees from north)", Azimuth(b), kAzimuthDecimals},
      {"deltaU", "dU (m)", b.up, kMetreDecimals},
      {"deltaE", "dE (m)", b.east, kMetreDecimals},
      {"deltaN", "dN (m)", b.north, kMetreDecimals},
      {"deltaX", "dX (m)", b.dx, kMetreDecimals},
      {"deltaY", "dY (m)", b.dy, kMetreDecimals},
      {"deltaZ", "dZ (m)", b.dz, kMetreDecimals}};
  if (withHeight) properties.push_back({"ellipsoidalHeight", kEllipsoidalHeight, b.end.height, kMetreDecimals});
  for (const SurveyProperty& p : TimeRange(survey)) properties.push_back(p);
  return properties;
}

}  // namespace

std::vector<SurveyProperty> StationProperties(const Survey& survey) {
  const survey::SurveyStation& s = *survey.station;
  std::vector<SurveyProperty> properties{{"role", "role", kStationRole, 0},
                                         {"code", "code", s.code, 0},
                                         {"antennaHeight", "antenna height (m)", s.antennaHeight, kMetreDecimals},
                                         {"pdop", "PDOP", s.pdop, kPdopDecimals},
                                         {"ellipsoidalHeight", kEllipsoidalHeight, s.mark.height, kMetreDecimals}};
  for (const SurveyProperty& p : TimeRange(survey)) properties.push_back(p);
  return properties;
}

std::vector<SurveyProperty> RoverProperties(const Survey& survey, const SurveyBaseline& baseline) {
  return BaselineOrRover(survey, baseline, kRoverRole, true);
}

std::vector<SurveyProperty> BaselineProperties(const Survey& survey, const SurveyBaseline& baseline) {
  return BaselineOrRover(survey, baseline, kBaselineRole, false);
}

std::string HeightNote(double ellipsoidalHeight) {
  return std::string(kEllipsoidalHeight) + ": " + FixedText(ellipsoidalHeight, kMetreDecimals) + " m";
}

namespace {

class DocumentOutput : public Output {
public:
  DocumentOutput(std::ostream& out, void (*write)(std::ostream&, const Survey&), survey::SurveyNeeds needs)
      : out_(out), write_(write), needs_(needs) {}

  survey::SurveyNeeds Needs() const override { return needs_; }
  void Begin(const survey::SurveyHead&) override {}
  void Add(const ImpGpsData&, const survey::Baseline&) override {}
  std::optional<std::string> End(const Survey& survey, const ImportFacts&) override {
    write_(out_, survey);
    return std::nullopt;
  }

private:
  std::ostream& out_;
  void (*write_)(std::ostream&, const Survey&);
  survey::SurveyNeeds needs_;
};

}  // namespace

std::unique_ptr<Output> MakeDocumentOutput(std::ostream& out, void (*write)(std::ostream&, const Survey&),
                                           survey::SurveyNeeds needs) {
  return std::make_unique<DocumentOutput>(out, write, needs);
}

}  // namespace gpsimport::formats
