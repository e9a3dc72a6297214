// `gpsimport check`: reads a controller export as the plug-in does and tells, line by line,
// what an import would pass over, cut, misread or drop; and the one-line notice of the import.
#pragma once

#include <optional>
#include <string>

#include "export_check.hpp"
#include "io/input_file.hpp"

enum class CheckFormat { Table, Json };

// Exit statuses of a check.
inline constexpr int kCheckClean = 0;  // no warning, though titles and empty lines may be noted
inline constexpr int kCheckFound = 1;  // at least one warning
inline constexpr int kCheckError = 2;  // usage or input error

// Checks `exportFile` ("-" for the standard input), read once. Prints the findings and the
// summary on stdout; errors go to stderr in one sentence each. Gives the exit status.
int RunCheckCommand(const std::string& exportFile, CheckFormat format);

// For the import: the check's `summary` of `source`, pointing to `gpsimport check`, when it
// found a warning; nothing when it found none.
std::optional<std::string> CheckNotice(const CheckSummary& summary, const ExportInput& source);
