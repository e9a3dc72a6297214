// The import command: checks the input, loads the plug-in, answers its dialog, calls its
// entry as the host application does, then keeps the rows in the grid and prints them.
#include "app/import_command.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "dialog/batch_answer.hpp"
#include "app/check_command.hpp"
#include "dialog/dialog_host.hpp"
#include "io/file_path.hpp"
#include "io/input_file.hpp"
#include "import_view.hpp"
#include "app/interruption.hpp"
#include "app/messages.hpp"
#include "io/output_file.hpp"
#include "app/plugin_library.hpp"
#include "host_grid.hpp"
#include "window.hpp"
#if defined(GPSIMPORT_XML)
#include <ctime>

#include "drawings/plan_svg.hpp"
#include "drawings/report_html.hpp"
#endif

namespace {

// The view knows whether the import got through to its end.
class HostView : public ImportView {
public:
  bool Completed() const { return after1_ && after2_; }
  void AfterImport1() override { after1_ = true; }
  void AfterImport2() override { after2_ = true; }

private:
  bool after1_ = false, after2_ = false;
};

// The host's own data page for the grid; the plug-in hands it on to the library unchanged.
constexpr unsigned long kCurrentCdp = 1;
// The words of the entry that the plug-in does not read.
constexpr std::uint32_t kUnusedWord = 0;

int Fail(const std::string& sentence) {
  Tell(sentence);
  return kImportError;
}

// `file` as what was read of it: a preview reads only its first lines.
std::string WhatWasRead(const std::string& file, const std::optional<std::uint32_t>& previewRows) {
  return previewRows ? "the first " + std::to_string(*previewRows) + " lines of " + file : file;
}

// What the grid holds of the import once it committed.
std::string StoredRows(std::size_t rows, const std::string& gridPath) {
  return "the " + std::to_string(rows) + (rows == 1 ? " row is" : " rows are") + " stored in the grid " + gridPath;
}

// The names are the list's bytes, which the message shows as a terminal must get them.
std::string MissingStation(const BatchAnswer& answer, const std::string& read) {
  if (answer.nameCount == 0) {
    return "no point named \"" + answer.station + "\": no point was read from " + read;
  }
  std::string names;
  for (const std::string& name : answer.firstNames) names += (names.empty() ? "" : ", ") + name;
  const bool all = static_cast<std::size_t>(answer.nameCount) == answer.firstNames.size();
  return "no point named \"" + answer.station + "\" in " + read + "; the points read are " + names +
         (all ? "" : ", ...") + " (" + std::to_string(answer.nameCount) + " in all)";
}

// Blocks of the input read ahead of the check: 1 MiB at most waits for it.
constexpr std::size_t kBlocksAhead = 16;

// The check of the export, on the other core, following the blocks the import reads: the input
// is read once, and the notice and the report speak of the very bytes imported.
class FollowingCheck {
public:
  explicit FollowingCheck(ExportInput& source) : source_(source), stream_(queue_) {
    source.Follow(queue_);
    summary_ = std::async(std::launch::async, [this] {
      LeaveSignalsToImport();
      std::istream input(&stream_);
      return CheckExport(input, [this](const LineFindings& l) { findings_.Take(l); });
    });
  }
  // On the way out of a failed import the check is told the end and waited for.
  ~FollowingCheck() {
    queue_.Close();
    if (summary_.valid()) summary_.wait();
  }
  // Once the import is over: reads what it left of the input (a preview stops early), for the
  // check alone, and gives the check's summary of the whole input.
  CheckSummary Summary() {
    source_.FinishFollower();
    return summary_.get();
  }
  // The first of its findings, once Summary was given.
  FirstFindings& Findings() { return findings_; }

private:
  ExportInput& source_;
  BlockQueue queue_{kBlocksAhead};
  QueuedInput stream_;
  FirstFindings findings_;
  std::future<CheckSummary> summary_;
};

// Whether the two paths name one file, whether or not it exists yet.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code aError, bError;
  const std::filesystem::path aFile = std::filesystem::weakly_canonical(FilePath(a), aError);
  const std::filesystem::path bFile = std::filesystem::weakly_canonical(FilePath(b), bError);
  return !aError && !bError && aFile == bFile;
}

// Why the plan or report at `target` cannot be written, in one sentence: a path that cannot take
// a file, or the file of the export, of the grid or of the plan, which it would destroy.
std::optional<std::string> DocumentProblem(const std::string& target, const ImportOptions& options) {
  if (auto why = OutputFileProblem(target)) return why;
  const struct {
    const std::string& path;
    const char* what;
  } others[] = {{options.exportFile, "the export"}, {options.gridPath, "the grid"}, {options.plotPath, "the plan"}};
  for (const auto& other : others) {
    if (&other.path == &target || other.path.empty() || other.path == kStandardInputName) continue;
    if (SameFile(target, other.path)) return "cannot write " + target + ": it is " + other.what;
  }
  return std::nullopt;
}

#if defined(GPSIMPORT_XML)
// The plan and the report that `options` ask for, of the `survey` the import handed over. Why one
// could not be written, in one sentence.
std::optional<std::string> WriteDocuments(const ImportOptions& options, const Survey& survey,
                                          const ReportFacts& facts) {
  if (!options.plotPath.empty()) {
    if (auto why = WriteOutputFile(options.plotPath, PlanSvg(survey))) return why;
  }
  if (!options.reportPath.empty()) return WriteOutputFile(options.reportPath, ReportHtml(facts, survey));
  return std::nullopt;
}
#endif

}  // namespace

