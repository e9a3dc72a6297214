// The survey an import handed over, as people and GIS tools read it: the station where it lies,
// and each rover's baseline with its length, its local components and where its end lies.
#pragma once

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "survey/coordinates.hpp"
#include "tessera.hpp"
#include "wgs84.hpp"

namespace gpsimport::survey {

// A point by its geocentric coordinates and by its geodetic ones on the ellipsoid.
struct Place {
  double x, y, z;                       // metres
  double longitude, latitude, height;   // degrees east and north; metres above the ellipsoid
};

// A text field of the record: its bytes up to the terminator, which lies within the field.
template <std::size_t N>
std::string_view FieldText(const char (&field)[N]) {
  return std::string_view(field, strnlen(field, N));
}

Place PlaceOf(double x, double y, double z);
// The height above the ellipsoid of the point `height` metres below `place` along the normal
// through it: along the normal the latitude and longitude stay, and the height changes by
// exactly the distance moved.
inline double LoweredHeight(const Place& place, double height) { return place.height - height; }
// The point `height` metres below `place` along the ellipsoid normal through it.
Place Lowered(const Place& place, double height);

struct SurveyStation {
  std::string name, code;  // bytes as the export gave them
  Place mark;              // its ground mark, the start of every baseline
  double antennaHeight, pdop;
  GridPosition markGrid{};  // the mark in the grid and above the geoid, where asked (SurveyNeeds::marks)
};

// What an output that shows the time range says in its place when no line had a valid stamp:
// the range's texts are then no dates (NoStampRead).
inline constexpr const char* kNoValidStamp = "no valid date and time in the export";

// What every row repeats, read from the first: the station and the time range of every row.
struct SurveyHead {
  // Known from the rows: an import that gave none (a file with the station only) has none.
  std::optional<SurveyStation> station;
  std::string firstDate, firstTime, lastDate, lastTime;
  bool noValidStamp = false;  // no line had one: the four texts above are no dates
  // The coordinates asked for the marks (their GridPosition's easting and northing, their
  // undulation and orthometric height), known before the first row.
  bool inGrid = false, aboveGeoid = false;
  // Which CRS, where inGrid; the geoid grid's file as the command line named it, where aboveGeoid.
  std::optional<CrsName> crs;
  std::optional<std::string> geoidGrid;
  // What the marks are taken into, where asked, for an output that takes its own marks there
  // (through a Copy for each of its threads); it outlives the outputs.
  const Coordinates* coordinates = nullptr;
};

SurveyHead HeadOf(const ImpGpsData& first);

// A row's baseline as every output shows it, reckoned from the station's mark.
struct Baseline {
  double length;           // metres
  double east, north, up;  // in the local frame at the station's mark; up is along its normal
  double horizontal;       // metres in the station's horizon: the hypotenuse of east and north
  // Degrees clockwise from north in the station's horizon, in [0, 360). None where the rover is
  // straight above or below the station: where `horizontal` shows as 0 in the metres' decimals
  // no direction can be read, and a made-up 0 would point north.
  std::optional<double> azimuth;
  // The rover's ground mark or phase centre. A geodetic conversion, the dearest part of a
  // baseline: made only where an output places the rovers or gives their heights (BaselineOf's
  // `withEnd`).
  Place end;
  // The rover's ground mark, the point surveyed, even where the deltas end at its phase centre;
  // and where it lies in the grid and above the geoid. Made only where an output lists the
  // points (SurveyNeeds::marks).
  Place mark;
  GridPosition markGrid;
  // The rover's ground mark above the station's along the normals: the difference of their
  // ellipsoidal heights, in metres. Unlike `up`, which rises from the station's horizon plane and
  // so falls behind it with the earth's curve (about 1 m at 3.5 km), and which ends where the
  // baseline ends, phase centre or ground. Known with the end alone: NaN without `withEnd`.
  double deltaH;
};

// What an output says in place of an azimuth where there is none (Baseline::azimuth).
inline constexpr const char* kNoAzimuth = "none";

// The station's mark and its local frame, found once: what every baseline is reckoned from.
struct Origin {
  explicit Origin(const SurveyStation& station);
  double x, y, z;
  double height;  // above the ellipsoid, metres
  LocalFrame frame;
};

// The baseline of `row` from `origin`; its end left at zero and its deltaH NaN unless `withEnd`.
Baseline BaselineOf(const Origin& origin, const ImpGpsData& row, bool withEnd);
// Where the deltas of `row` end from `origin`: the rover's phase centre or its ground mark.
Place EndOf(const Origin& origin, const ImpGpsData& row);
// The rover's ground mark: the antenna stands over it, 0 where the deltas end at the ground already.
inline Place MarkOf(const Place& end, const ImpGpsData& row) { return Lowered(end, row.roverAntennaHeight); }

// A baseline kept with the row's own values, for the outputs that draw on every row at once.
struct SurveyBaseline : Baseline {
  std::string roverName, roverCode;        // bytes as the export gave them
  double dx, dy, dz;                       // geocentric, as handed to the grid
  double antennaHeight, pdop;              // the rover's, as handed to the grid
};

// The baseline of `row` kept with the row's own values.
SurveyBaseline KeptBaseline(const ImpGpsData& row, const Baseline& baseline);

struct Survey : SurveyHead {
  std::vector<SurveyBaseline> baselines;   // in the grid's order
  bool phaseCentre = false;                // the baselines end at the rovers' phase centres
  // Into which grid the marks were taken, and how: where a CRS was asked and an operation found.
  std::optional<OperationStatement> operation;
};

// What the outputs of an import need of the survey.
struct SurveyNeeds {
  bool ends = false;       // where each rover lies and its height (Baseline::end, deltaH)
  bool baselines = false;  // every baseline kept until the import is over
  bool marks = false;      // every ground mark, and where coordinates are asked its grid position
  // Each row's baseline as it arrives, handed with the row: all but an output that shows what
  // the row alone gives, which takes a zero baseline instead.
  bool rowBaselines = true;
};

// The survey made as the rows arrive, each row's baseline once for every output. Without
// `needs.baselines` it keeps nothing per row, so that rows stream in bounded memory.
class SurveyMaker {
public:
  // The marks are taken into `coordinates`, where given, which outlive the maker.
  explicit SurveyMaker(SurveyNeeds needs, Coordinates* coordinates = nullptr)
      : needs_(needs), coordinates_(coordinates) {
    TellAsked();
  }

  // Takes the next row (the head from the first) and gives its baseline.
  const Baseline& Add(const ImpGpsData& row);
  // The head, once the first row was taken; without a station before.
  const SurveyHead& Head() const { return survey_; }
  std::size_t Rows() const { return rows_; }
  // The survey of every row taken; the maker is spent.
  Survey Finish();

private:
  void TellAsked();

  SurveyNeeds needs_;
  Coordinates* coordinates_;
  Survey survey_;
  std::optional<Origin> origin_;
  Baseline last_{};
  std::size_t rows_ = 0;
};

// The survey of `rows`, an import's rows in the order handed over, every baseline with its end
// and its rover's ground mark.
Survey SurveyOf(const std::vector<ImpGpsData>& rows);

}  // namespace gpsimport::survey
