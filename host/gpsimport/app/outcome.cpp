// The table of outcomes: each kind of ending with its exit status and the sentence that tells
// it, so that a status and its words cannot part.
#include "app/outcome.hpp"

#include <iterator>
#include <utility>

#include "app/messages.hpp"

namespace gpsimport::app {

namespace {

struct Ending {
  Outcome::Kind kind;
  Exit exit;
  // The sentence told on stderr; empty for none (the output, or the signal, says it all).
  std::string (*sentence)(const Outcome&);
};

std::string None(const Outcome&) { return {}; }

// Exit status 1 alone would leave a person, or a log, guessing.
constexpr Ending kEndings[] = {
    {Outcome::Kind::Imported, Exit::Done, None},
    {Outcome::Kind::Previewed, Exit::Done,
     [](const Outcome& o) {
       return "preview: read " + std::to_string(o.linesRead) + " of the " + std::to_string(o.lines) + " lines of " +
              o.subject + "; " + Counted(o.rows, "row", "rows") + " shown, nothing stored";
     }},
    {Outcome::Kind::Cancelled, Exit::NothingImported,
     [](const Outcome&) { return std::string("nothing imported: the dialog was answered with Annulla (--cancel)"); }},
    {Outcome::Kind::NotChosen, Exit::NothingImported,
     [](const Outcome&) { return std::string("nothing imported: the dialog was cancelled, or no point was chosen"); }},
    {Outcome::Kind::Interrupted, Exit::NothingImported, None},
    {Outcome::Kind::Failed, Exit::Error, [](const Outcome& o) { return o.subject; }},
    {Outcome::Kind::NotImported, Exit::Error, [](const Outcome& o) { return "nothing imported: " + o.subject; }},
    // Not an error to retry: a second run would store the rows twice.
    {Outcome::Kind::StoredNotWritten, Exit::StoredNotPrinted,
     [](const Outcome& o) { return StoredRows(o.rows, o.grid) + ", but " + o.subject; }},
    {Outcome::Kind::Checked, Exit::Done, None},
    {Outcome::Kind::CheckWarned, Exit::Warnings, None},
    {Outcome::Kind::GridListed, Exit::Done, None},
    {Outcome::Kind::ImportRemoved, Exit::Done, [](const Outcome& o) { return o.subject; }},
    {Outcome::Kind::Answered, Exit::Done, None},
};

// The table holds every kind, in the enumeration's order: the kind is its index.
static_assert([] {
  for (std::size_t i = 0; i < std::size(kEndings); ++i) {
    if (kEndings[i].kind != static_cast<Outcome::Kind>(i)) return false;
  }
  return std::size(kEndings) == static_cast<std::size_t>(Outcome::Kind::Answered) + 1;
}());

}  // namespace

std::string Counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

Outcome Failed(std::string sentence) { return Outcome(Outcome::Kind::Failed, std::move(sentence)); }

std::string StoredRows(std::size_t rows, const std::string& grid) {
  return "the " + std::to_string(rows) + (rows == 1 ? " row is" : " rows are") + " stored in the grid " + grid;
}

Exit Conclude(const Outcome& outcome) {
  for (const std::string& notice : outcome.notices) Tell(notice);
  const Ending& ending = kEndings[static_cast<std::size_t>(outcome.kind)];
  if (const std::string sentence = ending.sentence(outcome); !sentence.empty()) Tell(sentence);
  return ending.exit;
}

}  // namespace gpsimport::app
