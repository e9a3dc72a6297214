// The survey as GeoJSON (RFC 7946): one FeatureCollection, the station and each rover a Point,
// each baseline a LineString from the station to its rover.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <type_traits>

#include "shown_text.hpp"
#include "formats/makers.hpp"
#include "formats/survey_documents.hpp"

namespace gpsimport::formats {
namespace {

// The features are written in runs of this many, each into memory and then to the stream in one
// piece: a stream written a character at a time took most of the document's time.
constexpr std::size_t kRunFeatures = 1024;

using Buffer = rapidjson::StringBuffer;

// A number's text as the document has it: its shortest exact form, as the rows have it. JSON has
// no infinities: a number beyond the doubles (the length of an absurd baseline) is null.
struct NumberText {
  explicit NumberText(double v) {
    if (!std::isfinite(v)) {
      length = std::strlen(std::strcpy(text, "null"));
    } else {
      length = WriteShortest(v, text);
    }
  }
  char text[kShortestTextCapacity];
  std::size_t length;
};

// The document's text laid out as RapidJSON's PrettyWriter lays it out (two spaces an indent,
// arrays on one line), put down in pieces: the fixed texts (keys, indentation, separators) copied
// whole, texts quoted and escaped by the library's own writer, numbers in their shortest form.
// The PrettyWriter, putting the fixed texts down a character at a time, took most of the time.
class DocumentText {
public:
  explicit DocumentText(Buffer& buffer) : buffer_(buffer) {}

  void Raw(std::string_view text) { std::memcpy(buffer_.Push(text.size()), text.data(), text.size()); }

  // A text as shown. ASCII is shown as it is, and spared the copy: nearly every name and code is.
  // Nearly all of those need no escape either (no quote, backslash or control character), and are
  // put down between their quotes whole, where the library's writer takes a character at a time.
  void Text(std::string_view bytes) {
    const auto plain = [](unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; };
    if (std::all_of(bytes.begin(), bytes.end(), plain)) {
      Raw("\"");
      Raw(bytes);
      Raw("\"");
    } else if (std::all_of(bytes.begin(), bytes.end(), [](unsigned char c) { return c < 0x80; })) {
      Quoted(bytes);
    } else {
      Quoted(ShownText(bytes));
    }
  }

  void Number(const NumberText& number) { Raw({number.text, number.length}); }

  // A property's key after the separator from what comes before it. The keys are this program's
  // own words, letters alone, which need no escape.
  void Key(const char* key) {
    Raw(",\n        \"");
    Raw(key);
    Raw("\": ");
  }

  // A property whose value is a text. Most features repeat most of their texts (the station's,
  // the time range, the role): the property is copied whole where its key and text are those last
  // written at its `slot`, a position in the feature's list of properties.
  void TextProperty(std::size_t slot, const char* key, std::string_view text) {
    if (slot >= pieces_.size()) pieces_.resize(slot + 1);
    Piece& piece = pieces_[slot];
    if (piece.key == key && piece.bytes == text) {
      Raw(piece.text);
      return;
    }
    const std::size_t start = buffer_.GetSize();
    Key(key);
    Text(text);
    piece = {key, std::string(text), std::string(buffer_.GetString() + start, buffer_.GetSize() - start)};
  }

private:
  struct Piece {
    const char* key = nullptr;
    std::string bytes;  // the text as given
    std::string text;   // the property as written
  };

  void Quoted(std::string_view text) {
    strings_.Reset(buffer_);
    strings_.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
  }

