// The PDOP limit: which rovers it keeps, and its numbers shown as the rows show a PDOP, so that
// the notice, the report and the rows agree.
#include "survey/pdop_limit.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "decimal_text.hpp"
#include "survey/decimals.hpp"

namespace gpsimport::survey {

bool PdopLimit::IsPdop(double pdop) { return std::isfinite(pdop) && pdop > 0; }

std::size_t PdopLimit::Above() const {
  return static_cast<std::size_t>(
      std::count_if(leftOut.begin(), leftOut.end(), [this](const Rover& r) { return IsPdop(r.pdop) && r.pdop > highest; }));
}

std::string PdopLimit::HighestText() const {
  const std::string fixed = FixedText(highest, decimals::kPdop);
  double shown = 0;
  std::from_chars(fixed.data(), fixed.data() + fixed.size(), shown);
  return shown == highest ? fixed : ShortestText(highest);
}

std::string PdopLimit::PdopText(double pdop) {
  if (std::isnan(pdop)) return "none";
  return std::isinf(pdop) ? InfiniteText(pdop) : FixedText(pdop, decimals::kPdop);
}

}  // namespace gpsimport::survey