int RunImportCommand(const ImportOptions& options) {
  // First of all: opening a FIFO waits for its writer.
  Interruption interruption;
  ExportInput source(options.exportFile);
  if (source.Problem()) return Fail(*source.Problem());

  for (const std::string* document : {&options.plotPath, &options.reportPath}) {
    if (document->empty()) continue;
    if (const auto why = DocumentProblem(*document, options)) return Fail(*why);
  }

  const bool batch = options.station || options.cancel;
  if (!batch) {
    if (const auto why = WhyNoDialog()) return Fail(*why);
  }

  try {
    PluginLibrary plugin(options.pluginPath.empty() ? PluginLibrary::DefaultPath() : options.pluginPath);
    TWindow mainWindow(nullptr, "gpsimport");
    HostGrid grid(&mainWindow, options.gridPath);
    // Rows are printed as they arrive; rows bound for a database wait until it has taken them,
    // so that what is printed is what the grid holds.
    std::ostringstream held;
    const bool stored = !options.gridPath.empty();
    std::ostream& out = stored ? static_cast<std::ostream&>(held) : std::cout;
    // A survey document is one whole, and the plan and the report draw on every row at once:
    // their rows are kept until the import is over.
    const auto* surveyFormat = std::get_if<SurveyFormat>(&options.format);
    const bool documents = !options.plotPath.empty() || !options.reportPath.empty();
    std::optional<RowWriter> rows;
    if (!surveyFormat) rows.emplace(out, std::get<RowFormat>(options.format));
    std::vector<ImpGpsData> kept;
    // Rows bound for the grid are taken whole or not at all: a signal waits until they are
    // committed, or rolled back. Held rows wait on no one, printed ones would on a full pipe.
    const bool storing = stored && !options.previewRows;
    grid.OnRow([&](const ImpGpsData& row) {
      if (storing) interruption.Hold();
      if (rows) rows->Add(row);
      if (!rows || documents) kept.push_back(row);
    });

    RegisterDialogClasses();
    BatchAnswer answer;
    answer.station = options.station.value_or("");
    answer.phaseCentre = options.phaseCentre;
    answer.cancel = options.cancel;
    std::optional<BatchAnswering> answering;
    if (batch) answering.emplace(answer);

    HostView view;
    view.PreviewRows = options.previewRows.value_or(0);
    FollowingCheck check(source);
    // The entry takes the host's file stream: its buffer is the input, read once.
    std::ifstream input;
    static_cast<std::ios&>(input).rdbuf(&source);
    plugin.InsertRecsFromGps()(kUnusedWord, plugin.Path().c_str(), kCurrentCdp, &view, grid, kUnusedWord,
                               kUnusedWord, input, options.exportFile, options.previewRows.has_value());
    // After the dialog, which takes the terminal, and before any error of the import's own.
    const CheckSummary summary = check.Summary();
    if (const auto notice = CheckNotice(summary, source)) Tell(*notice);
    if (source.ReadError()) {
      grid.Rollback();
      return Fail(*source.ReadError() + "; nothing imported");
    }

    if (answer.stationMissing) return Fail(MissingStation(answer, WhatWasRead(source.Name(), options.previewRows)));
    // A batch import ends unattended: a dialog that its answer did not reach is an error.
    if (batch && !answer.asked) return Fail("nothing imported: the plug-in's import dialog did not open");
    if (answer.answerMissed) {
      return Fail("nothing imported: the import dialog did not take the batch answer, and was closed");
    }
    if (!view.Completed()) {
      grid.Rollback();
      // Exit status 1 alone would leave a person, or a log, guessing.
      Tell(std::string("nothing imported: ") + (options.cancel ? "the dialog was answered with Annulla (--cancel)"
                                                               : "the dialog was cancelled, or no point was chosen"));
      return kNothingImported;
    }
    if (interruption.Pending()) {
      // A clean rollback first; the signal then ends the program, saying nothing was imported.
      grid.Rollback();
      interruption.Release();
      return kNothingImported;
    }
    grid.Commit();
    const std::size_t printed = rows ? rows->Count() : kept.size();
    // A preview stores nothing, whatever grid it names.
    const bool inGrid = storing && printed > 0;
    interruption.Retell(inGrid ? "interrupted: " + StoredRows(printed, options.gridPath) +
                                     ", but the output may be cut short"
                               : "interrupted: the output may be cut short; nothing is stored");
    interruption.Release();
    // The survey of the kept rows, made once for the document, the plan and the report.
    const Survey survey = SurveyOf(kept, options.phaseCentre);
    if (rows) rows->Finish();
    else WriteSurveyDocument(out, *surveyFormat, survey);
    if (stored) std::cout << held.view();
    std::cout.flush();
    std::optional<std::string> unwritten;
#if defined(GPSIMPORT_XML)
    if (documents) {
      unwritten = WriteDocuments(options, survey, {source.Name(), LocalTimeText(std::time(nullptr)), options.previewRows,
                                                 summary, std::move(check.Findings())});
    }
#endif
    // Not an error to retry: a second run would store the rows twice.
    const auto storedBut = [&](const std::string& what) {
      Tell(StoredRows(printed, options.gridPath) + ", but " + what);
      return kStoredNotPrinted;
    };
    if (!std::cout && inGrid) return storedBut("could not be written to the standard output");
    if (!std::cout) return Fail("cannot write the rows to the standard output");
    if (unwritten && inGrid) return storedBut(*unwritten);
    if (unwritten) return Fail(*unwritten);
    if (options.previewRows) {
      const std::uint32_t read = std::min(*options.previewRows, summary.lines);
      Tell("preview: read " + std::to_string(read) + " of the " + std::to_string(summary.lines) + " lines of " +
           source.Name() + "; " + std::to_string(printed) + (printed == 1 ? " row" : " rows") +
           " shown, nothing stored");
    }
    return kImportDone;
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}
