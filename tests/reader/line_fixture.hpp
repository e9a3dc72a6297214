// Export lines for the reader's tests, read through ReadLine as the import reads them.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "export_line.hpp"

inline ExportLine Read(const std::string& text) {
  std::istringstream in(text);
  ExportLine line;
  std::uint32_t count = 0;
  ReadLine(in, line, count);
  return line;
}

// A rover line as the controller writes it: name, antenna height, X, Y, Z, then the end,
// date, time, code window and PDOP.
inline const std::string kRoverLine =
    "|IRO\\0012 |HR \\1.500|WGX\\4397354.123|WGY\\ 690123.456|WGZ\\4556789.012|EHT\\x"
    "|DAS\\20240517|ORS\\10:15|CD \\                             PALO 1|PDO\\1.8|";
