// The import command in its stages: checks the targets, loads the plug-in, answers its dialog and
// calls its entry as the host application does, then keeps the rows in the grid and writes them.
#include "app/import_command.hpp"

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <variant>
#include <vector>

#include "dialog/batch_answer.hpp"
#include "app/check_command.hpp"
#include "dialog/dialog_host.hpp"
#include "io/file_path.hpp"
#include "io/held_output.hpp"
#include "io/input_file.hpp"
#include "import_view.hpp"
#include "app/interruption.hpp"
#include "app/messages.hpp"
#include "io/output_file.hpp"
#include "io/terminal_width.hpp"
#include "app/plugin_library.hpp"
#include "host_grid.hpp"
#include "survey/pdop_limit.hpp"
#include "window.hpp"

namespace gpsimport::app {

using dialog::BatchAnswer;
using dialog::BatchAnswering;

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

// `file` as what was read of it: a preview reads only its first lines.
std::string WhatWasRead(const std::string& file, const std::optional<std::uint32_t>& previewRows) {
  return previewRows ? "the first " + std::to_string(*previewRows) + " lines of " + file : file;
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

// Why `read`'s content is not imported again: the grid's import `earlier` holds it.
std::string RepeatedContent(const std::string& read, const GridImport& earlier) {
  return read + "'s content is in the grid already, import " + std::to_string(earlier.id) + " of " +
         earlier.importedAt + " (" + earlier.exportName + ", station " + earlier.station + ", " +
         Counted(static_cast<std::size_t>(earlier.rows), "row", "rows") + "); --again imports it once more";
}

// How many rows --max-pdop left out, and why: "3 rows above PDOP 4.0 left out".
std::string LeftOutNotice(const survey::PdopLimit& limit) {
  const std::size_t above = limit.Above(), without = limit.leftOut.size() - above;
  std::string notice;
  if (above > 0) notice = Counted(above, "row", "rows") + " above PDOP " + limit.HighestText();
  if (without > 0) notice += (notice.empty() ? "" : " and ") + Counted(without, "row", "rows") + " without a PDOP";
  return notice + " left out (--max-pdop)";
}

// Blocks of the input read ahead of the check: 1 MiB at most waits for it.
constexpr std::size_t kBlocksAhead = 16;

// The check of the export, on the other core, following the blocks the import reads: the input
// is read once, and the notice and the report speak of the very bytes imported.
class FollowingCheck {
public:
  FollowingCheck(io::ExportInput& source, const CheckLimits& limits) : source_(source), stream_(queue_) {
    source.Follow(queue_);
    summary_ = std::async(std::launch::async, [this, limits] {
      LeaveSignalsToImport();
      std::istream input(&stream_);
      return CheckExport(input, findings_, limits);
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
  io::ExportInput& source_;
  io::BlockQueue queue_{kBlocksAhead};
  io::QueuedInput stream_;
  FirstFindings findings_;
  std::future<CheckSummary> summary_;
};

// Whether the two paths name one file, whether or not it exists yet.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code aError, bError;
  const std::filesystem::path aFile = std::filesystem::weakly_canonical(io::FilePath(a), aError);
  const std::filesystem::path bFile = std::filesystem::weakly_canonical(io::FilePath(b), bError);
  return !aError && !bError && aFile == bFile;
}

// Why the output file `target` cannot be written, in one sentence: a path that cannot take a
// file, or the file of the export, of the grid or of an output named before it, which it would
// destroy, or a name whose ending says it holds something else.
std::optional<std::string> DocumentProblem(const OutputFile& target, const ImportOptions& options) {
  if (auto why = io::OutputFileProblem(target.path)) return why;
  std::vector<std::pair<const std::string*, const char*>> others{{&options.exportFile, "the export"},
                                                                 {&options.gridPath, "the grid"}};
  for (const OutputFile& file : options.files) {
    if (&file == &target) break;
    others.emplace_back(&file.path, file.kind->what);
  }
  for (const auto& [path, what] : others) {
    if (path->empty() || *path == io::kStandardInputName) continue;
    if (SameFile(target.path, *path)) return "cannot write " + target.path + ": it is " + what;
  }
  // A browser and the system go by a file's ending; a device or FIFO has none to mislead.
  if (!target.kind->NameFits(target.path) && !io::WrittenInto(target.path)) {
    return "cannot write " + target.path + ": " + target.kind->what + " is " + target.kind->Holds() +
           ", and its name must end in " + Choices(target.kind->endings);
  }
  return std::nullopt;
}

// Why the import cannot begin, found before the dialog asks anything of a person: the export
// cannot be read, a document cannot be written where it is asked for, or no one can answer.
std::optional<std::string> StartProblem(const ImportOptions& options, const io::ExportInput& source) {
  if (source.Problem()) return source.Problem();
  for (const OutputFile& file : options.files) {
    if (auto why = DocumentProblem(file, options)) return why;
  }
  const bool batch = options.station || options.cancel;
  if (!batch) return dialog::WhyNoDialog();
  return std::nullopt;
}

// One import under way, and what its stages share.
class Import {
public:
  Import(const ImportOptions& options, io::ExportInput& source, Interruption& interruption,
         survey::Coordinates& coordinates)
      : options_(options),
        source_(source),
        interruption_(interruption),
        plugin_(options.pluginPath.empty() ? PluginLibrary::DefaultPath() : options.pluginPath),
        grid_(&mainWindow_, options.gridPath, HostGrid::Storing::InBackground),
        coordinates_(coordinates),
        outputs_(&coordinates) {
    // Each output keeps of the rows what it needs: a document, the plan and the report every
    // baseline, until the import is over.
    const formats::PrintOptions print{options.features.value_or(formats::Features::All),
                                      options.wide ? std::nullopt : io::StandardOutputColumns()};
    outputs_.Take(options.format->toStandardOutput(Out(), print), formats::Target::StandardOutput);
    for (const OutputFile& file : options.files) {
      outputs_.Take(file.kind->toFile(file.path, options.plan), file.kind->Where());
    }
    // Rows bound for the grid are taken whole or not at all: a signal waits until they are
    // committed, or rolled back. Held rows wait on no one, printed ones would on a full pipe.
    grid_.OnRow([this](const ImpGpsData& row) {
      if (Storing()) interruption_.Hold();
      outputs_.Add(row);
    });
    if (options.maxPdop) {
      pdop_.emplace(survey::PdopLimit{*options.maxPdop, {}});
      grid_.KeepOnly([this](const ImpGpsData& row) {
        if (pdop_->Keeps(row.roverPdop)) return true;
        pdop_->leftOut.push_back({row.roverName, row.roverPdop});
        return false;
      });
    }
    // The grid records each import's content by the bytes read: a pipe's too.
    if (Storing()) source_.HashContent();
  }

  // Why the import is refused before the dialog: the export, a file that can be read ahead,
  // holds what an import in the grid read already. Nothing when it does not, or when it may.
  std::optional<Outcome> Repeated() const {
    if (!Storing() || options_.again || !source_.IsRegularFile()) return std::nullopt;
    const std::optional<std::string>& content = source_.Sha256Ahead();
    const std::optional<GridImport> earlier = content ? grid_.Holding(*content) : std::nullopt;
    if (!earlier) return std::nullopt;
    return NotImported(RepeatedContent(source_.Name(), *earlier));
  }

  // Runs the plug-in's entry with its dialog answered, by the batch answer or by a person, and the
  // check of the export beside it.
  void RunPlugin() {
    dialog::RegisterDialogClasses();
    answer_.station = options_.station.value_or("");
    answer_.phaseCentre = options_.phaseCentre;
    answer_.cancel = options_.cancel;
    std::optional<BatchAnswering> answering;
    if (Batch()) answering.emplace(answer_);
    view_.PreviewRows = options_.previewRows.value_or(0);
    FollowingCheck check(source_, options_.checkLimits);
    // The entry takes the host's file stream: its buffer is the input, read once.
    std::ifstream input;
    static_cast<std::ios&>(input).rdbuf(&source_);
    plugin_.InsertRecsFromGps()(kUnusedWord, plugin_.Path().c_str(), kCurrentCdp, &view_, grid_, kUnusedWord,
                                kUnusedWord, input, options_.exportFile, options_.previewRows.has_value());
    summary_ = check.Summary();
    findings_ = std::move(check.Findings());
    if (Storing()) content_ = source_.ContentSha256();
  }

  // How the run ended when it left no rows to keep, the grid rolled back; none when they are kept.
  std::optional<Outcome> Unkept() {
    if (source_.ReadError()) return Refused(NotImported(*source_.ReadError()));
    if (answer_.stationMissing) {
      return Refused(Failed(MissingStation(answer_, WhatWasRead(source_.Name(), options_.previewRows))));
    }
    // A batch import ends unattended: a dialog that its answer did not reach is an error.
    if (Batch() && !answer_.asked) return Refused(NotImported("the plug-in's import dialog did not open"));
    if (answer_.answerMissed) {
      return Refused(NotImported("the import dialog did not take the batch answer, and was closed"));
    }
    if (!view_.Completed()) return Refused(Outcome(options_.cancel ? Outcome::Kind::Cancelled : Outcome::Kind::NotChosen));
    // The held signal ends the program once the outcome is told, saying nothing was imported.
    if (interruption_.Pending()) return Refused(Outcome(Outcome::Kind::Interrupted));
    // The content recorded must be the one read: a file hashed ahead and then written to is not.
    if (InGrid() && !content_) return Refused(NotImported(source_.Name() + " was written to while it was read"));
    // Known only now for a pipe, or a file that could not be read ahead; the grid's write lock,
    // held since its rows were first stored, keeps any other import of it out meanwhile.
    if (InGrid() && !options_.again) {
      if (const std::optional<GridImport> earlier = grid_.Holding(*content_)) {
        return Refused(NotImported(RepeatedContent(source_.Name(), *earlier)));
      }
    }
    return std::nullopt;
  }

  // Makes the rows permanent in the grid; from then on a signal says that they are stored.
  void Keep() {
    importedAt_ = std::time(nullptr);
    grid_.Commit({options_.exportFile, content_.value_or(""), importedAt_});
    interruption_.Retell(InGrid() ? "interrupted: " + StoredRows(Printed(), options_.gridPath) +
                                        ", but the output may be cut short"
                                  : "interrupted: the output may be cut short; nothing is stored");
    interruption_.Release();
  }

  // Writes the rows or the document, the plan and the report, and tells how the import ended.
  Outcome Emit() {
    const formats::ImportFacts facts{source_.Name(), importedAt_, options_.previewRows, summary_,
                                     std::move(findings_), pdop_, options_.reportHeading};
    outputs_.End(formats::Target::StandardOutput, facts);
    const std::optional<std::string> lostHeld = Stored() ? held_.WriteTo(std::cout) : std::nullopt;
    std::cout.flush();
    std::optional<std::string> unwritten = outputs_.End(formats::Target::File, facts);
    if (!std::cout) unwritten = InGrid() ? "could not be written to the standard output"
                                         : "cannot write the rows to the standard output";
    if (lostHeld) unwritten = lostHeld;
    if (unwritten && !InGrid()) return Noticed(Failed(*unwritten));
    Outcome done(unwritten ? Outcome::Kind::StoredNotWritten : options_.previewRows ? Outcome::Kind::Previewed
                                                                                   : Outcome::Kind::Imported,
                 unwritten ? *unwritten : source_.Name());
    done.rows = Printed();
    done.grid = options_.gridPath;
    done.linesRead = std::min(options_.previewRows.value_or(0), summary_.lines);
    done.lines = summary_.lines;
    done = Noticed(std::move(done));
    if (pdop_ && !pdop_->leftOut.empty()) done.notices.push_back(LeftOutNotice(*pdop_));
    // Which operation PROJ chose for the station's area, or that it found none, once a row came.
    if (coordinates_.Projected() && Printed() > 0) {
      done.notices.push_back("coordinates: " + survey::GridText(*coordinates_.Crs(), coordinates_.Statement()));
    }
    return done;
  }

  // `outcome` with the check's notice before its own sentence, once the check is over.
  Outcome Noticed(Outcome outcome) const {
    if (auto notice = CheckNotice(summary_, source_)) outcome.notices.push_back(std::move(*notice));
    return outcome;
  }

private:
  bool Batch() const { return options_.station || options_.cancel; }
  bool Stored() const { return !options_.gridPath.empty(); }
  // A preview stores nothing, whatever grid it names.
  bool Storing() const { return Stored() && !options_.previewRows; }
  std::size_t Printed() const { return outputs_.Rows(); }
  bool InGrid() const { return Storing() && Printed() > 0; }
  // Rows are printed as they arrive; rows bound for a database wait until it has taken them, so
  // that what is printed is what the grid holds.
  std::ostream& Out() { return Stored() ? held_.Stream() : std::cout; }

  static Outcome NotImported(std::string why) { return Outcome(Outcome::Kind::NotImported, std::move(why)); }
  Outcome Refused(Outcome outcome) {
    grid_.Rollback();
    return Noticed(std::move(outcome));
  }

  const ImportOptions& options_;
  io::ExportInput& source_;
  Interruption& interruption_;
  PluginLibrary plugin_;
  TWindow mainWindow_{nullptr, "gpsimport"};
  HostGrid grid_;
  const survey::Coordinates& coordinates_;
  io::HeldOutput held_;
  formats::OutputRun outputs_;
  BatchAnswer answer_;
  HostView view_;
  CheckSummary summary_{};
  FirstFindings findings_;
  // The SHA-256 of the bytes read, where the rows are stored, once the input was read to its end;
  // none for a file written to while it was read.
  std::optional<std::string> content_;
  std::time_t importedAt_ = 0;           // when the rows were kept
  std::optional<survey::PdopLimit> pdop_;  // with --max-pdop: the rovers it left out
};

}  // namespace

Outcome RunImportCommand(const ImportOptions& options, Interruption& interruption) {
  io::ExportInput source(options.exportFile);
  if (auto why = StartProblem(options, source)) return Failed(std::move(*why));
  auto coordinates = survey::Coordinates::Open(options.coordinates);
  if (auto* why = std::get_if<std::string>(&coordinates)) return Failed(std::move(*why));
  std::optional<Import> import;
  try {
    import.emplace(options, source, interruption, *std::get<std::unique_ptr<survey::Coordinates>>(coordinates));
    if (auto repeated = import->Repeated()) return std::move(*repeated);
    import->RunPlugin();
    if (auto unkept = import->Unkept()) return std::move(*unkept);
    import->Keep();
    return import->Emit();
  } catch (const std::exception& e) {
    return import ? import->Noticed(Failed(e.what())) : Failed(e.what());
  }
}

}  // namespace gpsimport::app
