// Reading an export held in memory: every line read, classified and cut into its fields as the
// import does it (without the raise), beside a plain loop that only splits the same bytes into lines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

#include "date_time.hpp"
#include "export_line.hpp"

namespace {

constexpr int kLines = 100000;

// Lines as a controller writes them: a station, then rovers with every field, CRLF ends.
const std::string& Export() {
  static const std::string text = [] {
    std::mt19937_64 random(20261212);
    std::uniform_real_distribution<double> offset(-3000, 3000), antenna(1.3, 2.0), pdop(1.2, 3.5);
    std::string s = "|IRE\\BASE      |HR \\1.534|WGX\\4364343.5959|WGY\\850176.5672|WGZ\\4557800.4909|EHT\\ 251.3720"
                    "|DAS\\20240516|ORS\\07:58|\r\n";
    char line[256];
    for (int i = 1; i < kLines; ++i) {
      std::snprintf(line, sizeof line,
                    "|IRO\\%07d   |HR \\%.3f|WGX\\%.4f|WGY\\%.4f|WGZ\\%.4f|EHT\\ 251.3720|DAS\\20240516|ORS\\%02d:%02d"
                    "|CD \\%35s|PDO\\%.1f|\r\n",
                    i, antenna(random), 4364343.5959 + offset(random), 850176.5672 + offset(random),
                    4557800.4909 + offset(random), 7 + i % 5, i % 60, i % 3 ? "PALO" : "SPIGOLO FABBR", pdop(random));
      s += line;
    }
    return s;
  }();
  return text;
}

// What any reader must do at least: split the stream into lines, as the standard library does.
void BM_SplitLines(benchmark::State& state) {
  const std::string& text = Export();
  std::string line;
  for (auto _ : state) {
    std::istringstream in(text);
    std::size_t lines = 0;
    while (std::getline(in, line)) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}
BENCHMARK(BM_SplitLines);

// The import's reading pass without the raise and the table: read, classify, parse, stamp.
void BM_ReadAndParse(benchmark::State& state) {
  const std::string& text = Export();
  ExportLine line;
  PointGps record;
  for (auto _ : state) {
    std::istringstream in(text);
    TimeRange range = kTimeRangeStart;
    std::uint32_t count = 0;
    while (!in.eof()) {
      std::memcpy(&record, &kClearedRecord, sizeof record);
      ReadLine(in, line, count);
      const LineKind kind = Classify(line);
      if (kind == LineKind::Other) continue;
      const bool readable =
          kind == LineKind::Station ? ParseStationLine(line, record) : ParseRoverLine(line, record);
      if (!readable) continue;
      ParseDateTime(line, record, range);
      benchmark::DoNotOptimize(record);
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}
BENCHMARK(BM_ReadAndParse);

}  // namespace
