// How many decimals each quantity of a survey shows wherever a person reads it (the table, the
// documents, the plan and the report), and the distance on the ground that the last one means.
#pragma once

namespace gpsimport::survey::decimals {

// Lengths and coordinates in metres: a tenth of a millimetre, as the export gives them.
inline constexpr int kMetres = 4;
// Longitude and latitude in the documents: 1e-10 degree, about 11 micrometres on the ground,
// finer than the metres so that a point read back lands where its coordinates put it.
inline constexpr int kDegrees = 10;
// Longitude and latitude in the report, for a person: 1e-9 degree, about 0.1 mm on the ground,
// the metres' own step.
inline constexpr int kReportDegrees = 9;
// An azimuth in degrees: 1e-5 degree (0.036"), 0.17 mm across the line at 1 km and 1.7 mm at
// 10 km; the metres' own tenth of a millimetre at about 570 m. Finer than a total station reads.
inline constexpr int kAzimuth = 5;
// An antenna height in the table: a millimetre, as the controller writes it (the documents give
// it in kMetres, as every length).
inline constexpr int kAntennaHeight = 3;
// PDOP, as the controller writes it.
inline constexpr int kPdop = 1;

}  // namespace gpsimport::survey::decimals
