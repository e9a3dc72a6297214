// The plan of a survey as an SVG 1.1 drawing: a file of its own, or inline in the import's
// report. East and north in metres around the station, or in the grid, each rover's symbol by
// its code and its baseline, a scale bar and the print scale.
#pragma once

#include <string>

#include "survey/survey.hpp"
#include "drawings/plan_layout.hpp"
#include "drawings/plan_rovers.hpp"
#include "io/xml_writer.hpp"

namespace gpsimport::drawings {

using survey::Survey;

// The end of the baselines on the rovers, as the import's dialog names it.
const char* ReferenceName(bool phaseCentre);

// Writes the plan's <svg> element: the survey's station and its rovers.
void WritePlan(io::XmlWriter& writer, const Survey& survey, const PlanRovers& rovers, const PlanStyle& style = {});

// The plan as an SVG document of its own.
std::string PlanSvg(const Survey& survey, const PlanRovers& rovers, const PlanStyle& style = {});

}  // namespace gpsimport::drawings