  Buffer& buffer_;
  rapidjson::Writer<Buffer> strings_;
  std::vector<Piece> pieces_;
};

// A position as RFC 7946 has it, longitude, latitude, height above the ellipsoid, each as its text.
struct PositionText {
  explicit PositionText(const Place& p) : longitude(p.longitude), latitude(p.latitude), height(p.height) {}
  NumberText longitude, latitude, height;
};

void Position(DocumentText& json, const PositionText& p) {
  json.Raw("[");
  json.Number(p.longitude);
  json.Raw(", ");
  json.Number(p.latitude);
  json.Raw(", ");
  json.Number(p.height);
  json.Raw("]");
}

// A feature whose geometry is of `type`, with the coordinates that `coordinates` writes.
template <class Coordinates>
void Feature(DocumentText& json, std::string_view type, Coordinates coordinates, std::string_view name,
             const std::vector<SurveyProperty>& properties) {
  json.Raw("{\n      \"type\": \"Feature\",\n      \"geometry\": {\n        \"type\": \"");
  json.Raw(type);
  json.Raw("\",\n        \"coordinates\": ");
  coordinates();
  json.Raw("\n      },\n      \"properties\": {\n        \"name\": ");
  json.Text(name);
  for (std::size_t slot = 0; slot < properties.size(); ++slot) {
    const SurveyProperty& p = properties[slot];
    if (const auto* text = std::get_if<std::optional<std::string_view>>(&p.value); text && *text) {
      json.TextProperty(slot, p.key, **text);
      continue;
    }
    json.Key(p.key);
    if (const auto* number = std::get_if<std::optional<double>>(&p.value); number && *number) {
      json.Number(NumberText(**number));
    } else {
      json.Raw("null");
    }
  }
  json.Raw("\n      }\n    }");
}

void PointFeature(DocumentText& json, const Place& at, std::string_view name,
                  const std::vector<SurveyProperty>& properties) {
  Feature(json, "Point", [&] { Position(json, PositionText(at)); }, name, properties);
}

// The station's position is every baseline's start: its text is made once for all of them.
void LineFeature(DocumentText& json, const PositionText& from, const Place& to, std::string_view name,
                 const std::vector<SurveyProperty>& properties) {
  const auto coordinates = [&] {
    json.Raw("[");
    Position(json, from);
    json.Raw(", ");
    Position(json, PositionText(to));
    json.Raw("]");
  };
  Feature(json, "LineString", coordinates, name, properties);
}

// Moves `file` to `offset` bytes from its start, beyond what a long holds where it has 32 bits.
int SeekTo(std::FILE* file, std::uint64_t offset) {
#ifdef _WIN32
  return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET);
#else
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET);
#endif
}

// The baselines a document is made of, kept as the rows arrive in a temporary file of the system's
// (tmpfile: it has no name, and goes when it is closed or the program ends), so that a million of
// them do not wait in memory beside the plug-in's table; in memory where no such file can be made.
// Each is its baseline's numbers as they are, then its rover's name and code.
class KeptBaselines {
public:
  KeptBaselines() : file_(std::tmpfile()) {}

  void Add(const SurveyBaseline& b) {
    const Record record{b, b.dx, b.dy, b.dz, b.antennaHeight, b.pdop, static_cast<std::uint32_t>(b.roverName.size()),
                        static_cast<std::uint32_t>(b.roverCode.size())};
    Put(&record, sizeof record);
    Put(b.roverName.data(), b.roverName.size());
    Put(b.roverCode.data(), b.roverCode.size());
    ends_.push_back(ends_.back() + sizeof record + b.roverName.size() + b.roverCode.size());
  }

  std::size_t Count() const { return ends_.size() - 1; }

