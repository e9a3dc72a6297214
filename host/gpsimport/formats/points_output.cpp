// Every point of the survey as CSV, the station first: the ground marks as surveyed, where they
// lie on the ellipsoid, and in the grid and above the geoid where the command line asks.
#include <cmath>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "decimal_text.hpp"
#include "formats/csv_text.hpp"
#include "formats/makers.hpp"
#include "formats/row_output.hpp"
#include "survey/decimals.hpp"

namespace gpsimport::formats {
namespace {

namespace decimals = survey::decimals;

// Which of the grid's columns a point's line has, as the command line asks.
struct PointColumns {
  bool inGrid = false, aboveGeoid = false;
};

// A number with its decimals; an empty field where PROJ gave none, never a zero.
void AppendNumber(std::string& out, double v, int places) {
  out += ',';
  if (!std::isnan(v)) AppendFixedText(out, v, places);
}

void AppendPoint(std::string& out, PointColumns columns, std::string_view name, const char* role, std::string_view code,
                 const survey::Place& mark, const survey::GridPosition& grid) {
  AppendCsvText(out, name);
  out.append(",").append(role).append(",");
  AppendCsvText(out, code);
  AppendNumber(out, mark.latitude, decimals::kDegrees);
  AppendNumber(out, mark.longitude, decimals::kDegrees);
  AppendNumber(out, mark.height, decimals::kMetres);
  if (columns.inGrid) {
    AppendNumber(out, grid.easting, decimals::kMetres);
    AppendNumber(out, grid.northing, decimals::kMetres);
  }
  if (columns.aboveGeoid) {
    AppendNumber(out, grid.undulation, decimals::kMetres);
    AppendNumber(out, grid.orthometricHeight, decimals::kMetres);
  }
  out += '\n';
}

// Where a point lies in the grid and above the geoid through `coordinates`, where any are asked.
survey::GridPosition GridOf(const survey::Coordinates* coordinates, const survey::Place& mark) {
  return coordinates ? coordinates->Of(mark) : survey::GridPosition{};
}

// The rovers' lines as one thread writes them: each ground mark found from the station's and
// taken into the grid through coordinates that this thread alone uses.
class RoverLines {
public:
  RoverLines(const survey::SurveyStation& station, const survey::Coordinates* coordinates, PointColumns columns)
      : origin_(station), coordinates_(coordinates), columns_(columns) {}

  void Append(std::string& out, std::span<const ImpGpsData> rows) const {
    for (const ImpGpsData& row : rows) {
      const survey::Place mark = survey::MarkOf(survey::EndOf(origin_, row), row);
      AppendPoint(out, columns_, survey::FieldText(row.roverName), "rover", survey::FieldText(row.roverCode), mark,
                  GridOf(coordinates_, mark));
    }
  }

private:
  survey::Origin origin_;
  const survey::Coordinates* coordinates_;
  PointColumns columns_;
};

// A thread beside the caller's that runs one task at a time: the caller runs one, does its own
// share of the work, then waits for it before it runs the next.
class Beside {
public:
  Beside() = default;
  Beside(const Beside&) = delete;
  Beside& operator=(const Beside&) = delete;
  // Waits for the task running, if any, and ends the thread.
  ~Beside() {
    if (!thread_.joinable()) return;
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  // Starts `task` on the thread, which starts with the first; the task before was waited for.
  void Run(std::function<void()> task) {
    if (!thread_.joinable()) thread_ = std::thread([this] { Serve(); });
    {
      const std::lock_guard lock(mutex_);
      task_ = std::move(task);
    }
    changed_.notify_all();
  }

  // Waits for the task run last to end; throws what it threw.
  void Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !task_; });
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

private:
  void Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return task_ || stopping_; });
      if (!task_) return;
      // The caller leaves the task alone until it has ended.
      lock.unlock();
      std::exception_ptr failure;
      try {
        task_();
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      failure_ = failure;
      task_ = nullptr;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> task_;  // the task run and not yet ended
  std::exception_ptr failure_;  // what the task run last threw
  bool stopping_ = false;
  std::thread thread_;
};

