// End-to-end tests of `import --plot` and `--report`: the files read by the programs people open
// them with (xmllint, librsvg's renderer, a headless Chromium), for every shape of survey, and
// written only for an import that completed, never in part.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "scratch.hpp"

namespace {

namespace fs = std::filesystem;

using child::EndedWith;
using child::Outcome;
using child::ReadWhole;

std::string Fixture(const std::string& name) { return std::string(FIXTURES_DIR) + "/" + name; }
std::string Example(const std::string& name) { return std::string(EXAMPLES_DIR) + "/" + name; }

Outcome Gpsimport(std::vector<std::string> args, const child::Options& options = {}) {
  args.insert(args.begin(), GPSIMPORT_BIN);
  return child::Run(std::move(args), options);
}

// A headless Chromium with a profile of this test's own; as root it runs only without its sandbox.
Outcome Chromium(const std::vector<std::string>& what, const fs::path& page) {
  std::vector<std::string> argv{CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu",
                                "--user-data-dir=" + scratch::Path("chromium").string()};
  argv.insert(argv.end(), what.begin(), what.end());
  argv.push_back("file://" + page.string());
  return child::Run(argv);
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// A picture as libpng reads it, in 8-bit RGB.
struct Picture {
  png_uint_32 width = 0, height = 0;
  std::vector<png_byte> rgb;

  // The pixels within `tolerance` of the colour (r, g, b) in each channel.
  std::size_t PixelsOf(int r, int g, int b, int tolerance) const {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
      n += std::abs(rgb[i] - r) <= tolerance && std::abs(rgb[i + 1] - g) <= tolerance && std::abs(rgb[i + 2] - b) <= tolerance;
    }
    return n;
  }
};

testing::AssertionResult ReadPng(const fs::path& path, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    return testing::AssertionFailure() << path << " is no PNG: " << image.message;
  }
  image.format = PNG_FORMAT_RGB;
  picture.width = image.width, picture.height = image.height;
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  // Transparency over a white page, as a viewer shows it.
  const png_color white{255, 255, 255};
  if (!png_image_finish_read(&image, &white, picture.rgb.data(), 0, nullptr)) {
    return testing::AssertionFailure() << path << " cannot be read: " << image.message;
  }
  return testing::AssertionSuccess();
}

// The colours of the station's triangle and of the rovers' dots.
constexpr int kStationInk[] = {0xc0, 0x39, 0x2b}, kRoverInk[] = {0x1f, 0x4e, 0x99};
std::size_t PixelsOf(const Picture& p, const int (&ink)[3]) { return p.PixelsOf(ink[0], ink[1], ink[2], 12); }

// An export of `rovers` rovers round the station of the fixtures, on a grid 7 m apart.
fs::path ManyRovers(int rovers) {
  const fs::path path = scratch::Path("many_rovers.txt");
  std::ofstream out(path, std::ios::binary);
  out << "|IRE\\STAZ      |HR \\1.500|WGX\\4364341.75|WGY\\ 850174.50|WGZ\\4557802.25|EHT\\  251.3720"
         "|DAS\\20240516|ORS\\07:38|CD \\                           STAZIONE|PDO\\1.4|\n";
  for (int i = 0; i < rovers; ++i) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "|IRO\\R%-9d|HR \\1.800|WGX\\%.2f|WGY\\ %.2f|WGZ\\%.2f|EHT\\  264.9524|DAS\\20240516|ORS\\07:52"
                  "|CD \\                               PALO|PDO\\2.5|\n",
                  i, 4364341.75 + 7.0 * (i % 100 - 50), 850174.50 + 7.0 * (i / 100 - 50), 4557802.25 + (i % 13));
    out << line;
  }
  return path;
}

struct PlanCase {
  const char* what;
  std::string file, station;
  bool rovers;  // dots to be seen
  unsigned height;  // the drawing's, its legend's rows of codes below the plan
};

