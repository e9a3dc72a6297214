// libFuzzer target for the documents an import writes: arbitrary rows and texts made into a
// survey, then the plan, the report, GeoJSON, KML and GPX, each parsed back and checked.
#include <fuzzer/FuzzedDataProvider.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "export_check.hpp"
#include "drawings/plan_svg.hpp"
#include "drawings/report_html.hpp"
#include "shown_text.hpp"
#include "survey/survey.hpp"
#include "formats/survey_documents.hpp"
#include "io/file_path.hpp"
#include "tessera.hpp"
#include "require.hpp"

namespace {

using namespace gpsimport::survey;
using namespace gpsimport::formats;
using namespace gpsimport::drawings;

// Rovers per input: enough for names to crowd the plan and the report to page, while one input
// stays quick.
constexpr std::size_t kMostRovers = 64;

// A text field of the host record filled with arbitrary bytes, as the plug-in fills it: up to
// its width less the terminator, ending at the first zero byte.
template <std::size_t N>
void FillText(FuzzedDataProvider& in, char (&field)[N]) {
  const std::string bytes = in.ConsumeRandomLengthString(N - 1);
  std::strncpy(field, bytes.c_str(), N - 1);
}

// Any double, by its bits: the fuzzer reaches the extremes, subnormals and non-numbers alike.
double AnyDouble(FuzzedDataProvider& in) { return std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>()); }

// A point as the reader lets one through: four finite values, X, Y, Z not all zero.
bool ReadablePoint(double x, double y, double z) {
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && !(x == 0 && y == 0 && z == 0);
}

// A PDOP as the reader gives one: any double but a NaN, its number beyond the doubles when the
// export writes "1e999".
double AnyPdop(FuzzedDataProvider& in) {
  const double v = AnyDouble(in);
  return std::isnan(v) ? std::numeric_limits<double>::infinity() : v;
}

template <std::size_t N>
std::string Text(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// The rows an import hands over, made as the plug-in makes them: the station's values in every
// row and its name in the first, a rover's baseline kept only while it is a number.
std::vector<ImpGpsData> Rows(FuzzedDataProvider& in, bool phaseCentre) {
  ImpGpsData station;
  station.EmptyAll();
  FillText(in, station.stationName);
  FillText(in, station.stationCode);
  FillText(in, station.firstDate);
  FillText(in, station.firstTime);
  FillText(in, station.lastDate);
  FillText(in, station.lastTime);
  std::strcpy(station.methodLabel, "RTK");
  std::strcpy(station.frequencyLabel, "L2");
  std::strcpy(station.stationPdopLabel, "PDOP");
  std::strcpy(station.roverPdopLabel, "PDOP");
  station.stationX = AnyDouble(in);
  station.stationY = AnyDouble(in);
  station.stationZ = AnyDouble(in);
  station.stationAntennaHeight = AnyDouble(in);
  station.stationPdop = AnyPdop(in);
  std::vector<ImpGpsData> rows;
  if (!ReadablePoint(station.stationX, station.stationY, station.stationZ) || !std::isfinite(station.stationAntennaHeight)) {
    return rows;
  }
  const std::size_t rovers = in.ConsumeIntegralInRange<std::size_t>(0, kMostRovers);
  for (std::size_t i = 0; i < rovers && in.remaining_bytes() > 0; ++i) {
    ImpGpsData row = station;
    if (!rows.empty()) row.stationName[0] = '\0';
    FillText(in, row.roverName);
    FillText(in, row.roverCode);
    const double x = AnyDouble(in), y = AnyDouble(in), z = AnyDouble(in), antenna = AnyDouble(in);
    row.roverPdop = AnyPdop(in);
    if (!ReadablePoint(x, y, z) || !std::isfinite(antenna)) continue;
    row.roverAntennaHeight = phaseCentre ? antenna : 0.0;
    row.deltaX = x - station.stationX;
    row.deltaY = y - station.stationY;
    row.deltaZ = z - station.stationZ;
    if (!std::isfinite(row.deltaX) || !std::isfinite(row.deltaY) || !std::isfinite(row.deltaZ)) continue;
    rows.push_back(row);
  }
  return rows;
}

// Where `text` holds "nan" or "inf" as a word of its own, in any letter case (a number written
// that is none), or npos.
std::size_t NotANumberAt(std::string_view text) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
    const std::string word{lower(text[i]), lower(text[i + 1]), lower(text[i + 2])};
    if (word != "nan" && word != "inf") continue;
    if ((i == 0 || !letter(text[i - 1])) && (i + 3 == text.size() || !letter(text[i + 3]))) return i;
  }
  return std::string_view::npos;
}

// Every text of `document` but those the survey brought, which may hold any word. The longest
// go first, so that a short text inside a longer one does not break it up.
std::string WithoutTexts(std::string document, std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& text : texts) {
    if (text.empty()) continue;
    // Each becomes a line break, searched on after: a text may be a line break itself.
    for (std::size_t at = document.find(text); at != std::string::npos; at = document.find(text, at + 1)) {
      document.replace(at, text.size(), "\n");
    }
  }
  return document;
}

