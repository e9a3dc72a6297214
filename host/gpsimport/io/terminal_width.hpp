// The width of the terminal the standard output shows on, for what is laid out to fit it: none
// where the output goes to a file or a pipe, which take every column.
#pragma once

#include <cstddef>
#include <optional>

namespace gpsimport::io {

// The columns of the terminal the standard output is, or none where it is no terminal (or one
// that does not tell its size).
std::optional<std::size_t> StandardOutputColumns();

}  // namespace gpsimport::io
