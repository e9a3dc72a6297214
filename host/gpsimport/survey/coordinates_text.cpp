// The survey's coordinates in words, the same in every build and every output: the operation
// PROJ chose, how accurate it says that is, or that it found none.
#include "survey/coordinates.hpp"

#include "decimal_text.hpp"

namespace gpsimport::survey {

std::string AccuracyText(const OperationStatement& statement) {
  std::string text = statement.accuracy ? "accuracy " + ShortestText(*statement.accuracy) + " m" : "accuracy unknown";
  if (statement.nullShift) text += "; its datum shift is null, which may hide about half a metre";
  return text;
}

std::string CrsText(const CrsName& crs) { return crs.authority + ":" + crs.code + " (" + crs.name + ")"; }

std::string GridText(const CrsName& crs, const std::optional<OperationStatement>& statement) {
  if (!statement) {
    return CrsText(crs) + ": PROJ finds no operation to it from WGS84 where the station lies; no point has an easting or "
                 "northing";
  }
  return statement->crs + " by " + statement->operation + ", " + AccuracyText(*statement);
}

}  // namespace gpsimport::survey