TEST(e2ePlan, ValidSvgThatLibrsvgDrawsForEveryShapeOfSurvey) {
  const PlanCase cases[] = {
      {"the example", Example("cantiere_nord.txt"), "BASE_NORD", true, 906},
      {"a station alone", Fixture("station_only.txt"), "STAZ", false, 780},
      {"rovers on one spot", Fixture("rovers_on_one_spot.txt"), "STAZ", true, 798},
      {"rovers on the station's mark", Fixture("rovers_at_the_station.txt"), "STAZ", true, 798},
      {"names with markup and control characters", Fixture("markup_names.txt"), "STAZ", true, 798},
      {"ten thousand rovers", ManyRovers(10000).string(), "STAZ", true, 798},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path plan = scratch::Path("plan.svg"), png = scratch::Path("plan.png");
    ASSERT_TRUE(EndedWith(Gpsimport({"import", c.file, "--station", c.station, "--plot", plan.string()}), 0));
    const Outcome lint = child::Run({XMLLINT, "--noout", plan.string()});
    EXPECT_TRUE(EndedWith(lint, 0));
    EXPECT_EQ(lint.err, "");
    ASSERT_TRUE(EndedWith(child::Run({RSVG_CONVERT, "--output", png.string(), plan.string()}), 0));
    Picture picture;
    ASSERT_TRUE(ReadPng(png, picture));
    EXPECT_EQ(picture.width, 800u);
    EXPECT_EQ(picture.height, c.height);
    // The station always, over a crowd too; the rovers' dots when there are rovers, within the
    // station's triangle too.
    EXPECT_GT(PixelsOf(picture, kStationInk), 10u);
    if (c.rovers) {
      EXPECT_GT(PixelsOf(picture, kRoverInk), 4u);
    }
    // The frame, its grid and its ticks, the title and the scale bar: far from a blank page.
    EXPECT_LT(picture.PixelsOf(255, 255, 255, 0), picture.width * picture.height * 99 / 100);
  }
}

// The texts of the plan's group of this class, in order: the names, the ticks, the legend.
std::vector<std::string> TextsOf(const std::string& svg, const std::string& group) {
  std::vector<std::string> texts;
  const std::size_t start = svg.find("<g class=\"" + group + "\""), end = svg.find("</g>", start);
  if (start == std::string::npos) return texts;
  for (std::size_t at = svg.find("<text", start); at < end; at = svg.find("<text", at + 1)) {
    const std::size_t from = svg.find('>', at) + 1;
    texts.push_back(svg.substr(from, svg.find('<', from) - from));
  }
  return texts;
}

TEST(e2ePlan, ADenseSiteShowsMostNamesFaintBaselinesAndALegendOfItsCodes) {
  const fs::path plan = scratch::Path("plan.svg"), png = scratch::Path("plan.png");
  ASSERT_TRUE(EndedWith(Gpsimport({"import", Fixture("dense_site_in_clusters.txt"), "--station", "STAZ", "--plot",
                                   plan.string()}),
                        0));
  ASSERT_TRUE(EndedWith(child::Run({RSVG_CONVERT, "--output", png.string(), plan.string()}), 0));
  Picture picture;
  ASSERT_TRUE(ReadPng(png, picture));
  // The plan and below it the legend's seven rows: twelve codes, the others, in two columns.
  EXPECT_EQ(picture.width, 800u);
  EXPECT_EQ(picture.height, 780u + 7 * 18);
  const std::string svg = ReadWhole(plan);
  // Names that find no room beside their points move out with leaders: of 150 rovers in five
  // tight clusters at least two in three are named (placed beside their points alone, 56 were).
  const std::vector<std::string> names = TextsOf(svg, "labels");
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "STAZ");
  EXPECT_GE(names.size() - 1, 100u);
  EXPECT_NE(svg.find("<path class=\"leaders\""), std::string::npos);
  // The commonest codes each with their count, the rest told together.
  const std::vector<std::string> legend = TextsOf(svg, "legend");
  ASSERT_EQ(legend.size(), 13u);
  const struct {
    std::size_t at;
    const char* text;
  } entries[] = {{0, "PALO (39)"}, {1, "SPIGOLO (16)"}, {2, "TOMBINO (13)"}, {11, "SCARPATA (6)"}, {12, "3 other codes (15)"}};
  for (const auto& e : entries) EXPECT_EQ(legend[e.at], e.text) << e.at;
}