void RequireFinite(const std::string& document, const std::vector<std::string>& texts) {
  const std::string rest = WithoutTexts(document, texts);
  const std::size_t at = NotANumberAt(rest);
  if (at != std::string::npos) std::fprintf(stderr, "documents_fuzz: ...%s...\n", rest.substr(at < 80 ? 0 : at - 80, 160).c_str());
  REQUIRE(at == std::string::npos);
}

// Every text and attribute value of a node and those below it, decoded, one per line. A
// stylesheet is no text a person reads: its one text of the export, the name in the printed
// page's foot, is escaped for CSS there ("\3f " for "?"), and shown as it is in the title.
void CollectTexts(xmlNode* node, std::string& out) {
  for (; node != nullptr; node = node->next) {
    if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST "style") == 0) continue;
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
      out += reinterpret_cast<const char*>(node->content);
      out += '\n';
    }
    for (xmlAttr* a = node->type == XML_ELEMENT_NODE ? node->properties : nullptr; a != nullptr; a = a->next) {
      xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
      out += reinterpret_cast<const char*>(value);
      out += '\n';
      xmlFree(value);
    }
    CollectTexts(node->children, out);
  }
}

// The parser's complaints would only slow the run: a document that fails aborts it anyway.
void Quiet(void*, const char*, ...) {}

// `text` parsed strictly as XML, well-formed and in valid UTF-8, gives its decoded texts.
std::string XmlTexts(const std::string& text) {
  xmlSetGenericErrorFunc(nullptr, Quiet);
  const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> document(
      xmlReadMemory(text.data(), static_cast<int>(text.size()), "document.xml", "UTF-8", XML_PARSE_NONET),
      xmlFreeDoc);
  if (!document) std::fprintf(stderr, "%s\n", text.c_str());
  REQUIRE(document != nullptr);
  std::string texts;
  CollectTexts(xmlDocGetRootElement(document.get()), texts);
  return texts;
}

// Whether the decoded texts hold `shown` as one text of its own, or within one.
bool Holds(const std::string& texts, const std::string& shown) { return texts.find(shown) != std::string::npos; }

// Every JSON string value of `value` and those below it, one per line.
void CollectStrings(const rapidjson::Value& value, std::string& out) {
  if (value.IsString()) {
    out.append(value.GetString(), value.GetStringLength());
    out += '\n';
  } else if (value.IsArray()) {
    for (const auto& v : value.GetArray()) CollectStrings(v, out);
  } else if (value.IsObject()) {
    for (const auto& m : value.GetObject()) CollectStrings(m.value, out);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const bool phaseCentre = in.ConsumeBool();
  const std::vector<ImpGpsData> rows = Rows(in, phaseCentre);
  const Survey survey = SurveyOf(rows);

  // The texts the survey brought, as XML shows them and as JSON holds them.
  std::vector<std::string> markup, shown;
  const auto add = [&](std::string_view bytes) {
    markup.push_back(MarkupText(bytes));
    shown.push_back(ShownText(bytes));
  };
  if (survey.station) {
    add(survey.station->name);
    add(survey.station->code);
  }
  for (const std::string* t : {&survey.firstDate, &survey.firstTime, &survey.lastDate, &survey.lastTime}) add(*t);
  for (const SurveyBaseline& b : survey.baselines) {
    add(b.roverName);
    add(b.roverCode);
  }

  // The report, of a check of what is left of the input read as an export.
  ReportFacts facts;
  facts.exportName = in.ConsumeRandomLengthString(64);
  add(facts.exportName);
  add(gpsimport::io::PathText(gpsimport::io::FilePath(facts.exportName).filename()));  // the report's title
  facts.importedAt = "2024-05-16 08:00:00 +02:00";
  if (in.ConsumeBool()) facts.previewRows = in.ConsumeIntegral<std::uint32_t>();
  std::istringstream exportText(in.ConsumeRemainingBytesAsString());
  facts.summary = CheckExport(exportText, [&](const LineFindings& l) {
    facts.findings.Take(l);
    for (const Finding& f : l.findings) add(f.message);
  });

  const PlanRovers rovers = RoversOf(survey);
  const std::string plan = XmlTexts(PlanSvg(survey, rovers));
  RequireFinite(plan, markup);
  const std::string report = XmlTexts(ReportHtml(facts, survey, rovers));
  RequireFinite(report, markup);
  for (const SurveyBaseline& b : survey.baselines) REQUIRE(Holds(report, MarkupText(b.roverName)));

  for (const auto write : {WriteKml, WriteGpx}) {
    std::ostringstream out;
    write(out, survey);
    const std::string texts = XmlTexts(out.str());
    RequireFinite(texts, markup);
    for (const SurveyBaseline& b : survey.baselines) REQUIRE(Holds(texts, MarkupText(b.roverName)));
  }

  // GeoJSON: strict JSON (no NaN or Infinity), valid UTF-8, every rover named as shown.
  std::ostringstream geojson;
  WriteGeoJson(geojson, survey);
  rapidjson::Document json;
  json.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag>(geojson.str().c_str());
  REQUIRE(!json.HasParseError());
  std::string strings;
  CollectStrings(json, strings);
  RequireFinite(strings, shown);
  for (const SurveyBaseline& b : survey.baselines) REQUIRE(Holds(strings, ShownText(b.roverName)));
  return 0;
}
