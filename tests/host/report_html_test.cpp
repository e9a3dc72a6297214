// The report as written, read back by libxml2: XHTML whose every element HTML reads as written,
// the export's texts shown, one table row per baseline, findings bounded, and the local time of
// the import with its offset.
#include "drawings/report_html.hpp"
#include "drawings/plan_svg.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "io/xml_writer.hpp"
#include "time_text.hpp"
#include "xml_document.hpp"

namespace {

using namespace gpsimport::survey;
using namespace gpsimport::drawings;

constexpr char kXhtml[] = "http://www.w3.org/1999/xhtml";

std::vector<xml::Element> Find(const xml::Document& report, const char* path) {
  return report.Find(path, {{"h", kXhtml}});
}

Survey TwoBaselines() {
  Survey survey;
  survey.station = SurveyStation{"BASE", "", PlaceOf(4364341.7178, 850174.9363, 4557802.5794), 1.534, 0};
  survey.firstDate = "16-05-2024", survey.firstTime = "07:38", survey.lastDate = "17-05-2024", survey.lastTime = "08:33";
  SurveyBaseline a{};
  a.roverName = "P<1>&\x1b", a.roverCode = "PALO", a.dx = 57.8734, a.length = 57.8734, a.pdop = 2.5;
  a.horizontal = 57.87, a.deltaH = -0.45271, a.azimuth = 123.456789;
  SurveyBaseline b{};
  b.roverName = "CITT\xC0", b.roverCode = "SPIGOLO FABBR", b.dy = -0.00001, b.antennaHeight = 1.8;
  survey.baselines = {a, b};
  return survey;
}

std::string Report(const ReportFacts& facts, const Survey& survey) { return ReportHtml(facts, survey, RoversOf(survey)); }

ReportFacts Facts() {
  ReportFacts facts;
  facts.title = "Rilievo <nord>";
  facts.heading = {{"job", "Cantiere \"Nord\" & co"}, {"client", "Comune"}, {"x\x1b", ""}};
#if defined(_WIN32)
  facts.exportName = "rilievo \xC3\xA8.txt";  // Windows names files in Unicode, which the program holds as UTF-8
#else
  facts.exportName = "rilievo \xE8.txt";  // a Latin-1 name, which Linux takes as bytes
#endif
  facts.importedAt = "2024-05-16 08:00:00 +02:00";
  facts.summary = {43, 1, 41, 1, 1, 1};
  facts.findings.Take({35, LineKind::Rover, {{FindingCode::DuplicateName, "the name \"7\" was read on line 9", 9}}});
  return facts;
}

TEST(Report, IsXhtmlWithTheExportsTextsAndOneRowPerBaseline) {
  const std::string html = Report(Facts(), TwoBaselines());
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  const xml::Document report(html);
  ASSERT_TRUE(report) << report.Errors();
  EXPECT_EQ(Find(report, "/h:html/h:head/h:meta[@charset='utf-8']").size(), 1u);
  EXPECT_EQ(Find(report, "/h:html/h:head/h:title")[0].text, "Rilievo <nord>");
  EXPECT_EQ(Find(report, "/h:html/h:body/h:h1")[0].text, "Rilievo <nord>");
  // The header's fields in the order given, each text shown by the one rule.
  std::vector<std::string> heading;
  for (const xml::Element& cell : Find(report, "//h:table[@class='heading']//h:th | //h:table[@class='heading']//h:td")) {
    heading.push_back(cell.text);
  }
  EXPECT_EQ(heading, (std::vector<std::string>{"job", "Cantiere \"Nord\" & co", "client", "Comune", "x\\x1b", ""}));

  const std::vector<xml::Element> rows = Find(report, "//h:table[@class='baselines']/h:tbody/h:tr");
  ASSERT_EQ(rows.size(), 2u);
  const std::vector<xml::Element> first = Find(report, "//h:table[@class='baselines']/h:tbody/h:tr[1]/h:td");
  std::vector<std::string> cells;
  for (const xml::Element& c : first) cells.push_back(c.text);
  EXPECT_EQ(cells, (std::vector<std::string>{"P<1>&\\x1b", "PALO", "57.8734", "0.0000", "0.0000", "57.8734", "57.8700",
                                             "-0.4527", "123.45679", "0.0000", "0.0000", "0.0000", "0.000", "2.5"}));
  // Antenna heights and PDOPs each to their one number of decimals, as the station's and the table's.
  EXPECT_EQ(Find(report, "//h:table[@class='baselines']/h:tbody/h:tr[2]/h:td[13]")[0].text, "1.800");
  EXPECT_EQ(Find(report, "//h:table[@class='baselines']/h:tbody/h:tr[2]/h:td[14]")[0].text, "0.0");
  // A value that rounds to zero shows no sign; a rover straight above the station no azimuth.
  EXPECT_EQ(Find(report, "//h:table[@class='baselines']/h:tbody/h:tr[2]/h:td[4]")[0].text, "0.0000");
  EXPECT_EQ(Find(report, "//h:table[@class='baselines']/h:tbody/h:tr[2]/h:td[9]")[0].text, "none");
  // The caption tells the height step from the up component, where a surveyor reads them.
  const std::string caption = Find(report, "//h:table[@class='baselines']/h:caption")[0].text;
  for (const char* said : {"\u0394h: the rover's ground mark above the station's", "\u0394U: the baseline's end",
                           "none where the rover is straight above or below the station"}) {
    EXPECT_NE(caption.find(said), std::string::npos) << said;
  }

  const std::string station = Find(report, "//h:table[@class='station']")[0].text;
  for (const char* shown : {"BASE", "4364341.7178", "45.9013", "11.0231", "1.534"}) {
    EXPECT_NE(station.find(shown), std::string::npos) << shown;
  }
  const std::string import = Find(report, "//h:table[@class='import']")[0].text;
  for (const char* shown : {"rilievo \xC3\xA8.txt", "2024-05-16 08:00:00 +02:00", "\"punto a terra\"",
                            "16-05-2024 07:38 \xE2\x80\x93 17-05-2024 08:33"}) {
    EXPECT_NE(import.find(shown), std::string::npos) << shown;
  }
  EXPECT_EQ(Find(report, "//h:table[@class='findings']/h:tbody/h:tr/h:td[1]")[0].text, "35");
  // The plan inline, in SVG's namespace.
  EXPECT_EQ(report.Find("//h:div[@class='plan']/s:svg", {{"h", kXhtml}, {"s", "http://www.w3.org/2000/svg"}}).size(),
            1u);

  // HTML reads <x/> as an end tag only for its void elements and in SVG: every other element
  // must end with its end tag, even when empty (the station has no code).
  const std::set<std::string> selfClosing = {"meta", "rect", "path", "circle"};
  const std::regex emptyElement("<([A-Za-z]+)[^<>]*/>");
  for (auto e = std::sregex_iterator(html.begin(), html.end(), emptyElement); e != std::sregex_iterator(); ++e) {
    EXPECT_TRUE(selfClosing.count((*e)[1])) << (*e)[0];
  }
}

// The report prints its plan smaller than across A4's width, to keep it on the first page: its
// plan states the scale bar, which holds at any size, and not the print scale, which would not.
TEST(Report, ItsPlanStatesNoPrintScale) {
  const std::string html = Report(Facts(), TwoBaselines());
  EXPECT_EQ(html.find(" on A4"), std::string::npos);
  EXPECT_NE(PlanSvg(TwoBaselines(), RoversOf(TwoBaselines())).find(" on A4"), std::string::npos);
}

TEST(Report, WithoutBaselinesOrFindingsSaysSo) {
  ReportFacts facts = Facts();
  facts.findings = {};
  Survey survey;
  survey.phaseCentre = true;
  const xml::Document report(Report(facts, survey));
  ASSERT_TRUE(report) << report.Errors();
  EXPECT_TRUE(Find(report, "//h:table[@class='station'] | //h:table[@class='baselines'] | //h:table[@class='findings']")
                  .empty());
  const std::string body = Find(report, "/h:html/h:body")[0].text;
  for (const char* said : {"none: no baseline was handed over", "Time range", "The check found nothing to note."}) {
    EXPECT_NE(body.find(said), std::string::npos) << said;
  }
  // No row made a delta: neither reference is stated, whatever was asked of the dialog.
  for (const char* unsaid : {"centro di fase", "punto a terra"}) EXPECT_EQ(body.find(unsaid), std::string::npos);
}

TEST(Report, TellsHowManyFindingsAreLeftOut) {
  ReportFacts facts = Facts();
  for (std::uint32_t line = 1; line <= 1200; ++line) {
    facts.findings.Take({line, LineKind::Other, {{FindingCode::NoMarkers, "none of the markers", 0}}});
  }
  const xml::Document report(Report(facts, TwoBaselines()));
  ASSERT_TRUE(report) << report.Errors();
  EXPECT_EQ(Find(report, "//h:table[@class='findings']/h:tbody/h:tr").size(), FirstFindings::kKept);
  EXPECT_EQ(Find(report, "//h:table[@class='findings']/h:tbody/h:tr[@class='note']").size(), FirstFindings::kKept - 1);
  const std::string body = Find(report, "/h:html/h:body")[0].text;
  EXPECT_NE(body.find("The first 1000 findings are shown; 201 more are not."), std::string::npos);
}

// A survey of more rovers than a report lists keeps its summary and plan and says where the
// baselines and ground marks are, in place of their tables.
TEST(Report, ListsTheRoversOfASurveyUpToItsLimit) {
  const struct {
    std::size_t rovers;
    bool listed;
  } cases[] = {{10000, true}, {10001, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rovers);
    Survey survey = TwoBaselines();
    survey.inGrid = true;
    survey.crs = CrsName{"EPSG", "6707", "RDN2008"};
    survey.baselines.resize(c.rovers, survey.baselines[1]);
    const xml::Document report(Report(Facts(), survey));
    ASSERT_TRUE(report) << report.Errors();
    EXPECT_EQ(Find(report, "//h:table[@class='baselines']/h:tbody/h:tr").size(), c.listed ? c.rovers : 0);
    EXPECT_EQ(Find(report, "//h:table[@class='marks']/h:tbody/h:tr").size(), c.listed ? c.rovers : 0);
    EXPECT_EQ(Find(report, "//h:table[@class='findings']").size(), 1u);
    EXPECT_EQ(Find(report, "//h:div[@class='plan']").size(), 1u);
    const std::string body = Find(report, "/h:html/h:body")[0].text;
    EXPECT_EQ(body.find("rovers are more than the 10000 this report lists: each baseline is in the grid (--grid) and "
                        "printed by --format csv, each rover's ground mark by --format points.") != std::string::npos,
              !c.listed);
  }
}

// A style sheet is written as it is, and refused where it holds what could end its element or
// what XML would read otherwise, rather than written broken.
TEST(XmlWriter, LiteralTextAsItIsOrRefused) {
  const struct {
    const char* text;
    bool taken;
  } cases[] = {{"td > th { font-family: \"A B\", serif; }", true},
               {"x { } </style><script>", false},
               {"a::after { content: \"&amp;\"; }", false},
               {"[a]]> b", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    gpsimport::io::XmlWriter w;
    w.Start("style");
    if (!c.taken) {
      EXPECT_THROW(w.LiteralText(c.text), std::invalid_argument);
      continue;
    }
    w.LiteralText(c.text);
    w.EndWithTag();
    EXPECT_NE(w.Finish().find(std::string("<style>") + c.text + "</style>"), std::string::npos);
  }
}

#if !defined(_WIN32)  // Windows' C runtime reads no POSIX rules of a zone from TZ
// The report's time, and the grid's record of an import's, in ISO 8601.
TEST(Report, LocalTimeWithItsOffset) {
  const struct {
    const char* zone;
    std::time_t at;
    const char* shown;
    const char* iso;
  } cases[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1715839200, "2024-05-16 08:00:00 +02:00", "2024-05-16T08:00:00+02:00"},  // summer time
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1705320000, "2024-01-15 13:00:00 +01:00", "2024-01-15T13:00:00+01:00"},
      {"<-0330>3:30", 1715839200, "2024-05-16 02:30:00 -03:30", "2024-05-16T02:30:00-03:30"},
      {"UTC0", 0, "1970-01-01 00:00:00 +00:00", "1970-01-01T00:00:00+00:00"},
  };
  for (const auto& c : cases) {
    setenv("TZ", c.zone, 1);
    tzset();
    EXPECT_EQ(LocalTimeText(c.at, kReadableLocalTime), c.shown) << c.zone;
    EXPECT_EQ(LocalTimeText(c.at, kIsoLocalTime), c.iso) << c.zone;
  }
}
#endif