// The points as they arrive, past the station's a batch at a time. Taking a mark into the grid
// and above the geoid, and writing its line, is most of an import's work after reading: the
// rows are kept a batch at a time, and two batches are written at once, the earlier on the
// import's thread and the later beside it with its own copy of the coordinates, then handed to
// the stream in order.
class PointsOutput : public RowOutput {
public:
  explicit PointsOutput(std::ostream& out) : RowOutput(out) {}

  // Nothing of the survey's baselines or marks: the output finds its marks itself, on its two
  // threads.
  survey::SurveyNeeds Needs() const override { return {.rowBaselines = false}; }

  void Begin(const survey::SurveyHead& head) override {
    columns_ = {head.inGrid, head.aboveGeoid};
    coordinates_ = head.coordinates;
    buffer_ += "name,role,code,latitude,longitude,ellipsoidalHeight";
    if (columns_.inGrid) buffer_ += ",easting,northing";
    if (columns_.aboveGeoid) buffer_ += ",geoidUndulation,orthometricHeight";
    buffer_ += '\n';
    if (!head.station) return;
    station_ = head.station;
    AppendPoint(buffer_, columns_, head.station->name, "station", head.station->code, head.station->mark,
                GridOf(coordinates_, head.station->mark));
    mine_.emplace(*station_, coordinates_, columns_);
    filling_.reserve(kHandedRows);
  }

  void Add(const ImpGpsData& row, const survey::Baseline&) override {
    filling_.push_back(row);
    if (filling_.size() == (held_.empty() ? kHeldRows : kHandedRows)) Hand();
  }

  std::optional<std::string> End(const survey::Survey&, const ImportFacts&) override {
    if (mine_) {
      mine_->Append(buffer_, held_);
      mine_->Append(buffer_, filling_);
    }
    Flush();
    return std::nullopt;
  }

private:
  // The rows of the batch written beside this thread, and of the one this thread writes: this
  // thread also takes every row from the plug-in, about a tenth of the work of a line (0.67 k
  // instructions to 6.3 k), so that it writes fewer for both to end together. At about a
  // hundred bytes a line, a pair's lines are under a fifth of a megabyte.
  static constexpr std::size_t kHandedRows = 1024;
  static constexpr std::size_t kHeldRows = 800;

  // A batch is full: the first of a pair is held, and with the second both are written.
  void Hand() {
    if (held_.empty()) {
      std::swap(held_, filling_);
      return;
    }
    if (!besides_) {
      besideCoordinates_ = coordinates_ ? coordinates_->Copy() : nullptr;
      besides_.emplace(*station_, besideCoordinates_.get(), columns_);
    }
    std::swap(handed_, filling_);
    filling_.clear();
    beside_.Run([this] {
      handedText_.clear();
      besides_->Append(handedText_, handed_);
    });
    mine_->Append(buffer_, held_);
    held_.clear();
    beside_.Wait();
    buffer_ += handedText_;
    Flush();
  }

  PointColumns columns_;
  const survey::Coordinates* coordinates_ = nullptr;
  std::optional<survey::SurveyStation> station_;
  std::optional<RoverLines> mine_;  // this thread's, through the run's coordinates
  std::vector<ImpGpsData> filling_;  // the rows since the last batch
  std::vector<ImpGpsData> held_;     // a full batch, written with the next
  // What the thread beside this one uses and writes, left alone while it runs.
  std::unique_ptr<survey::Coordinates> besideCoordinates_;
  std::optional<RoverLines> besides_;
  std::vector<ImpGpsData> handed_;
  std::string handedText_;
  // Last, so that it is destroyed first: it waits for a batch still being written.
  Beside beside_;
};

}  // namespace

std::unique_ptr<Output> MakePointsOutput(std::ostream& out, const PrintOptions&) { return std::make_unique<PointsOutput>(out); }

}  // namespace gpsimport::formats