  // The baselines `first` to `last` - 1, into `into`. Safe to call from several threads at once.
  void Read(std::size_t first, std::size_t last, std::vector<SurveyBaseline>& into) const {
    std::vector<char> bytes(ends_[last] - ends_[first]);
    if (file_) {
      const std::lock_guard lock(reading_);
      if (problem_.empty() && written_ != ends_.back()) {
        if (std::fflush(file_.get()) != 0) problem_ = Failure("written");
        written_ = ends_.back();
      }
      if (problem_.empty() && (SeekTo(file_.get(), ends_[first]) != 0 ||
                               std::fread(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size())) {
        problem_ = Failure("read back");
      }
      if (!problem_.empty()) throw std::runtime_error(problem_);
    } else {
      std::memcpy(bytes.data(), memory_.data() + ends_[first], bytes.size());
    }
    into.resize(last - first);
    const char* at = bytes.data();
    for (SurveyBaseline& b : into) {
      Record record;
      std::memcpy(&record, at, sizeof record);
      at += sizeof record;
      static_cast<survey::Baseline&>(b) = record.baseline;
      b.dx = record.dx, b.dy = record.dy, b.dz = record.dz;
      b.antennaHeight = record.antennaHeight, b.pdop = record.pdop;
      b.roverName.assign(at, record.nameBytes);
      at += record.nameBytes;
      b.roverCode.assign(at, record.codeBytes);
      at += record.codeBytes;
    }
  }

private:
  // A baseline's numbers, copied as bytes: everything a document may show of it stays.
  struct Record {
    survey::Baseline baseline;
    double dx, dy, dz, antennaHeight, pdop;
    std::uint32_t nameBytes, codeBytes;
  };
  static_assert(std::is_trivially_copyable_v<Record>);

  static std::string Failure(const char* what) {
    return std::string("the temporary file holding the GeoJSON's baselines could not be ") + what + ": " +
           std::strerror(errno);
  }

  void Put(const void* bytes, std::size_t count) {
    if (!file_) {
      memory_.append(static_cast<const char*>(bytes), count);
    } else if (problem_.empty() && std::fwrite(bytes, 1, count, file_.get()) != count) {
      problem_ = Failure("written");
    }
  }

  struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  std::unique_ptr<std::FILE, CloseFile> file_;
  std::string memory_;                  // where no file could be made
  std::vector<std::uint64_t> ends_{0};  // where each baseline's record ends, after a 0
  mutable std::mutex reading_;
  mutable std::uint64_t written_ = 0;   // the bytes flushed into the file
  mutable std::string problem_;         // why the file failed, once it has
};

// The document's features in order: the points first, then the lines, as the other documents
// have them.
class FeatureList {
public:
  FeatureList(const Survey& survey, const KeptBaselines& baselines, Features features)
      : survey_(survey),
        baselines_(baselines),
        properties_(survey),
        points_(survey.station && features != Features::Baselines),
        lines_(survey.station && features != Features::Points),
        station_(survey.station ? PositionText(survey.station->mark) : PositionText(Place{})) {}

  std::size_t Count() const {
    const std::size_t baselines = baselines_.Count();
    return (points_ ? 1 + baselines : 0) + (lines_ ? baselines : 0);
  }

  // Writes the features `first` to `last` - 1, each after the first of the document set off from
  // the one before; `kept` holds their baselines meanwhile.
  void Write(DocumentText& json, std::size_t first, std::size_t last, std::vector<SurveyBaseline>& kept) const {
    std::size_t i = first, linesFrom = 0;
    const auto next = [&] {
      if (i++ > 0) json.Raw(", ");
    };
    if (points_) {
      if (i == 0 && i < last) {
        next();
        PointFeature(json, survey_.station->mark, survey_.station->name, properties_.Station());
      }
      linesFrom = 1 + baselines_.Count();
      const std::size_t roversEnd = std::min(last, linesFrom);
      if (i < roversEnd) {
        baselines_.Read(i - 1, roversEnd - 1, kept);
        for (const SurveyBaseline& b : kept) {
          next();
          PointFeature(json, b.mark, b.roverName, properties_.Rover(b));
        }
      }
    }
    if (lines_ && i < last) {
      baselines_.Read(i - linesFrom, last - linesFrom, kept);
      for (const SurveyBaseline& b : kept) {
        next();
        LineFeature(json, station_, b.mark, b.roverName, properties_.Baseline(b));
      }
    }
  }

private:
  const Survey& survey_;
  const KeptBaselines& baselines_;
  FeatureProperties properties_;
  bool points_, lines_;
  PositionText station_;
};

// Writes the run of features `run` of the document into `buffer`, which it empties first: the
// document's opening before the first run, its close after the last.
void WriteRun(const FeatureList& list, std::size_t run, std::size_t runs, Buffer& buffer,
              std::vector<SurveyBaseline>& kept) {
  buffer.Clear();
  DocumentText json(buffer);
  if (run == 0) json.Raw("{\n  \"type\": \"FeatureCollection\",\n  \"features\": [");
  const std::size_t first = run * kRunFeatures;
  list.Write(json, first, std::min(first + kRunFeatures, list.Count()), kept);
  if (run + 1 == runs) json.Raw("]\n}\n");
}

// Runs `format(run, buffer, scratch)` for the runs 0 to `runs` - 1 on two threads, this one
// taking the even runs and a helper the odd ones, each with a `Scratch` of its own, and hands
// each run's buffer to `write` in order. What either thread throws ends both, and is thrown
// here. (Each thread's scratch is a local of its own, never thread_local: MinGW's runtime can
// hang a thread's exit that has a thread_local to destroy.)
template <class Scratch, class Format, class Write>
void InOrderOnTwoThreads(std::size_t runs, const Format& format, const Write& write) {
  std::mutex mutex;
  std::condition_variable changed;
  Buffer handed;          // the helper's last run, while `full`
  bool full = false;      // `handed` holds a run this thread has not written yet
  bool stopped = false;   // this thread has stopped taking runs
  std::exception_ptr helperFailure;
  std::thread helper([&] {
    try {
      Buffer work;
      Scratch scratch;
      for (std::size_t run = 1; run < runs; run += 2) {
        format(run, work, scratch);
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !full || stopped; });
        if (stopped) return;
        std::swap(handed, work);
        full = true;
        changed.notify_all();
      }
    } catch (...) {
      const std::lock_guard lock(mutex);
      helperFailure = std::current_exception();
      full = true;
      changed.notify_all();
    }
  });
  const auto stop = [&] {
    {
      const std::lock_guard lock(mutex);
      stopped = true;
    }
    changed.notify_all();
    helper.join();
  };
  try {
    Buffer mine;
    Scratch scratch;
    for (std::size_t run = 0; run < runs; run += 2) {
      format(run, mine, scratch);
      write(mine);
      if (run + 1 == runs) break;
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return full; });
      if (helperFailure) break;
      write(handed);
      full = false;
      changed.notify_all();
    }
  } catch (...) {
    stop();
    throw;
  }
  stop();
  if (helperFailure) std::rethrow_exception(helperFailure);
}

