// The rows an import handed to the grid, written out as CSV, JSON or an aligned table.
#pragma once

#include <iosfwd>
#include <vector>

#include "tessera.hpp"

enum class RowFormat { Table, Csv, Json };

// Writes `rows`, in order. CSV and JSON carry every field of every row; the table, for a
// person, the station, the time range and each rover's baseline.
void WriteRows(std::ostream& out, RowFormat format, const std::vector<ImpGpsData>& rows);
