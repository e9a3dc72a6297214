// PointGps: the observation record that one reference station line or rover line yields.
// Fixed-width texts ended by a zero byte, and doubles; a cleared record is all zero bytes.
#pragma once

#include <cstddef>
#include <type_traits>

struct PointGps {
  char name[16];          // station or rover name, at most 15 characters
  char code[41];          // point code, rover lines only
  char shortTextA[4];     // never filled; copied with the record
  char shortTextB[5];     // never filled; copied with the record
  char date[11];          // "dd-mm-yyyy"
  char time[6];           // "hh:mm"
  double antennaHeight;   // metres above the surveyed point
  double x, y, z;         // WGS84 geocentric ground point, metres, as exported
  double xPhase, yPhase, zPhase;  // the antenna phase centre, metres
  double auxValues[7];    // never filled; handed on to the host as zeros
  double pdop;            // rover lines only
};

static_assert(std::is_trivially_copyable_v<PointGps> && std::is_standard_layout_v<PointGps>);
static_assert(offsetof(PointGps, name) == 0 && offsetof(PointGps, code) == 16);
static_assert(offsetof(PointGps, shortTextA) == 57 && offsetof(PointGps, shortTextB) == 61);
static_assert(offsetof(PointGps, date) == 66 && offsetof(PointGps, time) == 77);
static_assert(offsetof(PointGps, antennaHeight) == 88 && offsetof(PointGps, x) == 96);
static_assert(offsetof(PointGps, xPhase) == 120 && offsetof(PointGps, auxValues) == 144);
static_assert(offsetof(PointGps, pdop) == 200 && sizeof(PointGps) == 208);

// A cleared record, which the reading loops copy over their working record before each line
// (why a copy rather than a clear: docs/performance.md, "Reading").
inline const PointGps kClearedRecord{};
