// The rovers an import leaves out for their PDOP: the highest it keeps, how that is shown, and
// each rover left out, for the import's notice and the report.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace gpsimport::survey {

struct PdopLimit {
  struct Rover {
    std::string name;  // as the row gives it, bytes
    double pdop;
  };

  double highest;               // above it a rover's row is left out
  std::vector<Rover> leftOut;   // in the order the rows came

  // A PDOP is finite and above 0: a missing or unreadable one reads 0, and is none.
  static bool IsPdop(double pdop);
  // Whether a rover of this PDOP is kept: one with no PDOP is not known to be fit, and is not.
  bool Keeps(double pdop) const { return IsPdop(pdop) && pdop <= highest; }
  // The rovers left out for a PDOP above the highest; the others had none.
  std::size_t Above() const;
  // The highest as the rows show a PDOP ("4.0"), with every further decimal it was given with.
  std::string HighestText() const;
  // A rover's PDOP as the rows show it, or that it has none.
  static std::string PdopText(double pdop);
};

}  // namespace gpsimport::survey
