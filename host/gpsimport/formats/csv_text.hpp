// A text as a CSV field, for every output that writes CSV: one rule for how a field is shown
// and quoted.
#pragma once

#include <string>
#include <string_view>

namespace gpsimport::formats {

// Appends `text` (bytes as the export gave them) to `out` as one CSV field: as shown, and in
// quotes with its quotes doubled where it holds a comma, a quote or a line end.
void AppendCsvText(std::string& out, std::string_view text);

}  // namespace gpsimport::formats
