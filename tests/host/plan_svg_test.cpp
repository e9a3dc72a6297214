// The plan as written, read back by libxml2's strict parser: the export's texts shown as text,
// control characters visible, and for ten thousand rovers names, at the positions written, that
// neither overlap nor cover a point.
#include "drawings/plan_svg.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <random>
#include <string>
#include <vector>

#include "drawings/plan_layout.hpp"
#include "shown_text.hpp"
#include "xml_document.hpp"

namespace {

using namespace gpsimport::survey;
using namespace gpsimport::drawings;

constexpr char kSvg[] = "http://www.w3.org/2000/svg";

SurveyBaseline Rover(const std::string& name, double east, double north) {
  SurveyBaseline b{};
  b.roverName = name;
  b.east = east, b.north = north;
  return b;
}

double Number(const std::string& text) {
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

TEST(PlanSvg, IsXmlThatHoldsTheNamesAsShownAndTheReference) {
  Survey survey;
  survey.station = SurveyStation{"A<B&C", "", {}, 1.5, 0};
  survey.phaseCentre = true;
  survey.baselines = {Rover("R\"1'<&>", 100, 0), Rover("ESC\x1b[2J", -100, 0), Rover("\xEF\xBF\xBE!", 0, 100),
                      Rover("CITT\xC0", 0, -100)};
  const xml::Document plan(PlanSvg(survey, RoversOf(survey)));
  ASSERT_TRUE(plan) << plan.Errors();
  EXPECT_EQ(plan.Root(), "svg");
  const std::vector<xml::Element> labels = plan.Find("//s:g[@class='labels']/s:text", {{"s", kSvg}});
  std::vector<std::string> texts;
  for (const xml::Element& e : labels) texts.push_back(e.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"A<B&C", "R\"1'<&>", "ESC\\x1b[2J", "\\ufffe!", "CITT\xC3\x80"}));
  // The station's triangle, hollow, comes after the dots: a crowd does not hide it, nor it a
  // rover on its mark.
  const std::vector<xml::Element> station =
      plan.Find("//s:g[@class='rovers']/following-sibling::s:path[@class='station']", {{"s", kSvg}});
  ASSERT_EQ(station.size(), 1u);
  EXPECT_EQ(station[0].Attribute("fill"), "none");
  const std::vector<xml::Element> title = plan.Find("/s:svg/s:title", {{"s", kSvg}});
  ASSERT_EQ(title.size(), 1u);
  EXPECT_NE(title[0].text.find("A<B&C"), std::string::npos) << title[0].text;
  EXPECT_NE(title[0].text.find("\"centro di fase\""), std::string::npos) << title[0].text;
}

// An import without rows made no delta: its plan states no reference.
TEST(PlanSvg, OfAStationAloneStatesNoReference) {
  Survey survey;
  survey.phaseCentre = true;
  const xml::Document plan(PlanSvg(survey, RoversOf(survey)));
  ASSERT_TRUE(plan) << plan.Errors();
  const std::vector<xml::Element> title = plan.Find("/s:svg/s:title", {{"s", kSvg}});
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0].text, "Station alone \u2014 no rover");
}

TEST(PlanSvg, NamesOfTenThousandRoversNeitherOverlapNorCoverAPoint) {
  // Most rovers in a cluster round the station, some far out, a few hundred on one spot.
  std::mt19937 random(5);
  std::normal_distribution<double> near(0, 400), far(0, 3000);
  Survey survey;
  survey.station = SurveyStation{"BASE", "", {}, 1.5, 0};
  for (int i = 0; i < 10000; ++i) {
    const bool onSpot = i % 40 == 0, farOut = i % 7 == 0;
    survey.baselines.push_back(Rover("R" + std::to_string(i), onSpot ? 250 : farOut ? far(random) : near(random),
                                     onSpot ? -120 : farOut ? far(random) : near(random)));
  }
  const xml::Document plan(PlanSvg(survey, RoversOf(survey)));
  ASSERT_TRUE(plan) << plan.Errors();
  const std::vector<xml::Element> dots = plan.Find("//s:g[@class='rovers']/s:circle", {{"s", kSvg}});
  ASSERT_EQ(dots.size(), survey.baselines.size());
  std::vector<PlanBox> marks;
  for (const xml::Element& d : dots) {
    const double x = Number(d.Attribute("cx")), y = Number(d.Attribute("cy")), r = Number(d.Attribute("r"));
    marks.push_back({x - r, y - r, x + r, y + r});
  }

  std::vector<PlanBox> boxes;
  for (const xml::Element& t : plan.Find("//s:g[@class='labels']/s:text", {{"s", kSvg}})) {
    const std::string anchor = t.Attribute("text-anchor");
    const PlanBox box = LabelBox(Number(t.Attribute("x")), Number(t.Attribute("y")),
                                 anchor == "middle" ? TextAnchor::Middle : anchor == "end" ? TextAnchor::End
                                                                                           : TextAnchor::Start,
                                 CharacterCount(t.text));
    SCOPED_TRACE(t.text);
    ASSERT_TRUE(box.left >= kFrameLeft && box.right <= kFrameRight && box.top >= kFrameTop && box.bottom <= kFrameBottom);
    for (const PlanBox& other : boxes) ASSERT_FALSE(box.Overlaps(other));
    for (const PlanBox& mark : marks) ASSERT_FALSE(box.Overlaps(mark));
    boxes.push_back(box);
  }
  // Room for a few dozen names at the edges of the crowd, not for most.
  EXPECT_GT(boxes.size(), 20u);
  EXPECT_LT(boxes.size(), 1000u);
}

}  // namespace
