// The survey as GeoJSON (RFC 7946): one FeatureCollection, the station and each rover a Point,
// each baseline a LineString from the station to its rover.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <ostream>
#include <thread>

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
  void Text(std::string_view bytes) {
    if (std::all_of(bytes.begin(), bytes.end(), [](unsigned char c) { return c < 0x80; })) {
      Quoted(bytes);
      return;
    }
    Quoted(ShownText(bytes));
  }

  void Number(const NumberText& number) { Raw({number.text, number.length}); }

private:
  void Quoted(std::string_view text) {
    strings_.Reset(buffer_);
    strings_.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
  }

  Buffer& buffer_;
  rapidjson::Writer<Buffer> strings_;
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

// A feature whose geometry is of `type`, with the coordinates that `coordinates` writes. The
// properties' keys are this program's own words, letters alone, which need no escape.
template <class Coordinates>
void Feature(DocumentText& json, std::string_view type, Coordinates coordinates, std::string_view name,
             const std::vector<SurveyProperty>& properties) {
  json.Raw("{\n      \"type\": \"Feature\",\n      \"geometry\": {\n        \"type\": \"");
  json.Raw(type);
  json.Raw("\",\n        \"coordinates\": ");
  coordinates();
  json.Raw("\n      },\n      \"properties\": {\n        \"name\": ");
  json.Text(name);
  for (const SurveyProperty& p : properties) {
    json.Raw(",\n        \"");
    json.Raw(p.key);
    json.Raw("\": ");
    if (const auto* text = std::get_if<std::optional<std::string_view>>(&p.value); text && *text) {
      json.Text(**text);
    } else if (const auto* number = std::get_if<std::optional<double>>(&p.value); number && *number) {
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

// The document's features in order: the points first, then the lines, as the other documents
// have them.
class FeatureList {
public:
  FeatureList(const Survey& survey, Features features)
      : survey_(survey),
        properties_(survey),
        points_(survey.station && features != Features::Baselines),
        lines_(survey.station && features != Features::Points),
        station_(survey.station ? PositionText(survey.station->mark) : PositionText(Place{})) {}

  std::size_t Count() const {
    const std::size_t baselines = survey_.baselines.size();
    return (points_ ? 1 + baselines : 0) + (lines_ ? baselines : 0);
  }

  void Write(DocumentText& json, std::size_t i) const {
    const std::vector<SurveyBaseline>& baselines = survey_.baselines;
    if (points_) {
      if (i == 0) {
        PointFeature(json, survey_.station->mark, survey_.station->name, properties_.Station());
        return;
      }
      if (i <= baselines.size()) {
        const SurveyBaseline& b = baselines[i - 1];
        PointFeature(json, b.mark, b.roverName, properties_.Rover(b));
        return;
      }
      i -= 1 + baselines.size();
    }
    const SurveyBaseline& b = baselines[i];
    LineFeature(json, station_, b.mark, b.roverName, properties_.Baseline(b));
  }

private:
  const Survey& survey_;
  FeatureProperties properties_;
  bool points_, lines_;
  PositionText station_;
};

// Writes the run of features `run` of the document into `buffer`, which it empties first: the
// document's opening before the first run, its close after the last, and every feature after the
// first set off from the one before.
void WriteRun(const FeatureList& list, std::size_t run, std::size_t runs, Buffer& buffer) {
  buffer.Clear();
  DocumentText json(buffer);
  if (run == 0) json.Raw("{\n  \"type\": \"FeatureCollection\",\n  \"features\": [");
  const std::size_t first = run * kRunFeatures, last = std::min(first + kRunFeatures, list.Count());
  for (std::size_t i = first; i < last; ++i) {
    if (i > 0) json.Raw(", ");
    list.Write(json, i);
  }
  if (run + 1 == runs) json.Raw("]\n}\n");
}

// Runs `format(run, buffer)` for the runs 0 to `runs` - 1 on two threads, this one taking the
// even runs and a helper the odd ones, and hands each run's buffer to `write` in order. What
// either thread throws ends both, and is thrown here.
template <class Format, class Write>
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
      for (std::size_t run = 1; run < runs; run += 2) {
        format(run, work);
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
    for (std::size_t run = 0; run < runs; run += 2) {
      format(run, mine);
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

}  // namespace

void WriteGeoJson(std::ostream& out, const Survey& survey, Features features) {
  const FeatureList list(survey, features);
  // A document without features is still one run: its opening and its close.
  const std::size_t runs = std::max<std::size_t>(1, (list.Count() + kRunFeatures - 1) / kRunFeatures);
  const auto format = [&](std::size_t run, Buffer& buffer) { WriteRun(list, run, runs, buffer); };
  const auto write = [&](const Buffer& buffer) { out.write(buffer.GetString(), static_cast<std::streamsize>(buffer.GetSize())); };
  if (runs == 1) {
    Buffer buffer;
    format(0, buffer);
    write(buffer);
    return;
  }
  InOrderOnTwoThreads(runs, format, write);
}

std::unique_ptr<Output> MakeGeoJsonOutput(std::ostream& out, const PrintOptions& options) {
  return MakeDocumentOutput(out, [features = options.features](std::ostream& o, const Survey& survey) {
    WriteGeoJson(o, survey, features);
  });
}


}  // namespace gpsimport::formats