// In a grid and above the geoid the station's table states the operation and the station's
// numbers, and a table of its own each rover's ground mark; what PROJ gave no value is none,
// never a number. Without them, neither.
TEST(Report, InTheGridStatesTheOperationAndEachGroundMark) {
  Survey survey = TwoBaselines();
  EXPECT_TRUE(Find(xml::Document(Report(Facts(), survey)), "//h:table[@class='marks']").empty());
  survey.inGrid = survey.aboveGeoid = true;
  survey.crs = CrsName{"EPSG", "6707", "RDN2008"}, survey.geoidGrid = "egm<96>.gtx";
  survey.operation = OperationStatement{"EPSG:6707 (RDN2008)", "RDN2008 to WGS 84", 1, true};
  survey.station->markGrid = {656936.649, 5085074.39, 48.83451, 202.26};
  survey.baselines[0].markGrid = {656924.79, 5085067.92, 48.8344, 207.54341};  // the other PROJ could not place
  const xml::Document report(Report(Facts(), survey));
  ASSERT_TRUE(report) << report.Errors();
  const std::string station = Find(report, "//h:table[@class='station']")[0].text;
  for (const char* shown : {"EPSG:6707 (RDN2008) by RDN2008 to WGS 84, accuracy 1 m; its datum shift is null",
                            "656936.6490", "5085074.3900", "egm<96>.gtx", "48.8345", "202.2600"}) {
    EXPECT_NE(station.find(shown), std::string::npos) << shown;
  }
  std::vector<std::vector<std::string>> rows;
  for (const char* row : {"//h:table[@class='marks']/h:tbody/h:tr[1]/h:td", "//h:table[@class='marks']/h:tbody/h:tr[2]/h:td"}) {
    std::vector<std::string>& cells = rows.emplace_back();
    for (const xml::Element& c : Find(report, row)) cells.push_back(c.text);
  }
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{
                      {"P<1>&\\x1b", "PALO", "656924.7900", "5085067.9200", "207.5434", "48.8344"},
                      {"CITT\xC3\x80", "SPIGOLO FABBR", "none", "none", "none", "none"}}));
}

}  // namespace