TEST(e2ePlan, BaselinesAreLeftOutOfThePlanAndTheReportWhereAsked) {
  const struct {
    std::vector<std::string> options;
    bool baselines;
  } cases[] = {{{}, true}, {{"--no-baselines"}, false}};
  for (const auto& c : cases) {
    const fs::path plan = scratch::Path("plan.svg"), report = scratch::Path("report.html");
    std::vector<std::string> args{"import", Fixture("station_and_two_rovers.txt"), "--station", "STAZ", "--plot",
                                  plan.string(), "--report", report.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ASSERT_TRUE(EndedWith(Gpsimport(args), 0));
    for (const fs::path& file : {plan, report}) {
      EXPECT_EQ(ReadWhole(file).find("<path class=\"baselines\"") != std::string::npos, c.baselines) << file;
    }
  }
}

TEST(e2ePlan, WithACrsTheAxesAreTheGridsEastingAndNorthing) {
  const std::string site = Fixture("dense_site_in_clusters.txt");
  const fs::path plan = scratch::Path("plan.svg");
  ASSERT_TRUE(EndedWith(Gpsimport({"import", site, "--station", "STAZ", "--crs", "EPSG:32632", "--plot", plan.string()}), 0));
  // The station's easting and northing as --format points gives them: its line after the header.
  const Outcome points = Gpsimport({"import", site, "--station", "STAZ", "--crs", "EPSG:32632", "--format", "points"});
  ASSERT_TRUE(EndedWith(points, 0));
  const std::string station = points.out.substr(points.out.find('\n') + 1);
  const std::size_t northingAt = station.rfind(',', station.find('\n')), eastingAt = station.rfind(',', northingAt - 1);
  const double easting = std::stod(station.substr(eastingAt + 1)), northing = std::stod(station.substr(northingAt + 1));
  const std::string svg = ReadWhole(plan);
  EXPECT_NE(svg.find(">Easting (m)<"), std::string::npos);
  EXPECT_NE(svg.find(">Northing (m)<"), std::string::npos);
  // East ticks first, then north: each within the site's 300 m of the station's mark.
  const std::vector<std::string> ticks = TextsOf(svg, "ticks");
  ASSERT_GE(ticks.size(), 4u);
  bool east = true;
  for (const std::string& tick : ticks) {
    const double value = std::stod(tick);
    if (east && std::abs(value - easting) > 300) east = false;
    EXPECT_LT(std::abs(value - (east ? easting : northing)), 300) << tick;
  }
}

TEST(e2eReport, ChromiumShowsTheExampleReportWithOneRowPerBaseline) {
  const fs::path report = scratch::Path("report.html");
  ASSERT_TRUE(EndedWith(Gpsimport({"import", Example("cantiere_nord.txt"), "--station", "BASE_NORD", "--reference",
                                   "phase", "--report", report.string()}),
                        0));
  const std::string html = ReadWhole(report);
  // Self-contained: nothing to fetch, no script to run.
  for (const char* outside : {"src=", "href=", "<script", "@import", "url("}) {
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  }
  for (const std::vector<std::string>& lint : {std::vector<std::string>{XMLLINT, "--noout", report.string()},
                                               {XMLLINT, "--html", "--noout", report.string()}}) {
    EXPECT_TRUE(EndedWith(child::Run(lint), 0)) << lint[1];
  }

  const Outcome dom = Chromium({"--dump-dom"}, report);
  ASSERT_TRUE(EndedWith(dom, 0));
  for (const char* shown : {"<h1>cantiere_nord.txt</h1>", EXAMPLES_DIR "/cantiere_nord.txt", "BASE_NORD", "4364341.7178",
                            "\"centro di fase\"", "16-05-2024 07:38", "17-05-2024 08:33", "duplicate-name",
                            "<td class=\"number\">35</td>", "SPIGOLO TETTOIA", "<svg"}) {
    EXPECT_NE(dom.out.find(shown), std::string::npos) << shown;
  }
  // The baselines' table: a head row and the 40 rovers.
  const std::size_t table = dom.out.find("<table class=\"baselines\">");
  ASSERT_NE(table, std::string::npos);
  const std::string baselines = dom.out.substr(table, dom.out.find("</table>", table) - table);
  EXPECT_EQ(Count(baselines, "<tr"), 1u + 40);
  for (const char* rover : {"1", "21A", "CS101", "PT7", "36"}) {
    EXPECT_EQ(Count(baselines, std::string("<td class=\"name\">") + rover + "</td>"), 1u) << rover;
  }

  const fs::path shot = scratch::Path("report.png");
  // A window tall enough for the plan, below the station and the check's findings.
  ASSERT_TRUE(EndedWith(Chromium({"--screenshot=" + shot.string(), "--window-size=1000,2000"}, report), 0));
  Picture picture;
  ASSERT_TRUE(ReadPng(shot, picture));
  EXPECT_GT(PixelsOf(picture, kStationInk), 10u);
  EXPECT_LT(picture.PixelsOf(255, 255, 255, 0), picture.width * picture.height * 95 / 100);
}

// The report as Chromium prints it, read back from the PDF: A4, the export's name and the page's
// number in the foot of every page, whatever the name holds, and the example's plan on page 1
// below its summary, with a header of the job's fields too.
TEST(e2eReport, PrintedOnA4WithTheExportsNameAndNumberOnEveryPage) {
  const fs::path folder = scratch::Path("printed");
  fs::create_directory(folder);
  const std::string hostile = "nord \"1\" <\\style> \xC3\xA8;}.txt";
  fs::copy_file(Example("cantiere_nord.txt"), folder / hostile);
  const struct {
    fs::path exportFile;
    std::string name;
    std::vector<std::string> heading;
  } cases[] = {{Example("cantiere_nord.txt"), "cantiere_nord.txt", {}},
               {folder / hostile, hostile,
                {"--report-field", "job=2024-17", "--report-field", "client=Comune di Trento", "--report-field",
                 "operator=M. Rossi", "--report-field", "receiver=RX1250XC", "--report-field", "antenna=AX1202 GG"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path report = folder / "report.html", pdf = folder / "report.pdf";
    std::vector<std::string> args{"import", c.exportFile.string(), "--station", "BASE_NORD", "--report",
                                  report.string()};
    args.insert(args.end(), c.heading.begin(), c.heading.end());
    ASSERT_TRUE(EndedWith(Gpsimport(args), 0));
    ASSERT_TRUE(EndedWith(Chromium({"--print-to-pdf=" + pdf.string(), "--no-pdf-header-footer"}, report), 0));
    const Outcome info = child::Run({PDFINFO, pdf.string()});
    ASSERT_TRUE(EndedWith(info, 0));
    EXPECT_NE(info.out.find("(A4)"), std::string::npos) << info.out;
    const Outcome text = child::Run({PDFTOTEXT, "-layout", pdf.string(), "-"});
    ASSERT_TRUE(EndedWith(text, 0));
    // pdftotext ends each page with a form feed.
    std::vector<std::string> pages;
    for (std::size_t at = 0, end; (end = text.out.find('\f', at)) != std::string::npos; at = end + 1) {
      pages.push_back(text.out.substr(at, end - at));
    }
    ASSERT_EQ(pages.size(), 2u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
      SCOPED_TRACE("page " + std::to_string(i + 1));
      const std::string number = "Page " + std::to_string(i + 1) + " of " + std::to_string(pages.size());
      EXPECT_NE(pages[i].find(number), std::string::npos);
      EXPECT_NE(pages[i].find(c.name), std::string::npos);
    }
    for (const char* onPageOne : {"Station BASE_NORD \xE2\x80\x94 40 rovers", "CS101", "PT7", "Baselines (40)"}) {
      EXPECT_NE(pages[0].find(onPageOne), std::string::npos) << onPageOne;
    }
  }
}

// Past the rovers a report lists it keeps its summary, findings and plan, and says where the
// baselines are; the file stays valid and small.
TEST(e2eReport, ASurveyOfMoreRoversThanItListsIsCut) {
  const fs::path report = scratch::Path("report.html");
  ASSERT_TRUE(EndedWith(Gpsimport({"import", ManyRovers(10001).string(), "--station", "STAZ", "--format", "csv",
                                   "--report", report.string()}),
                        0));
  EXPECT_TRUE(EndedWith(child::Run({XMLLINT, "--noout", report.string()}), 0));
  const std::string html = ReadWhole(report);
  for (const char* shown : {"<h2>Baselines (10001)</h2>", "The 10001 rovers are more than the 10000 this report lists",
                            "--format csv", "--format points", "<table class=\"counts\">", "<svg"}) {
    EXPECT_NE(html.find(shown), std::string::npos) << shown;
  }
  EXPECT_EQ(html.find("<table class=\"baselines\">"), std::string::npos);
}

// More rovers than can be drawn each with their symbol and name are shown all as shaded cells of
// their density, which a line below the legend says, in the report too; every rover counted in
// the title, the legend and the report, in the station's frame and in a grid alike.
TEST(e2ePlan, MoreRoversThanCanBeListedAreAllShownAsADensity) {
  const std::string many = ManyRovers(10050).string();
  const char* const kDensityLine =
      "10050 rovers, more than 10000 to draw each with its name, drawn as shaded cells, darker where more lie";
  const struct {
    const char* what;
    std::vector<std::string> options;
    const char* eastAxis;
  } cases[] = {{"around the station", {}, "\u0394E (m)"}, {"in a grid", {"--crs", "EPSG:32632"}, "Easting (m)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path plan = scratch::Path("plan.svg"), png = scratch::Path("plan.png"), report = scratch::Path("report.html");
    std::vector<std::string> args{"import", many, "--station", "STAZ", "--plot", plan.string(), "--report", report.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ASSERT_TRUE(EndedWith(Gpsimport(args), 0));
    for (const fs::path& file : {plan, report}) {
      const Outcome lint = child::Run({XMLLINT, "--noout", file.string()});
      EXPECT_TRUE(EndedWith(lint, 0)) << file;
      EXPECT_EQ(lint.err, "") << file;
    }
    ASSERT_TRUE(EndedWith(child::Run({RSVG_CONVERT, "--output", png.string(), plan.string()}), 0));
    Picture picture;
    ASSERT_TRUE(ReadPng(png, picture));
    // The legend's row of the one code, and the density's line below it.
    EXPECT_EQ(picture.height, 780u + 2 * 18);
    const std::string svg = ReadWhole(plan);
    EXPECT_NE(svg.find("\u2014 10050 rovers, deltas to"), std::string::npos);
    EXPECT_NE(svg.find(std::string(">") + c.eastAxis + "<"), std::string::npos);
    // Its cells, one at least.
    const std::size_t density = svg.find("<g class=\"density\">");
    ASSERT_NE(density, std::string::npos);
    EXPECT_LT(svg.find("<rect", density), svg.find("</g>", density));
    // No rover drawn each: no baseline, no name but the station's.
    EXPECT_EQ(svg.find("class=\"baselines\""), std::string::npos);
    EXPECT_EQ(TextsOf(svg, "labels"), std::vector<std::string>{"STAZ"});
    EXPECT_EQ(TextsOf(svg, "legend"), (std::vector<std::string>{"PALO (10050)", kDensityLine}));
    const std::string html = ReadWhole(report);
    for (const char* shown : {"<h2>Baselines (10050)</h2>", "The 10050 rovers are more than the 10000", kDensityLine}) {
      EXPECT_NE(html.find(shown), std::string::npos) << shown;
    }
  }
}

// The title and the header's fields as the person importing gives them, texts by the one rule; a
// field without a key, or either without a report, refused before anything is written.
TEST(e2eReport, TitleAndHeaderFieldsAsGivenOrRefused) {
  constexpr char kFieldRefused[] = "gpsimport: --report-field: KEY=VALUE is a field of the report's header, a key "
                                   "before its '=': ";
  const struct {
    const char* what;
    bool report;
    std::vector<std::string> options;
    std::vector<std::string> shown;  // in the report, in this order
    std::string refusal;             // none where it is written
  } cases[] = {
      {"a title and fields", true,
       {"--title", "Rilievo <A> & B", "--report-field", "job=J-12", "--report-field", "client=Comune = Nord",
        "--report-field", "antenna="},
       {"<title>Rilievo &lt;A&gt; &amp; B</title>", "<h1>Rilievo &lt;A&gt; &amp; B</h1>", "<th scope=\"row\">job</th>",
        "<td>J-12</td>", "<th scope=\"row\">client</th>", "<td>Comune = Nord</td>", "<th scope=\"row\">antenna</th>",
        "<td></td>"},
       ""},
      {"a field without its '='", true, {"--report-field", "job"}, {},
       kFieldRefused + std::string("job; see gpsimport import --help\n")},
      {"a field without a key", true, {"--report-field", "=J-12"}, {},
       kFieldRefused + std::string("=J-12; see gpsimport import --help\n")},
      {"an empty title", true, {"--title", ""}, {},
       "gpsimport: --title is the report's title, and it is empty; see gpsimport import --help\n"},
      {"a title without a report", false, {"--title", "T"}, {},
       "gpsimport: --title is the report's: write one with --report FILE.html; see gpsimport import --help\n"},
      {"a field without a report", false, {"--report-field", "job=J"}, {},
       "gpsimport: --report-field is the report's: write one with --report FILE.html; see gpsimport import --help\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path report = scratch::Path("report.html");
    std::vector<std::string> args{"import", Fixture("station_and_two_rovers.txt"), "--station", "STAZ"};
    if (c.report) args.insert(args.end(), {"--report", report.string()});
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Outcome outcome = Gpsimport(args);
    if (!c.refusal.empty()) {
      EXPECT_TRUE(EndedWith(outcome, 2));
      EXPECT_EQ(outcome.err, c.refusal);
      EXPECT_FALSE(fs::exists(report));
      continue;
    }
    ASSERT_TRUE(EndedWith(outcome, 0));
    const std::string html = ReadWhole(report);
    std::size_t at = 0;
    for (const std::string& part : c.shown) {
      at = html.find(part, at);
      ASSERT_NE(at, std::string::npos) << part;
    }
  }
}

// The style sheet as Chromium takes it: each font rule in force, its fall-backs with it, read by a
// script in a copy of the report from the computed style of the body and of a rover's name.
TEST(e2eReport, ChromiumTakesTheStyleSheetsFonts) {
  const fs::path report = scratch::Path("report.html"), probe = scratch::Path("probe.html");
  ASSERT_TRUE(EndedWith(Gpsimport({"import", Example("cantiere_nord.txt"), "--station", "BASE_NORD", "--report",
                                   report.string()}),
                        0));
  std::string html = ReadWhole(report);
  const std::size_t end = html.rfind("</body>");
  ASSERT_NE(end, std::string::npos);
  html.insert(end, "<pre id=\"probe\"></pre><script>document.getElementById('probe').textContent = "
                   "'body: ' + getComputedStyle(document.body).fontFamily + '\\nname: ' + "
                   "getComputedStyle(document.querySelector('td.name')).fontFamily;</script>");
  std::ofstream(probe, std::ios::binary) << html;
  const Outcome dom = Chromium({"--dump-dom"}, probe);
  ASSERT_TRUE(EndedWith(dom, 0));
  for (const char* computed : {"body: \"DejaVu Sans\", \"Segoe UI\", Arial, sans-serif",
                               "name: \"DejaVu Sans Mono\", Consolas, \"Courier New\", monospace"}) {
    EXPECT_NE(dom.out.find(computed), std::string::npos) << computed;
  }
}

// Both files of a completed import, a preview's too; none of an import that did not complete,
// and nothing left beside them.
TEST(e2eDocuments, WrittenForACompletedImportOnly) {
  const struct {
    const char* what;
    std::vector<std::string> options;
    int status;
    const char* planTitle;  // none: no file
  } cases[] = {
      {"an import", {"--station", "STAZ"}, 0, "Station STAZ \xE2\x80\x94 2 rovers"},
      {"a preview of the station and one rover", {"--station", "STAZ", "--preview", "2"}, 0,
       "Station STAZ \xE2\x80\x94 1 rover,"},
      {"a cancelled import", {"--station", "STAZ", "--cancel"}, 1, nullptr},
      {"an unknown station", {"--station", "NOPE"}, 2, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = scratch::Path("documents");
    fs::create_directory(folder);
    std::vector<std::string> args{"import", Fixture("station_and_two_rovers.txt"), "--plot",
                                  (folder / "plan.svg").string(), "--report", (folder / "report.html").string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ASSERT_TRUE(EndedWith(Gpsimport(args), c.status));
    std::vector<fs::path> written(fs::directory_iterator(folder), {});
    std::sort(written.begin(), written.end());
    if (!c.planTitle) {
      EXPECT_TRUE(written.empty());
      continue;
    }
    EXPECT_EQ(written, (std::vector<fs::path>{folder / "plan.svg", folder / "report.html"}));
    EXPECT_NE(ReadWhole(folder / "plan.svg").find(c.planTitle), std::string::npos);
    EXPECT_NE(ReadWhole(folder / "report.html").find(c.planTitle), std::string::npos);
  }
}

// A socket bound at `path`, which stays there while its descriptor is open; -1 when none could be.
int BoundSocket(const fs::path& path) {
  const int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (descriptor < 0 || path.string().size() >= sizeof address.sun_path) return -1;
  std::strcpy(address.sun_path, path.c_str());
  if (bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ADD_FAILURE() << "cannot bind a socket at " << path << ": " << std::strerror(errno);
    close(descriptor);
    return -1;
  }
  return descriptor;
}

// A target that cannot be written is told before the plug-in reads the file or asks for the
// station: the sentence names the file, not the station that no point bears, and no grid is made.
TEST(e2eDocuments, AnUnwritableTargetIsRefusedBeforeTheImport) {
  const fs::path folder = scratch::Path("unwritable");
  fs::create_directory(folder);
  std::ofstream(folder / "notes.txt") << "notes\n";
  const int socketDescriptor = BoundSocket(folder / "plan.sock");
  ASSERT_GE(socketDescriptor, 0);
  fs::create_symlink(".", folder / "here.svg");
  const struct {
    fs::path target;
    const char* why;
  } cases[] = {
      {folder, "it is a folder"},
      {folder / "here.svg", "it is a folder"},
      {folder / "missing" / "plan.svg", "no folder"},
      {folder / "notes.txt" / "plan.svg", "no folder"},
      {folder / "plan.sock", "it is a socket"},
  };
  for (const auto& c : cases) {
    for (const char* option : {"--plot", "--report"}) {
      SCOPED_TRACE(c.target.string() + " " + option);
      const Outcome outcome = Gpsimport({"import", Fixture("station_and_two_rovers.txt"), "--station", "NOPE",
                                         option, c.target.string(), "--grid", (folder / "grid.sqlite").string()});
      EXPECT_TRUE(EndedWith(outcome, 2));
      EXPECT_EQ(outcome.err.rfind("gpsimport: cannot write " + c.target.string() + ": " + c.why, 0), 0u) << outcome.err;
      EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
      EXPECT_EQ(outcome.out, "");
    }
  }
  close(socketDescriptor);
  std::vector<fs::path> left(fs::directory_iterator(folder), {});
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<fs::path>{folder / "here.svg", folder / "notes.txt", folder / "plan.sock"}));
}

// Anyone may put a link in a shared folder at the names the program tries for its own files
// beside a target, its process id being known: the file the link points to is left as it was.
TEST(e2eDocuments, LinksPlantedAtTheNamesOfTheProgramsOwnFilesAreLeftAlone) {
  const struct {
    const char *option, *name;
  } kDocuments[] = {{"--plot", "document.svg"}, {"--report", "document.html"}};
  for (const auto& [option, name] : kDocuments) {
    for (const char* ending : {".probe", ".part"}) {
      SCOPED_TRACE(std::string(option) + " " + ending);
      const fs::path folder = scratch::Path("planted");
      fs::create_directory(folder);
      std::ofstream(folder / "victim") << "KEEP\n";
      const fs::path target = folder / name;
      // The shell plants the link at the name of its own id, which the program keeps through exec.
      const Outcome outcome =
          child::Run({"/bin/sh", "-c", std::string("ln -s victim \"$0.$$") + ending + "\" && exec \"$@\"",
                      target.string(), GPSIMPORT_BIN, "import", Fixture("station_and_two_rovers.txt"), "--station",
                      "STAZ", option, target.string()});
      ASSERT_TRUE(EndedWith(outcome, 0));
      EXPECT_EQ(ReadWhole(folder / "victim"), "KEEP\n");
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
      EXPECT_NE(ReadWhole(target).find("Station STAZ"), std::string::npos);
      // The document, the victim and the link, still a link: nothing else.
      std::size_t links = 0, entries = 0;
      for (const auto& entry : fs::directory_iterator(folder)) ++entries, links += entry.is_symlink();
      EXPECT_EQ(entries, 3u);
      EXPECT_EQ(links, 1u);
    }
  }
}

// A link is replaced where it points and stays a link; a FIFO is written into, as a shell's `>`
// writes it, and stays a FIFO.
TEST(e2eDocuments, ALinkIsReplacedWhereItPointsAndAFifoWrittenInto) {
  const fs::path folder = scratch::Path("kinds");
  fs::create_directory(folder);
  std::ofstream(folder / "old.svg") << "the old plan";
  fs::create_symlink("old.svg", folder / "link.svg");
  const fs::path fifo = folder / "fifo.html";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);

  // Its reader, open before the program runs, so that the program's opening does not wait and what
  // it writes waits in the pipe; taken after, so that a program that replaced the FIFO leaves
  // nothing to read rather than a reader waiting for ever.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0) << std::strerror(errno);
  constexpr int kRoomForTheReport = 1 << 20;
  ASSERT_GE(fcntl(reader, F_SETPIPE_SZ, kRoomForTheReport), kRoomForTheReport) << std::strerror(errno);
  const Outcome outcome = Gpsimport({"import", Fixture("station_and_two_rovers.txt"), "--station", "STAZ", "--plot",
                                     (folder / "link.svg").string(), "--report", fifo.string()});
  std::string read;
  char block[4096];
  for (ssize_t n; (n = ::read(reader, block, sizeof block)) > 0;) read.append(block, static_cast<std::size_t>(n));
  close(reader);
  ASSERT_TRUE(EndedWith(outcome, 0));
  EXPECT_TRUE(fs::is_symlink(folder / "link.svg"));
  EXPECT_EQ(fs::read_symlink(folder / "link.svg"), "old.svg");
  EXPECT_NE(ReadWhole(folder / "old.svg").find("<svg"), std::string::npos);
  EXPECT_NE(read.find("<html"), std::string::npos);
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
}

// `--plot /dev/stdout` puts the plan on the standard output after the rows, whether that is a file
// (which is not replaced by the plan alone) or a pipe. /dev/stdout is a link to /proc/self/fd/1,
// which names the standard output of whichever process opens it.
TEST(e2eDocuments, APlanOnTheStandardOutputFollowsTheRows) {
  const fs::path ownLink = scratch::Path("stdout.svg");
  fs::create_symlink("/proc/self/fd/1", ownLink);
  const struct {
    const char* what;
    std::vector<std::string> program;  // runs gpsimport as "$0" "$@"
  } outputs[] = {
      {"a file", {}},
      {"a pipe", {"/bin/bash", "-c", "\"$0\" \"$@\" | cat; exit ${PIPESTATUS[0]}"}},
  };
  // The machine's /dev/stdout comes last, once a link of the test's own showed that it stays.
  for (const std::string& target : {ownLink.string(), std::string("/dev/stdout")}) {
    for (const auto& output : outputs) {
      SCOPED_TRACE(target + " on " + output.what);
      std::vector<std::string> argv = output.program;
      argv.insert(argv.end(), {GPSIMPORT_BIN, "import", Fixture("station_and_two_rovers.txt"), "--station", "STAZ",
                               "--format", "csv", "--plot", target});
      const Outcome outcome = child::Run(argv);
      ASSERT_TRUE(EndedWith(outcome, 0));
      EXPECT_EQ(outcome.out.rfind("stationName,", 0), 0u) << outcome.out.substr(0, 100);
      const std::size_t plan = outcome.out.find("<?xml");
      ASSERT_NE(plan, std::string::npos);
      EXPECT_NE(outcome.out.substr(0, plan).find(",R2,"), std::string::npos);  // the last row, before the plan
      EXPECT_EQ(outcome.out.substr(outcome.out.size() - 7), "</svg>\n");
      ASSERT_TRUE(fs::is_symlink(target));
    }
    if (HasFailure()) return;
  }
}

// A plan or report over the export, the grid or the plan would destroy it: refused, however the
// path is spelt, and everything kept as it was.
TEST(e2eDocuments, ATargetThatIsTheExportTheGridOrThePlanIsRefused) {
  const fs::path folder = scratch::Path("same");
  fs::create_directory(folder);
  const fs::path survey = folder / "survey.txt", grid = folder / "grid.sqlite";
  fs::copy_file(Fixture("station_and_two_rovers.txt"), survey);
  ASSERT_TRUE(EndedWith(Gpsimport({"import", survey.string(), "--station", "STAZ", "--grid", grid.string()}), 0));
  const std::string surveyBytes = ReadWhole(survey), gridBytes = ReadWhole(grid);
  const struct {
    std::vector<std::string> options;
    std::string target;
    const char* what;
  } cases[] = {
      {{"--plot", survey.string()}, survey.string(), "the export"},
      {{"--report", (folder / "." / "grid.sqlite").string()}, (folder / "." / "grid.sqlite").string(), "the grid"},
      {{"--plot", (folder / "plan.svg").string(), "--report", (folder / "same" / ".." / "plan.svg").string()},
       (folder / "same" / ".." / "plan.svg").string(), "the plan"},
  };
  fs::create_directory(folder / "same");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args{"import", survey.string(), "--station", "STAZ", "--grid", grid.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Outcome outcome = Gpsimport(args);
    EXPECT_TRUE(EndedWith(outcome, 2));
    EXPECT_EQ(outcome.err, "gpsimport: cannot write " + c.target + ": it is " + c.what + "\n");
  }
  EXPECT_EQ(ReadWhole(survey), surveyBytes);
  EXPECT_EQ(ReadWhole(grid), gridBytes);
  EXPECT_FALSE(fs::exists(folder / "plan.svg"));
}

// A plan's name ends in .svg, a report's in .html or .htm, in any case, for a browser and the
// system go by it: another is refused before the dialog, nothing written. A device has no ending
// to mislead, and is written into as ever.
TEST(e2eDocuments, ANameMustSayWhatTheFileHolds) {
  const fs::path folder = scratch::Path("names");
  fs::create_directory(folder);
  const struct {
    const char *option, *name;
    const char* refusal;  // none where it is written
  } kCases[] = {
      {"--plot", "out.png", "the plan is SVG, and its name must end in .svg"},
      {"--plot", "plan.svg.txt", "the plan is SVG, and its name must end in .svg"},
      {"--plot", "plan", "the plan is SVG, and its name must end in .svg"},
      {"--plot", "PLAN.Svg", nullptr},
      {"--report", "r.pdf", "the report is HTML, and its name must end in .html or .htm"},
      {"--report", "report.svg", "the report is HTML, and its name must end in .html or .htm"},
      {"--report", "REPORT.HTM", nullptr},
      {"--report", "report.html", nullptr},
      {"--report", "/dev/null", nullptr},
      {"--plot", "/dev/null", nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.name);
    const std::string target = c.name[0] == '/' ? c.name : (folder / c.name).string();
    const Outcome outcome = Gpsimport({"import", Fixture("station_and_two_rovers.txt"), "--station", "STAZ",
                                       "--format", "csv", c.option, target});
    if (c.refusal) {
      EXPECT_TRUE(EndedWith(outcome, 2));
      EXPECT_EQ(outcome.err, "gpsimport: cannot write " + target + ": " + c.refusal + "\n");
      EXPECT_EQ(outcome.out, "");
      EXPECT_FALSE(fs::exists(target));
    } else {
      EXPECT_TRUE(EndedWith(outcome, 0));
      EXPECT_TRUE(c.name[0] == '/' || ReadWhole(target).find("STAZ") != std::string::npos);
    }
  }
}

// A disk that fills while the report is written, after the rows were stored: the rows stay and
// are not to be imported again (exit status 3); without a grid it is an error. No half file.
TEST(e2eDocuments, AReportThatCannotBeWrittenLeavesNoHalfFile) {
  // Room for the example's grid and its rows, not for its report.
  child::Options fullDisk;
  fullDisk.fileSizeLimit = 28000;
  const struct {
    const char* what;
    bool grid;
    int status;
    const char* told;
  } cases[] = {
      {"rows stored", true, 3, "gpsimport: the 40 rows are stored in the grid "},
      {"rows only printed", false, 2, "gpsimport: cannot write "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = scratch::Path("full");
    fs::create_directory(folder);
    std::vector<std::string> args{"import", Example("cantiere_nord.txt"), "--station", "BASE_NORD", "--report",
                                  (folder / "report.html").string()};
    if (c.grid) args.insert(args.end(), {"--grid", (folder / "grid.sqlite").string()});
    const Outcome outcome = Gpsimport(args, fullDisk);
    EXPECT_TRUE(EndedWith(outcome, c.status));
    const std::string last = outcome.err.substr(outcome.err.rfind('\n', outcome.err.size() - 2) + 1);
    EXPECT_EQ(last.rfind(c.told, 0), 0u) << outcome.err;
    EXPECT_NE(last.find("report.html: File too large"), std::string::npos) << outcome.err;
    std::vector<fs::path> left(fs::directory_iterator(folder), {});
    EXPECT_EQ(left, c.grid ? std::vector<fs::path>{folder / "grid.sqlite"} : std::vector<fs::path>{});
  }
}

}  // namespace
