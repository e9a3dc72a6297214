// How a command ends: the outcome it resolved, and the one place that turns an outcome into the
// program's exit status and the one sentence, if any, that tells it on stderr.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gpsimport::app {

// The program's exit statuses, for every command: an import's and a check's 1 differ in meaning.
enum class Exit : int {
  Done = 0,              // imported, even with no row; a check without warning
  NothingImported = 1,   // cancelled, or the import was interrupted before its rows were kept
  Warnings = 1,          // a check that found at least one warning
  Error = 2,             // usage, input, plug-in or grid error: nothing imported
  StoredNotPrinted = 3,  // the rows are in the grid, but not all printed, or a plan or report not written
};

// What a command resolved. A command prints its output and nothing else; what it tells on
// stderr is said here, by Conclude.
struct Outcome {
  enum class Kind {
    Imported,          // the rows were handed over and printed (stored, with a grid)
    Previewed,         // a preview: `rows` shown of the first `linesRead` of `lines` lines of `subject`
    Cancelled,         // the batch answer was Annulla (--cancel)
    NotChosen,         // a person cancelled the dialog, or chose no point
    Interrupted,       // a signal came before the rows were kept; it ends the program
    Failed,            // `subject` says why, in one sentence; nothing imported
    NotImported,       // `subject` kept the rows out of the grid: after the plug-in ran, or a content imported already
    StoredNotWritten,  // `rows` stored in the grid `grid`, but `subject` (what was not written)
    Checked,           // a check without warning
    CheckWarned,       // a check that found warnings
    GridListed,        // a grid's imports were printed
    ImportRemoved,     // `subject` tells what was taken out of the grid
    Answered,          // the command line asked for help or the version, which were printed
  };
  Outcome(Kind kind, std::string subject = {}) : kind(kind), subject(std::move(subject)) {}

  Kind kind;
  std::string subject;
  std::size_t rows = 0;
  std::string grid;
  std::uint32_t linesRead = 0, lines = 0;
  // Told before the outcome's own sentence: what the check beside the import found.
  std::vector<std::string> notices;
};

Outcome Failed(std::string sentence);

// "1 row", "2 rows": `n` with the word `one` or `many`.
std::string Counted(std::size_t n, const char* one, const char* many);

// "the N rows are stored in the grid G": what a grid holds of an import once it committed.
std::string StoredRows(std::size_t rows, const std::string& grid);

// Tells the outcome's notices and its sentence on stderr, and gives its exit status.
Exit Conclude(const Outcome& outcome);

}  // namespace gpsimport::app
