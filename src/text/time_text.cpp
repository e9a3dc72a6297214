// The local time with its offset from UTC, in the product's formats.
#include "time_text.hpp"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::string_view kOffset = "%z";

// The offset from UTC of `local`, the local time of `t`, as ISO 8601 writes it: +01:00. Worked
// out here, since Windows' strftime writes the zone's name for %z.
std::string OffsetText(std::tm local, std::time_t t) {
#if defined(_WIN32)
  const long east = static_cast<long>(_mkgmtime(&local) - t);
#else
  (void)t;
  const long east = local.tm_gmtoff;
#endif
  const long minutes = std::labs(east) / 60;
  char text[8];
  std::snprintf(text, sizeof text, "%c%02ld:%02ld", east < 0 ? '-' : '+', minutes / 60 % 100, minutes % 60);
  return text;
}

}  // namespace

std::string LocalTimeText(std::time_t t, const char* format) {
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  std::string_view pattern(format);
  const bool withOffset = pattern.ends_with(kOffset);
  if (withOffset) pattern.remove_suffix(kOffset.size());
  char text[40];
  std::string shown(text, std::strftime(text, sizeof text, std::string(pattern).c_str(), &local));
  return withOffset ? shown + OffsetText(local, t) : shown;
}
