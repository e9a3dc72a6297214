// The export file named on the command line: whether it can be read as a controller's export,
// and if not, the one sentence that tells the user why.
#pragma once

#include <optional>
#include <string>

// Why `path` is not an export the reader can take: missing, a directory, unreadable, binary,
// or UTF-16 text. Nothing when it can be read; an empty file can.
std::optional<std::string> ExportFileProblem(const std::string& path);
