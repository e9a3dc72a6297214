// The makers of the outputs, one beside each format's writer, for the registry of outputs alone:
// the program finds an output by its name there.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "drawings/plan_layout.hpp"
#include "formats/output.hpp"

namespace gpsimport::formats {

std::unique_ptr<Output> MakeTableOutput(std::ostream& out, const PrintOptions& options);
std::unique_ptr<Output> MakeCsvOutput(std::ostream& out, const PrintOptions& options);
std::unique_ptr<Output> MakePointsOutput(std::ostream& out, const PrintOptions& options);
std::unique_ptr<Output> MakeJsonOutput(std::ostream& out, const PrintOptions& options);
std::unique_ptr<Output> MakeGeoJsonOutput(std::ostream& out, const PrintOptions& options);
std::unique_ptr<Output> MakeDxfOutput(std::ostream& out, const PrintOptions& options);
// Through libxml2, which builds for Windows lack.
std::unique_ptr<Output> MakeKmlOutput(std::ostream& out, const PrintOptions& options);
std::unique_ptr<Output> MakeGpxOutput(std::ostream& out, const PrintOptions& options);
std::unique_ptr<Output> MakeLandXmlOutput(std::ostream& out, const PrintOptions& options);
std::unique_ptr<Output> MakePlanOutput(const std::string& path, const drawings::PlanStyle& plan);
std::unique_ptr<Output> MakeReportOutput(const std::string& path, const drawings::PlanStyle& plan);

}  // namespace gpsimport::formats
