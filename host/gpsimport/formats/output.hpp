// One interface for every output of an import, and the run that drives them: the rows as they
// arrive, each with its baseline reckoned once for all, then the survey once the import is over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "export_check.hpp"
#include "survey/pdop_limit.hpp"
#include "survey/survey.hpp"
#include "tessera.hpp"

namespace gpsimport::formats {

// What the person importing gives the report to tell besides the import: its title, and the
// fields of its header (the job, the client, the operator, the receiver, the antenna...).
struct ReportHeading {
  std::optional<std::string> title;                         // else the export's file name
  std::vector<std::pair<std::string, std::string>> fields;  // each key and value, in the order given
};

// What an output may need of the import besides its survey.
struct ImportFacts {
  std::string exportName;                    // the export as messages name it, as bytes
  std::time_t importedAt = 0;                // when the import completed
  std::optional<std::uint32_t> previewRows;  // the lines a preview import read at most
  CheckSummary summary;                      // the check of the whole export
  FirstFindings findings;                    // and its first findings
  std::optional<survey::PdopLimit> pdop;     // the rovers left out for their PDOP, with --max-pdop
  ReportHeading reportHeading;
};

// An output, driven in this order: Begin once, Add once per row, End once.
class Output {
public:
  virtual ~Output() = default;

  // What it needs of the survey beyond each row's baseline.
  virtual survey::SurveyNeeds Needs() const { return {}; }
  // Before the first row, with the head read from it; for an import without rows, before End,
  // with a head without station.
  virtual void Begin(const survey::SurveyHead& head) = 0;
  virtual void Add(const ImpGpsData& row, const survey::Baseline& baseline) = 0;
  // Once the import is over, with its survey (its baselines kept where Needs asked for them).
  // Why the output could not be written, in one sentence; an output to a stream leaves its
  // failure in the stream's state instead.
  virtual std::optional<std::string> End(const survey::Survey& survey, const ImportFacts& facts) = 0;
};

// Where an output goes: the standard output, where the rows or one document are printed, or a
// file of its own, written once the standard output has had everything.
enum class Target { StandardOutput, File };

// Which features a document that can hold them apart writes (GeoJSON: --features): a GIS layer
// of one geometry takes the points, or the baselines, alone.
enum class Features { All, Points, Baselines };

// How the standard output is printed, as the command line asks.
struct PrintOptions {
  Features features = Features::All;  // where a document holds them apart
  // The terminal's width in columns, where the table is shown on one and must fit it; none where
  // it is piped or redirected, or where every column is asked for (--wide).
  std::optional<std::size_t> columns;
};

// The outputs of one import, each row's baseline made once for all of them.
class OutputRun {
public:
  // The marks taken into `coordinates` where an output lists them; they outlive the run.
  explicit OutputRun(survey::Coordinates* coordinates = nullptr) : coordinates_(coordinates) {}

  void Take(std::unique_ptr<Output> output, Target target);

  void Add(const ImpGpsData& row);
  std::size_t Rows() const { return maker_ ? maker_->Rows() : 0; }
  // Ends the outputs of `target`: first those of the standard output, then those to files.
  // Why the first that could not be written could not, in one sentence; those after it are
  // written all the same.
  std::optional<std::string> End(Target target, const ImportFacts& facts);

private:
  survey::SurveyMaker& Maker();
  void Begin();

  struct Taken {
    std::unique_ptr<Output> output;
    Target target;
  };
  survey::Coordinates* coordinates_;
  std::vector<Taken> outputs_;
  std::optional<survey::SurveyMaker> maker_;
  std::optional<survey::Survey> survey_;
  bool begun_ = false;
};

}  // namespace gpsimport::formats
