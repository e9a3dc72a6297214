// Every output the program writes, listed once: its name, what it is, where it goes, and how it is
// made. The options, their help and the shell completion (read
// from the help) are made from this list, which nothing else spells.
#pragma once

#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "drawings/plan_layout.hpp"
#include "formats/output.hpp"

namespace gpsimport::formats {

struct OutputKind {
  // The rows as they arrive, or the survey as one document, both printed (--format's values);
  // or a file of its own, named by an option of this name.
  enum class Shape { Rows, Document, File };

  const char* name;  // --format's value, or the option's name without its dashes
  const char* help;
  Shape shape;
  // The endings a file's name may have, in any case, the first the one its option's help shows:
  // they tell the system and a browser what the file holds.
  std::span<const std::string_view> endings;
  const char* what;      // a file's, as a message names it: "the plan"
  // How it is made: for the standard output, or for a file.
  std::unique_ptr<Output> (*toStandardOutput)(std::ostream& out, const PrintOptions& options);
  // A file that draws a plan draws it in `plan`'s style.
  std::unique_ptr<Output> (*toFile)(const std::string& path, const drawings::PlanStyle& plan);
  // Its points are in a national grid alone: it is refused without --crs.
  bool needsCrs = false;
  // Whether --features chooses which of its features it writes (PrintOptions::features).
  bool choosesFeatures = false;

  // A file's name, as its option's help shows it: "FILE.svg".
  std::string FileType() const { return "FILE" + std::string(endings.front()); }
  // Whether the file's name `path` has one of its endings.
  bool NameFits(std::string_view path) const;
  // What a file of its holds, as a message names it: "SVG", of its first ending.
  std::string Holds() const;
  Target Where() const { return shape == Shape::File ? Target::File : Target::StandardOutput; }
};

// In the order the help lists them.
std::span<const OutputKind> OutputKinds();

// The output of this name, or none.
const OutputKind* FindOutput(std::string_view name);

}  // namespace gpsimport::formats
