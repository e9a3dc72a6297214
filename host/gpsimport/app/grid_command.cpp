// The grid command: reads a grid database's record of its imports into a table for a person, or
// removes one import in one transaction.
#include "app/grid_command.hpp"

#include <algorithm>
#include <array>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "host_grid.hpp"
#include "shown_text.hpp"

namespace gpsimport::app {

namespace {

// The six columns are those of kHeadings and of LineOf, in the same order.
constexpr std::size_t kColumns = 6;
using Line = std::array<std::string, kColumns>;
const Line kHeadings = {"id", "imported at", "station", "reference", "rows", "export"};
constexpr const char* kColumnGap = "  ";

Line LineOf(const GridImport& import) {
  return {std::to_string(import.id), import.importedAt, import.station, import.reference,
          std::to_string(import.rows), import.exportName};
}

// The imports as a table, each column as wide as its widest text as a terminal shows it, and
// the rows of no import after it.
std::string GridTable(const GridContents& contents) {
  // The headings are the first line, so each column is at least as wide as its heading.
  std::vector<Line> lines{kHeadings};
  for (const GridImport& import : contents.imports) lines.push_back(LineOf(import));
  std::array<std::size_t, kColumns> widths{};
  for (const Line& line : lines) {
    // Widths are measured on the text as a terminal shows it, so a name with control bytes or wide
    // characters still lines up.
    for (std::size_t i = 0; i < kColumns; ++i) widths[i] = std::max(widths[i], CharacterCount(TerminalText(line[i])));
  }
  std::string table;
  // With no imports, "no import" replaces the table, headings included.
  if (contents.imports.empty()) {
    table = "no import\n";
  } else {
    for (const Line& line : lines) {
      // The last column is written without padding, so lines carry no trailing blanks.
      for (std::size_t i = 0; i + 1 < kColumns; ++i) {
        AppendTerminalCell(table, line[i], widths[i]);
        table += kColumnGap;
      }
      AppendTerminalText(table, line.back());
      table += '\n';
    }
  }
  // Rows of no import are reported after the table, or after "no import".
  if (contents.rowsOfNoImport > 0) {
    table += Counted(static_cast<std::size_t>(contents.rowsOfNoImport), "row belongs", "rows belong") +
             " to no import: kept before the grid recorded its imports\n";
  }
  return table;
}

// Builds one sentence, for example "removed import 3 of … (survey.txt, station A) from the grid
// g.db: its 12 rows and their 24 features"; the features clause is left out when the count is
// zero.
std::string RemovedText(const RemovedImport& removed, const std::string& grid) {
  const GridImport& import = removed.import;
  return "removed import " + std::to_string(import.id) + " of " + import.importedAt + " (" + import.exportName +
         ", station " + import.station + ") from the grid " + grid + ": its " + Counted(static_cast<std::size_t>(import.rows), "row", "rows") +
         (removed.features > 0 ? " and their " + Counted(static_cast<std::size_t>(removed.features), "feature", "features") : "");
}

}  // namespace

Outcome RunGridCommand(const GridOptions& options) {
  try {
    if (!options.remove) {
      std::cout << GridTable(ReadGridContents(options.gridPath));
      // The flush makes a write failure, such as a closed pipe, show in the stream's state before
      // it is tested.
      std::cout.flush();
      return std::cout ? Outcome(Outcome::Kind::GridListed) : Failed("cannot write the imports to the standard output");
    }
    // An empty result means the grid holds no import with that id.
    const std::optional<RemovedImport> removed = RemoveGridImport(options.gridPath, *options.remove);
    if (!removed) {
      return Failed("the grid " + options.gridPath + " holds no import " + std::to_string(*options.remove) +
                    "; gpsimport grid " + options.gridPath + " lists its imports");
    }
    return Outcome(Outcome::Kind::ImportRemoved, RemovedText(*removed, options.gridPath));
  } catch (const std::exception& e) {
    return Failed(e.what());
  }
}

}  // namespace gpsimport::app
