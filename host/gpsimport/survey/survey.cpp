// The survey of an import's rows: positions from the geodesy's conversion, local components from
// its rotation at the station's mark.
#include "survey/survey.hpp"

#include <cmath>
#include <cstring>
#include <numbers>

#include "date_time.hpp"
#include "wgs84.hpp"

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// A text field of the record: its bytes up to the terminator, which lies within the field.
template <std::size_t N>
std::string Text(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

}  // namespace

Place PlaceOf(double x, double y, double z) {
  Place p{x, y, z, 0, 0, 0};
  XyzToGeodetic(x, y, z, p.longitude, p.latitude, p.height);
  p.longitude *= kDegreesPerRadian;
  p.latitude *= kDegreesPerRadian;
  return p;
}

Survey SurveyOf(const std::vector<ImpGpsData>& rows, bool phaseCentre) {
  Survey survey;
  survey.phaseCentre = phaseCentre;
  if (rows.empty()) return survey;
  // Every row repeats the station's values; its name comes with the first only.
  const ImpGpsData& first = rows.front();
  survey.station = SurveyStation{Text(first.stationName), Text(first.stationCode),
                                 PlaceOf(first.stationX, first.stationY, first.stationZ), first.stationAntennaHeight,
                                 first.stationPdop};
  survey.firstDate = Text(first.firstDate);
  survey.firstTime = Text(first.firstTime);
  survey.lastDate = Text(first.lastDate);
  survey.lastTime = Text(first.lastTime);
  survey.noValidStamp = NoStampRead(survey.firstDate, survey.firstTime, survey.lastDate, survey.lastTime);
  const Place& mark = survey.station->mark;
  survey.baselines.reserve(rows.size());
  for (const ImpGpsData& row : rows) {
    SurveyBaseline b;
    b.roverName = Text(row.roverName);
    b.roverCode = Text(row.roverCode);
    b.dx = row.deltaX;
    b.dy = row.deltaY;
    b.dz = row.deltaZ;
    b.length = std::hypot(b.dx, b.dy, b.dz);
    LocalEastNorthUp(mark.x, mark.y, mark.z, b.dx, b.dy, b.dz, b.east, b.north, b.up);
    b.end = PlaceOf(mark.x + b.dx, mark.y + b.dy, mark.z + b.dz);
    b.antennaHeight = row.roverAntennaHeight;
    b.pdop = row.roverPdop;
    survey.baselines.push_back(std::move(b));
  }
  return survey;
}
