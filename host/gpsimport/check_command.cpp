// The check command: the findings of an export as an aligned table or as JSON, then the summary
// line, which the import also prints, as a notice, when the check finds a warning.
#include "check_command.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iostream>

#include "export_check.hpp"
#include "file_path.hpp"
#include "input_file.hpp"
#include "json_text.hpp"

namespace {

int Fail(const std::string& sentence) {
  std::cerr << "gpsimport: " << sentence << "\n";
  return kCheckError;
}

// Checks `path`, with the same input checks as the import; tells why when it cannot.
std::optional<std::string> CheckFile(const std::string& path, ExportCheck& check) {
  if (auto problem = ExportFileProblem(path)) return problem;
  std::ifstream input(FilePath(path), std::ios::binary);
  if (!input) return "cannot read " + path + ": " + std::strerror(errno);
  check = CheckExport(input);
  if (input.bad()) return "cannot read " + path + ": " + std::strerror(errno);
  return std::nullopt;
}

std::string_view KindName(LineKind kind) {
  switch (kind) {
    case LineKind::Station: return "station";
    case LineKind::Rover: return "rover";
    case LineKind::Other: break;
  }
  return "passed over";
}

std::string Counted(std::uint32_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// `text` as a POSIX shell reads it back as one word: as it is when it holds only bytes no shell
// treats specially, else between single quotes, each quote in it written '\''.
std::string ShellQuoted(const std::string& text) {
  const auto plain = [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_-./+,:@%=").find(static_cast<char>(c)) != std::string_view::npos;
  };
  if (!text.empty() && std::all_of(text.begin(), text.end(), plain)) return text;
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string SummaryLine(const CheckSummary& s) {
  return Counted(s.lines, "line", "lines") + ": " + Counted(s.stations, "station", "stations") + ", " +
         Counted(s.rovers, "rover", "rovers") + ", " + std::to_string(s.passedOver) + " passed over, " +
         Counted(s.warnings, "warning", "warnings");
}

// One row per finding, the line and its kind repeated, so that each row stands on its own for
// grep and sort.
void WriteTable(std::ostream& out, const ExportCheck& check) {
  if (!check.lines.empty()) {
    const std::string lastLine = std::to_string(check.lines.back().line);
    const int lineWidth = static_cast<int>(std::max<std::size_t>(lastLine.size(), 4));
    std::size_t kindWidth = 4, codeWidth = 7;  // "kind", "finding"
    for (const LineFindings& l : check.lines) {
      kindWidth = std::max(kindWidth, KindName(l.kind).size());
      for (const Finding& f : l.findings) codeWidth = std::max(codeWidth, CodeName(f.code).size());
    }
    const auto row = [&](const auto& line, std::string_view kind, std::string_view code, std::string_view message) {
      out << std::right << std::setw(lineWidth) << line << "  " << std::left << std::setw(static_cast<int>(kindWidth))
          << kind << "  " << std::setw(static_cast<int>(codeWidth)) << code << "  " << message << '\n';
    };
    row("line", "kind", "finding", "message");
    for (const LineFindings& l : check.lines) {
      for (const Finding& f : l.findings) row(l.line, KindName(l.kind), CodeName(f.code), f.message);
    }
    out << '\n';
  }
  out << SummaryLine(check.summary) << '\n';
}

void WriteJson(std::ostream& out, const ExportCheck& check) {
  std::string json = "{\n  \"lines\": [";
  for (std::size_t i = 0; i < check.lines.size(); ++i) {
    const LineFindings& l = check.lines[i];
    json += i ? ",\n    " : "\n    ";
    json += "{\"line\": " + std::to_string(l.line) + ", \"kind\": ";
    AppendJsonText(json, KindName(l.kind));
    json += ", \"findings\": [";
    for (std::size_t j = 0; j < l.findings.size(); ++j) {
      const Finding& f = l.findings[j];
      json += j ? ", {\"code\": " : "{\"code\": ";
      AppendJsonText(json, CodeName(f.code));
      json += IsWarning(f.code) ? ", \"warning\": true, \"message\": " : ", \"warning\": false, \"message\": ";
      AppendJsonText(json, f.message);
      if (f.otherLine != 0) json += ", \"otherLine\": " + std::to_string(f.otherLine);
      json += '}';
    }
    json += "]}";
  }
  const CheckSummary& s = check.summary;
  json += check.lines.empty() ? "],\n" : "\n  ],\n";
  json += "  \"summary\": {\"lines\": " + std::to_string(s.lines) + ", \"stations\": " + std::to_string(s.stations) +
          ", \"rovers\": " + std::to_string(s.rovers) + ", \"passedOver\": " + std::to_string(s.passedOver) +
          ", \"warnings\": " + std::to_string(s.warnings) + "}\n}\n";
  out << json;
}

}  // namespace

int RunCheckCommand(const std::string& exportFile, CheckFormat format) {
  ExportCheck check;
  if (const auto problem = CheckFile(exportFile, check)) return Fail(*problem);
  if (format == CheckFormat::Json) WriteJson(std::cout, check);
  else WriteTable(std::cout, check);
  std::cout.flush();
  if (!std::cout) return Fail("cannot write the findings to the standard output");
  return check.summary.warnings == 0 ? kCheckClean : kCheckFound;
}

std::optional<std::string> CheckNotice(const std::string& exportFile) {
  std::ifstream input(FilePath(exportFile), std::ios::binary);
  const CheckSummary summary = SummarizeExport(input);
  if (!input.is_open() || input.bad() || summary.warnings == 0) return std::nullopt;
  return SummaryLine(summary) + "; run `gpsimport check " + ShellQuoted(exportFile) + "` for the details";
}
