// Writes a large controller export for the benchmarks, and the same points as plain X Y Z
// lines for the peer tools: a station and rovers within a few kilometres, names repeating.
//
//   make_export LINES DISTINCT_NAMES EXPORT_FILE [XYZ_FILE]
#include <GeographicLib/Geocentric.hpp>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <algorithm>

namespace {

// The survey's site: a station in northern Italy, rovers scattered around it.
constexpr double kLatitude = 45.9013, kLongitude = 11.0232, kHeight = 251.372;
constexpr double kSpreadDegrees = 0.03;  // about 3 km
constexpr double kHeightSpread = 60.0;   // metres

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: make_export LINES DISTINCT_NAMES EXPORT_FILE [XYZ_FILE]\n");
    return 2;
  }
  const long lines = std::atol(argv[1]);
  const long names = std::max(1L, std::atol(argv[2]));
  FILE* out = std::fopen(argv[3], "wb");
  FILE* xyz = argc == 5 ? std::fopen(argv[4], "wb") : nullptr;
  if (out == nullptr || (argc == 5 && xyz == nullptr)) {
    std::fprintf(stderr, "make_export: cannot write the output files\n");
    return 1;
  }
  const GeographicLib::Geocentric& earth = GeographicLib::Geocentric::WGS84();
  std::mt19937_64 random(20261212);
  std::uniform_real_distribution<double> offset(-kSpreadDegrees, kSpreadDegrees), rise(-kHeightSpread, kHeightSpread);
  std::uniform_real_distribution<double> antenna(1.3, 2.0), pdop(1.2, 3.5);
  std::uniform_int_distribution<int> minute(0, 299);
  static const char* const kCodes[] = {"PALO", "SPIGOLO FABBR", "CHIUSINO", "ALBERO", "TOMBINO", "RECINZIONE"};
  for (long i = 0; i < lines; ++i) {
    double x, y, z;
    earth.Forward(kLatitude + (i ? offset(random) : 0), kLongitude + (i ? offset(random) : 0),
                  kHeight + (i ? rise(random) : 0), x, y, z);
    const int m = 7 * 60 + minute(random);
    char when[32];
    std::snprintf(when, sizeof when, "|DAS\\20240516|ORS\\%02d:%02d", m / 60, m % 60);
    if (i == 0) {
      std::fprintf(out, "|IRE\\BASE      |HR \\1.534|WGX\\%.4f|WGY\\%.4f|WGZ\\%.4f|EHT\\%9.4f%s|\r\n", x, y, z, kHeight,
                   when);
    } else {
      std::fprintf(out, "|IRO\\%07ld   |HR \\%.3f|WGX\\%.4f|WGY\\%.4f|WGZ\\%.4f|EHT\\%9.4f%s|CD \\%35s|PDO\\%.1f|\r\n",
                   1 + (i - 1) % names, antenna(random), x, y, z, kHeight, when, kCodes[i % 6], pdop(random));
    }
    if (xyz != nullptr) std::fprintf(xyz, "%.4f %.4f %.4f\n", x, y, z);
  }
  std::fclose(out);
  if (xyz != nullptr) std::fclose(xyz);
  return 0;
}
