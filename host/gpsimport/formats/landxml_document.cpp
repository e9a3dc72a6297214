// The survey as LandXML 1.2 for civil engineering and survey software: every ground mark a CgPoint
// in the national grid, the station first, with what its coordinates and elevations are.
#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "formats/makers.hpp"
#include "formats/survey_documents.hpp"
#include "io/file_path.hpp"
#include "io/xml_writer.hpp"
#include "shown_text.hpp"
#include "survey/decimals.hpp"
#include "time_text.hpp"

namespace gpsimport::formats {
namespace {

using survey::GridPosition;

constexpr const char* kNamespace = "http://www.landxml.org/schema/LandXML-1.2";
constexpr int kMetres = survey::decimals::kMetres;
// The vertical datum where no geoid was given: the heights are the ellipsoid's.
constexpr const char* kEllipsoid = "WGS84 ellipsoid";

// A point as the document lists it: the station or a rover, at its ground mark.
struct ListedPoint {
  std::string_view name, code;  // bytes as the export gave them
  const char* role;
  const Place* mark;
  const GridPosition* grid;
};

std::vector<ListedPoint> PointsOf(const Survey& survey) {
  std::vector<ListedPoint> points;
  if (!survey.station) return points;
  points.push_back({survey.station->name, survey.station->code, kStationRole, &survey.station->mark,
                    &survey.station->markGrid});
  for (const SurveyBaseline& b : survey.baselines) {
    points.push_back({b.roverName, b.roverCode, kRoverRole, &b.mark, &b.markGrid});
  }
  return points;
}

// A point's elevation: above the geoid where one was given, else above the ellipsoid.
double Elevation(const Survey& survey, const ListedPoint& point) {
  return survey.aboveGeoid ? point.grid->orthometricHeight : point.mark->height;
}

// Why the point has no coordinates to write, or none where it has them all.
std::optional<std::string> Unplaced(const Survey& survey, const ListedPoint& point) {
  if (!std::isfinite(point.grid->easting) || !std::isfinite(point.grid->northing)) {
    return "outside the reach of the CRS's projection: PROJ gives no northing and easting";
  }
  if (!std::isfinite(Elevation(survey, point))) {
    return survey.aboveGeoid ? "outside the geoid grid: PROJ gives no undulation" : "its height is beyond the doubles";
  }
  return std::nullopt;
}

// The name each point is written with. CgPoint names are unique in LandXML, and two names of the
// export may differ in their bytes and still show alike (a Latin-1 byte and the same character in
// UTF-8, a control byte and its escape spelt out): a name shown before is followed by " (2)",
// " (3)", ..., the first that no point shows, so that every point is kept and told apart.
std::vector<std::string> UniqueNames(const std::vector<ListedPoint>& points) {
  std::vector<std::string> names;
  for (const ListedPoint& p : points) names.push_back(MarkupText(p.name));
  std::set<std::string> taken(names.begin(), names.end()), written;
  for (std::string& name : names) {
    if (written.insert(name).second) continue;
    std::string renamed;
    int n = 2;
    do renamed = name + " (" + std::to_string(n++) + ")";
    while (!taken.insert(renamed).second);
    written.insert(renamed);
    name = renamed;
  }
  return names;
}

// The geoid grid's file name, or the ellipsoid where no geoid was given.
std::string VerticalDatum(const Survey& survey) {
  if (!survey.geoidGrid) return kEllipsoid;
  return MarkupText(io::PathText(io::FilePath(*survey.geoidGrid).filename()));
}

// What the elevations are, for a person.
std::string ElevationsText(const Survey& survey) {
  if (survey.aboveGeoid) return "elevations: orthometric height above the geoid of the grid " + VerticalDatum(survey);
  return std::string("elevations: ") + kEllipsoidalHeight;
}

void Property(io::XmlWriter& xml, std::string_view label, std::string_view value) {
  xml.Start("Property");
  xml.Attribute("label", label);
  xml.Attribute("value", value);
  xml.End();
}

// The grid, the elevations, and the operation PROJ chose with its accuracy: in the description a
// person reads, and as properties for programs.
void CoordinateSystem(io::XmlWriter& xml, const Survey& survey) {
  xml.Start("CoordinateSystem");
  if (survey.crs) {
    xml.Attribute("name", MarkupText(survey.crs->name));
    if (survey.crs->authority == "EPSG") xml.Attribute("epsgCode", survey.crs->code);
  }
  xml.Attribute("verticalDatum", VerticalDatum(survey));
  std::string desc;
  if (survey.crs) desc = "northing and easting in " + survey.crs->authority + ":" + survey.crs->code;
  if (survey.operation) {
    desc += " by PROJ's operation " + survey.operation->operation + " (" + survey::AccuracyText(*survey.operation) + ")";
  }
  xml.Attribute("desc", MarkupText((desc.empty() ? "" : desc + "; ") + ElevationsText(survey)));
  if (survey.operation) {
    xml.Start("Feature");
    xml.Attribute("name", "operation");
    Property(xml, "operation", MarkupText(survey.operation->operation));
    Property(xml, "accuracy", survey::AccuracyText(*survey.operation));
    xml.End();
  }
  xml.End();
}

}  // namespace

void WriteLandXml(std::ostream& out, const Survey& survey, std::time_t importedAt) {
  io::XmlWriter xml;
  xml.Declaration();
  xml.Start("LandXML");
  xml.Attribute("xmlns", kNamespace);
  xml.Attribute("version", "1.2");
  xml.Attribute("date", LocalTimeText(importedAt, "%Y-%m-%d"));
  xml.Attribute("time", LocalTimeText(importedAt, "%H:%M:%S"));
  xml.Start("Units");
  xml.Start("Metric");
  xml.Attribute("linearUnit", "meter");
  xml.Attribute("areaUnit", "squareMeter");
  xml.Attribute("volumeUnit", "cubicMeter");
  xml.Attribute("temperatureUnit", "celsius");
  xml.Attribute("pressureUnit", "HPA");
  xml.Attribute("angularUnit", "decimal degrees");
  xml.End();
  xml.End();
  CoordinateSystem(xml, survey);
  xml.Start("Application");
  xml.Attribute("name", "gpsimport");
  xml.End();

  const std::vector<ListedPoint> points = PointsOf(survey);
  const std::vector<std::string> names = UniqueNames(points);
  xml.Start("CgPoints");
  xml.Attribute("desc", "the survey's ground marks, the station first: northing easting elevation (m)");
  std::vector<std::pair<std::string, std::string>> unplaced, renamed;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const ListedPoint& p = points[i];
    if (names[i] != MarkupText(p.name)) renamed.emplace_back(names[i], MarkupText(p.name));
    if (auto why = Unplaced(survey, p)) {
      unplaced.emplace_back(names[i], *why);
      continue;
    }
    xml.Start("CgPoint");
    xml.Attribute("name", names[i]);
    if (!p.code.empty()) xml.Attribute("code", MarkupText(p.code));
    xml.Attribute("desc", p.role);
    xml.Text(FixedText(p.grid->northing, kMetres) + " " + FixedText(p.grid->easting, kMetres) + " " +
             FixedText(Elevation(survey, p), kMetres));
    xml.End();
  }
  // What a reader would otherwise not know: the points left out, and the names changed.
  if (!unplaced.empty()) {
    xml.Start("Feature");
    xml.Attribute("name", "pointsLeftOut");
    for (const auto& [name, why] : unplaced) Property(xml, name, why);
    xml.End();
  }
  if (!renamed.empty()) {
    xml.Start("Feature");
    xml.Attribute("name", "pointsRenamed");
    for (const auto& [name, shown] : renamed) {
      Property(xml, name, "named " + shown + " in the export, as an earlier point shows: renamed to tell them apart");
    }
    xml.End();
  }
  xml.End();
  out << xml.Finish();
}

namespace {

// Written once the import is over, from every ground mark and the import's time.
class LandXmlOutput : public Output {
public:
  explicit LandXmlOutput(std::ostream& out) : out_(out) {}

  survey::SurveyNeeds Needs() const override { return {.baselines = true, .marks = true}; }
  void Begin(const survey::SurveyHead&) override {}
  void Add(const ImpGpsData&, const survey::Baseline&) override {}
  std::optional<std::string> End(const Survey& survey, const ImportFacts& facts) override {
    WriteLandXml(out_, survey, facts.importedAt);
    return std::nullopt;
  }

private:
  std::ostream& out_;
};

}  // namespace

std::unique_ptr<Output> MakeLandXmlOutput(std::ostream& out, const PrintOptions&) { return std::make_unique<LandXmlOutput>(out); }

}  // namespace gpsimport::formats
