// The survey an import handed over, as people and GIS tools read it: the station where it lies,
// and each rover's baseline with its length, its local components and where its end lies.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tessera.hpp"

// A point by its geocentric coordinates and by its geodetic ones on the ellipsoid.
struct Place {
  double x, y, z;                       // metres
  double longitude, latitude, height;   // degrees east and north; metres above the ellipsoid
};

Place PlaceOf(double x, double y, double z);

struct SurveyStation {
  std::string name, code;  // bytes as the export gave them
  Place mark;              // its ground mark, the start of every baseline
  double antennaHeight, pdop;
};

struct SurveyBaseline {
  std::string roverName, roverCode;        // bytes as the export gave them
  double dx, dy, dz;                       // geocentric, as handed to the grid
  double length;                           // metres
  double east, north, up;                  // in the local frame at the station's mark
  Place end;                               // the rover's ground mark or phase centre
  double antennaHeight, pdop;              // the rover's, as handed to the grid
};

// What an output that shows the time range says in its place when no line had a valid stamp:
// the range's texts are then no dates (NoStampRead).
inline constexpr const char* kNoValidStamp = "no valid date and time in the export";

struct Survey {
  // Known from the rows: an import that gave none (a file with the station only) has none.
  std::optional<SurveyStation> station;
  std::vector<SurveyBaseline> baselines;   // in the grid's order
  std::string firstDate, firstTime, lastDate, lastTime;  // the time range of every row
  bool noValidStamp = false;               // no line had one: the four texts above are no dates
  bool phaseCentre = false;                // the baselines end at the rovers' phase centres
};

// The survey of `rows`, an import's rows in the order handed over, whose baselines end at the
// rovers' phase centres when `phaseCentre` is set, else at their ground marks.
Survey SurveyOf(const std::vector<ImpGpsData>& rows, bool phaseCentre);
