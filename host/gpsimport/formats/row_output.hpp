// What the outputs that print the rows as they arrive share: a buffer of their own, so that a
// million rows cost little more than their bytes, the record's fields read by column, for rows
// made from their records alone pieces kept from the row before, and a thread to write rows on.
#pragma once

#include <cstdint>
#include <cstring>
#include <condition_variable>
#include <exception>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "decimal_text.hpp"
#include "formats/output.hpp"
#include "host_grid.hpp"

namespace gpsimport::formats {

// A text field: its bytes up to the terminator, which the grid made sure lies within the width.
inline std::string_view Text(const ImpGpsData& row, const GridColumn& c) {
  const char* begin = reinterpret_cast<const char*>(&row) + c.offset;
  return {begin, strnlen(begin, c.width)};
}

// The record is packed: a double is read by its bytes, never through a misaligned pointer.
inline double Number(const ImpGpsData& row, const GridColumn& c) {
  double v;
  std::memcpy(&v, reinterpret_cast<const char*>(&row) + c.offset, sizeof v);
  return v;
}

// Appends the shortest decimal that reads back as exactly `v`.
inline void AppendShortest(std::string& out, double v) {
  char text[kShortestTextCapacity];
  out.append(text, WriteShortest(v, text));
}

// A row's text as the pieces of its columns, each made from its field alone. Most fields repeat
// from row to row (the station's, the dates, the labels, the zeros of the unused values), and
// making a piece, above all a number's, is the dearest part of a row: a field whose bytes are
// those of the row before takes that row's piece again, consecutive ones copied as one run.
class RowPieces {
public:
  RowPieces() : columns_(GridColumns()), starts_(columns_.size() + 1), lastStarts_(columns_.size() + 1) {}

  // Appends `row`'s pieces to `out`, making those of changed fields with `make(out, column,
  // index)`, which appends the piece of that column of `row`.
  template <typename Make>
  void Append(std::string& out, const ImpGpsData& row, Make make) {
    const std::size_t rowStart = out.size();
    std::size_t runFrom = 0, runTo = 0;  // the run of the last row's text not yet copied
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      const GridColumn& c = columns_[i];
      starts_[i] = out.size() - rowStart + (runTo - runFrom);
      if (haveLast_ && Repeats(row, c)) {
        if (runTo != lastStarts_[i]) {
          AppendRun(out, runFrom, runTo);
          runFrom = lastStarts_[i];
        }
        runTo = lastStarts_[i + 1];
      } else {
        AppendRun(out, runFrom, runTo);
        runFrom = runTo = 0;
        make(out, c, i);
      }
    }
    AppendRun(out, runFrom, runTo);
    starts_.back() = out.size() - rowStart;
    lastText_.assign(out, rowStart);
    std::swap(starts_, lastStarts_);
    std::memcpy(&last_, &row, sizeof last_);
    haveLast_ = true;
  }

private:
  // A number's eight bytes compared as one word, where a call to memcmp cost more than the test.
  bool Repeats(const ImpGpsData& row, const GridColumn& c) const {
    if (c.kind == GridColumn::Kind::Real) return Bits(row, c) == Bits(last_, c);
    return std::memcmp(reinterpret_cast<const char*>(&row) + c.offset, reinterpret_cast<const char*>(&last_) + c.offset,
                       c.width) == 0;
  }
  static std::uint64_t Bits(const ImpGpsData& row, const GridColumn& c) {
    std::uint64_t bits;
    std::memcpy(&bits, reinterpret_cast<const char*>(&row) + c.offset, sizeof bits);
    return bits;
  }
  // Appends the run of the last row's text from `from` to `to`.
  void AppendRun(std::string& out, std::size_t from, std::size_t to) const { out.append(lastText_.data() + from, to - from); }

  std::span<const GridColumn> columns_;
  ImpGpsData last_;
  bool haveLast_ = false;
  std::string lastText_;                 // the last row's pieces
  std::vector<std::size_t> starts_;      // where each piece of the row being made begins, and its end
  std::vector<std::size_t> lastStarts_;  // the same of the last row
};

// An output of the rows as they arrive: its text gathers in `buffer_` and goes to the stream in
// pieces of about kFlushSize. Nothing is written before Begin.
class RowOutput : public Output {
protected:
  explicit RowOutput(std::ostream& out);
  // Hands the buffer to the stream once it holds a piece.
  void FlushWhenFull() {
    if (buffer_.size() >= kFlushSize) Flush();
  }
  void Flush();

  std::string buffer_;

private:
  static constexpr std::size_t kFlushSize = 1 << 16;
  std::ostream& out_;
};

// How a row is written where its text comes from its record alone (CSV, JSON).
class RecordRows {
public:
  virtual ~RecordRows() = default;
  // Appends `row`'s text to `out`.
  virtual void Write(std::string& out, const ImpGpsData& row) = 0;
};

// How a row is written where its text needs the row's baseline too (the table).
class BaselineRows {
public:
  virtual ~BaselineRows() = default;
  // Appends the text of `row` and its `baseline` to `out`.
  virtual void Write(std::string& out, const ImpGpsData& row, const survey::Baseline& baseline) = 0;
};

// An output of rows written in batches. Once an import has more than a batch of rows, they are
// written on a thread of their own, in order, and the import's thread only copies each record,
// and its baseline where the rows need it: by then the other core has finished checking the
// export. An import of fewer rows has them written in End, on its own thread.
class BatchedRowOutput : public RowOutput {
public:
  void Add(const ImpGpsData& row, const survey::Baseline& baseline) final;

protected:
  BatchedRowOutput(std::ostream& out, std::unique_ptr<RecordRows> rows);
  BatchedRowOutput(std::ostream& out, std::unique_ptr<BaselineRows> rows);
  // Rows that were never settled are not written.
  ~BatchedRowOutput() override;
  // Every row added written into `buffer_`, which is this thread's again: End's first step.
  // What writing them threw on the other thread is thrown here.
  void Settle();

private:
  // A batch's rows, and their baselines where the rows are written with them (else none): at
  // most kBatchRows of each, and at most two batches besides the one filling, so that what waits
  // to be written stays bounded whatever the import's length.
  struct Batch {
    std::vector<ImpGpsData> rows;
    std::vector<survey::Baseline> baselines;

    void Clear() {
      rows.clear();
      baselines.clear();
    }
  };
  static constexpr std::size_t kBatchRows = 1024;

  void Reserve(Batch& batch) const;
  void Hand();
  void WriteHanded();
  void Write(const Batch& batch);
  void Stop();
  void ThrowFailure();

  std::unique_ptr<RecordRows> recordRows_;      // one of these two writes the rows
  std::unique_ptr<BaselineRows> baselineRows_;
  Batch filling_;  // rows added since the last batch was handed
  std::mutex mutex_;
  std::condition_variable changed_;
  Batch handed_;  // a batch for the writing thread, while it has rows
  bool stopping_ = false;  // the writing thread ends once it has written what it was handed
  std::exception_ptr failure_;
  std::thread writer_;  // started with the first batch handed
};

}  // namespace gpsimport::formats
