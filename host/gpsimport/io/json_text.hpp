// JSON strings from the bytes of an export, whose names and codes a controller writes in a
// Windows code page rather than in UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace gpsimport::io {

// Appends `text` as a quoted JSON string. Bytes that are not UTF-8 are taken as Latin-1, so that
// the output is always valid JSON.
void AppendJsonText(std::string& out, std::string_view text);

}  // namespace gpsimport::io
