// The JSON rows of an import written by our row writer and by RapidJSON's Writer, the same 29
// columns of the same rows: whether the row output could move onto the library without slowing.
#include <benchmark/benchmark.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstring>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "formats/registry.hpp"
#include "host_grid.hpp"
#include "shown_text.hpp"

namespace {

// Output that goes nowhere, as to /dev/null, so that only the writing is measured.
class Discard : public std::streambuf {
protected:
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  int_type overflow(int_type c) override { return c; }
};

// Rows as an import hands them over: one station, rovers whose values change row by row.
std::vector<ImpGpsData> Rows(std::size_t n) {
  std::vector<ImpGpsData> rows(n);
  for (std::size_t i = 0; i < n; ++i) {
    ImpGpsData& r = rows[i];
    r.EmptyAll();
    if (i == 0) std::strcpy(r.stationName, "BASE_NORD");
    r.stationX = 4364341.7178, r.stationY = 850174.9363, r.stationZ = 4557802.5794, r.stationAntennaHeight = 1.534;
    std::strcpy(r.firstDate, "16-05-2024"), std::strcpy(r.firstTime, "07:38");
    std::strcpy(r.lastDate, "17-05-2024"), std::strcpy(r.lastTime, "08:33");
    std::strcpy(r.methodLabel, "RTK"), std::strcpy(r.frequencyLabel, "L2");
    std::strcpy(r.stationPdopLabel, "PDOP"), std::strcpy(r.roverPdopLabel, "PDOP");
    std::snprintf(r.roverName, sizeof r.roverName, "P%zu", i);
    std::strcpy(r.roverCode, "SPIGOLO FABBR");
    r.deltaX = 57.8734 + 0.0137 * double(i), r.deltaY = -190.3724 - 0.0071 * double(i), r.deltaZ = 1278.4329 + 0.003 * double(i);
    r.roverPdop = 2.5;
  }
  return rows;
}

constexpr std::size_t kRows = 10000;

void BM_JsonOutput(benchmark::State& state) {
  const std::vector<ImpGpsData> rows = Rows(kRows);
  Discard nowhere;
  std::ostream out(&nowhere);
  const gpsimport::formats::OutputKind& json = *gpsimport::formats::FindOutput("json");
  for (auto _ : state) {
    gpsimport::formats::OutputRun run;
    run.Take(json.toStandardOutput(out, {}), gpsimport::formats::Target::StandardOutput);
    for (const ImpGpsData& row : rows) run.Add(row);
    run.End(gpsimport::formats::Target::StandardOutput, {});
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRows));
}
BENCHMARK(BM_JsonOutput);

// The same document through RapidJSON: texts as shown, numbers in its shortest form.
void BM_RapidJsonRows(benchmark::State& state) {
  const std::vector<ImpGpsData> rows = Rows(kRows);
  Discard nowhere;
  std::ostream out(&nowhere);
  std::string shown;
  for (auto _ : state) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> json(buffer);
    json.StartArray();
    for (const ImpGpsData& row : rows) {
      json.StartObject();
      for (const GridColumn& c : GridColumns()) {
        json.Key(c.name);
        const char* field = reinterpret_cast<const char*>(&row) + c.offset;
        if (c.kind == GridColumn::Kind::Text) {
          shown.clear();
          AppendShownText(shown, {field, strnlen(field, c.width)});
          json.String(shown.data(), static_cast<rapidjson::SizeType>(shown.size()));
        } else {
          double v;
          std::memcpy(&v, field, sizeof v);
          json.Double(v);
        }
      }
      json.EndObject();
      // Handed on in pieces, as the row writer does.
      if (buffer.GetSize() > (1 << 16)) out.write(buffer.GetString(), static_cast<std::streamsize>(buffer.GetSize())), buffer.Clear();
    }
    json.EndArray();
    out.write(buffer.GetString(), static_cast<std::streamsize>(buffer.GetSize()));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRows));
}
BENCHMARK(BM_RapidJsonRows);

}  // namespace
