// The report of one import, a single HTML file that a surveyor keeps with the job: the export,
// the station, what the check found, the plan and every baseline. It needs no network and no
// script, and prints on A4.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "drawings/plan_layout.hpp"
#include "drawings/plan_rovers.hpp"
#include "export_check.hpp"
#include "survey/pdop_limit.hpp"
#include "survey/survey.hpp"

namespace gpsimport::drawings {

using survey::Survey;

// What the report tells besides the survey.
struct ReportFacts {
  std::optional<std::string> title;          // as bytes; else the export's file name
  std::vector<std::pair<std::string, std::string>> heading;  // the header's fields: key and value, as bytes
  std::string exportName;                    // the export as messages name it, as bytes
  std::string importedAt;                    // local time with its offset, as LocalTimeText gives it in kReadableLocalTime
  std::optional<std::uint32_t> previewRows;  // the lines a preview import read at most
  CheckSummary summary;                      // of the whole export
  FirstFindings findings;
  std::optional<survey::PdopLimit> pdop;  // the rovers left out for their PDOP, with --max-pdop
};

// The report of the survey and its rovers, an HTML5 document that is XML as well (XHTML), in UTF-8,
// its plan in `plan`'s style.
std::string ReportHtml(const ReportFacts& facts, const Survey& survey, const PlanRovers& rovers,
                       const PlanStyle& plan = {});

}  // namespace gpsimport::drawings
