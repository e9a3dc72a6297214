// The check command: the findings of an export as a table or as JSON, written as they are found,
// then the summary line, which the import also prints, as a notice, when the check finds a warning.
#include "app/check_command.hpp"

#include <algorithm>
#include <iostream>
#include <memory>

#include "export_check.hpp"
#include "io/input_file.hpp"
#include "io/json_text.hpp"
#include "shown_text.hpp"

namespace gpsimport::app {

namespace {

// What a row says a line is; the longest sets the width of its column.
constexpr std::string_view kStation = "station", kRover = "rover", kPassedOver = "passed over", kFile = "file";
constexpr std::size_t kKindWidth = std::max({kStation.size(), kRover.size(), kPassedOver.size(), kFile.size()});

std::string_view KindName(const LineFindings& l) {
  if (l.line == 0) return kFile;
  switch (l.kind) {
    case LineKind::Station: return kStation;
    case LineKind::Rover: return kRover;
    case LineKind::Other: break;
  }
  return kPassedOver;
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
         Counted(s.droppedRepeats, "repeated name", "repeated names") + " dropped, " +
         Counted(s.warnings, "warning", "warnings");
}

// Where the findings go as they are found. End closes the output: with the summary once the
// whole file is read, without it (nullptr) when reading failed.
class FindingsOutput {
public:
  virtual ~FindingsOutput() = default;
  virtual void Line(const LineFindings& l) = 0;
  virtual void End(const CheckSummary* summary) = 0;
};

// One row per finding, the line and its kind repeated, so that each row stands on its own for
// grep and sort. The columns have fixed widths, known before the first row: every kind and code
// fits its column, and a line number wider than its column only shifts its own row.
class TableOutput : public FindingsOutput {
public:
  explicit TableOutput(std::ostream& out) : out_(out) {}

  void Line(const LineFindings& l) override {
    if (!headed_) Row("line", "kind", "finding", "message");
    headed_ = true;
    const std::string line = l.line == 0 ? "-" : std::to_string(l.line);
    for (const Finding& f : l.findings) Row(line, KindName(l), CodeName(f.code), f.message);
  }

  void End(const CheckSummary* summary) override {
    if (!summary) return;
    if (headed_) out_ << '\n';
    out_ << SummaryLine(*summary) << '\n';
  }

private:
  // Line numbers up to 999 999 stay aligned.
  static constexpr std::size_t kLineWidth = 6;

  // A message quotes the export's texts, shown as a terminal must get them.
  void Row(std::string_view line, std::string_view kind, std::string_view code, std::string_view message) {
    row_.assign(kLineWidth - std::min(kLineWidth, line.size()), ' ').append(line).append(2, ' ');
    AppendTerminalCell(row_, kind, kKindWidth + 2);
    AppendTerminalCell(row_, code, codeWidth_ + 2);
    AppendTerminalText(row_, message);
    row_ += '\n';
    out_ << row_;
  }

  std::ostream& out_;
  const std::size_t codeWidth_ = LongestCodeName();
  bool headed_ = false;
  std::string row_;
};

// One JSON document, an entry a line, written entry by entry.
class JsonOutput : public FindingsOutput {
public:
  explicit JsonOutput(std::ostream& out) : out_(out) { out_ << "{\n  \"lines\": ["; }

  void Line(const LineFindings& l) override {
    entry_ = first_ ? "\n    " : ",\n    ";
    first_ = false;
    entry_ += "{\"line\": " + (l.line == 0 ? std::string("null") : std::to_string(l.line)) + ", \"kind\": ";
    io::AppendJsonText(entry_, KindName(l));
    entry_ += ", \"findings\": [";
    for (std::size_t j = 0; j < l.findings.size(); ++j) {
      const Finding& f = l.findings[j];
      entry_ += j ? ", {\"code\": " : "{\"code\": ";
      io::AppendJsonText(entry_, CodeName(f.code));
      entry_ += IsWarning(f.code) ? ", \"warning\": true, \"message\": " : ", \"warning\": false, \"message\": ";
      io::AppendJsonText(entry_, f.message);
      if (f.otherLine != 0) entry_ += ", \"otherLine\": " + std::to_string(f.otherLine);
      entry_ += '}';
    }
    entry_ += "]}";
    out_ << entry_;
  }

  // Without a summary the document still closes, so that what was found parses.
  void End(const CheckSummary* summary) override {
    out_ << (first_ ? "]" : "\n  ]");
    if (summary) {
      const CheckSummary& s = *summary;
      out_ << ",\n  \"summary\": {\"lines\": " << s.lines << ", \"stations\": " << s.stations
           << ", \"rovers\": " << s.rovers << ", \"passedOver\": " << s.passedOver
           << ", \"droppedRepeats\": " << s.droppedRepeats << ", \"warnings\": " << s.warnings << "}";
    }
    out_ << "\n}\n";
  }

private:
  std::ostream& out_;
  bool first_ = true;
  std::string entry_;
};

// The names of the points read from `input`, one a line.
Outcome ListNames(const io::ExportInput& source, std::istream& input, const CheckLimits& limits) {
  std::string shown;
  CheckExport(input, [](const LineFindings&) {}, limits, [&](const char* name) {
    shown.clear();
    AppendTerminalText(shown, name);
    std::cout << shown << '\n';
  });
  std::cout.flush();
  if (source.ReadError()) return Failed(*source.ReadError());
  if (!std::cout) return Failed("cannot write the names to the standard output");
  return Outcome(Outcome::Kind::Checked);
}

}  // namespace

Outcome RunCheckCommand(const std::string& exportFile, CheckFormat format, const CheckLimits& limits) {
  io::ExportInput source(exportFile);
  if (source.Problem()) return Failed(*source.Problem());
  std::istream input(&source);
  if (format == CheckFormat::Names) return ListNames(source, input, limits);
  std::unique_ptr<FindingsOutput> output;
  if (format == CheckFormat::Json) output = std::make_unique<JsonOutput>(std::cout);
  else output = std::make_unique<TableOutput>(std::cout);
  const CheckSummary summary = CheckExport(input, [&](const LineFindings& l) { output->Line(l); }, limits);
  const bool read = !source.ReadError();
  output->End(read ? &summary : nullptr);
  std::cout.flush();
  if (!read) return Failed(*source.ReadError());
  if (!std::cout) return Failed("cannot write the findings to the standard output");
  return Outcome(summary.warnings == 0 ? Outcome::Kind::Checked : Outcome::Kind::CheckWarned);
}

std::optional<std::string> CheckNotice(const CheckSummary& summary, const io::ExportInput& source) {
  if (summary.warnings == 0) return std::nullopt;
  // A pipe's bytes are gone once read: the check is told to read the same export again.
  const std::string command = source.IsRegularFile() ? "`gpsimport check " + ShellQuoted(source.Name()) + "`"
                                                     : "`gpsimport check` on the same export";
  return SummaryLine(summary) + "; run " + command + " for the details";
}

}  // namespace gpsimport::app