// Writes the document of `survey`, whose baselines `baselines` holds.
void Write(std::ostream& out, const Survey& survey, const KeptBaselines& baselines, Features features) {
  const FeatureList list(survey, baselines, features);
  // A document without features is still one run: its opening and its close.
  const std::size_t runs = std::max<std::size_t>(1, (list.Count() + kRunFeatures - 1) / kRunFeatures);
  // The baselines of a run, read back where they were kept: a vector a thread, reused.
  using Kept = std::vector<SurveyBaseline>;
  const auto format = [&](std::size_t run, Buffer& buffer, Kept& kept) { WriteRun(list, run, runs, buffer, kept); };
  const auto write = [&](const Buffer& buffer) { out.write(buffer.GetString(), static_cast<std::streamsize>(buffer.GetSize())); };
  if (runs == 1) {
    Buffer buffer;
    Kept kept;
    format(0, buffer, kept);
    write(buffer);
    return;
  }
  InOrderOnTwoThreads<Kept>(runs, format, write);
}

// The document written once the import is over, its baselines kept as the rows arrive.
class GeoJsonOutput : public Output {
public:
  GeoJsonOutput(std::ostream& out, Features features) : out_(out), features_(features) {}

  survey::SurveyNeeds Needs() const override { return {.ends = true, .marks = true}; }
  void Begin(const survey::SurveyHead&) override {}
  void Add(const ImpGpsData& row, const survey::Baseline& baseline) override {
    baselines_.Add(survey::KeptBaseline(row, baseline));
  }
  std::optional<std::string> End(const Survey& survey, const ImportFacts&) override {
    Write(out_, survey, baselines_, features_);
    return std::nullopt;
  }

private:
  std::ostream& out_;
  Features features_;
  KeptBaselines baselines_;
};

}  // namespace

void WriteGeoJson(std::ostream& out, const Survey& survey, Features features) {
  KeptBaselines baselines;
  for (const SurveyBaseline& b : survey.baselines) baselines.Add(b);
  Write(out, survey, baselines, features);
}

std::unique_ptr<Output> MakeGeoJsonOutput(std::ostream& out, const PrintOptions& options) {
  return std::make_unique<GeoJsonOutput>(out, options.features);
}

}  // namespace gpsimport::formats
