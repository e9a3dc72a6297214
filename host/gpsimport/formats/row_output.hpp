// What the outputs that print the rows as they arrive share: a buffer of their own, so that a
// million rows cost little more than their bytes, and the record's fields read by column.
#pragma once

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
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

}  // namespace gpsimport::formats
