// How a moment is shown: the local time with its offset from UTC, as people and programs
// read it in the report and in a grid's record of its imports.
#pragma once

#include <ctime>
#include <string>

// strftime's formats for the local time, each ending with the UTC offset.
inline constexpr char kReadableLocalTime[] = "%Y-%m-%d %H:%M:%S %z";  // 2026-12-13 17:42:05 +01:00
inline constexpr char kIsoLocalTime[] = "%Y-%m-%dT%H:%M:%S%z";        // 2026-12-13T17:42:05+01:00

// The local time `t` in `format`, a strftime format such as the above, whose offset (a %z at
// its end) is written +01:00 as ISO 8601 has it (strftime writes +0100, or on Windows a name).
std::string LocalTimeText(std::time_t t, const char* format);
