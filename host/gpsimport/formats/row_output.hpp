// What the outputs that print the rows as they arrive share: a buffer of their own, so that a
// million rows cost little more than their bytes, and the record's fields read by column.
#pragma once

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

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

// A double and the shortest decimal text that reads back as exactly it. Most columns repeat one
// value from row to row (the station's, the zeros of the unused values), and formatting a double
// is the dearest part of a row: each column keeps the text it last wrote.
struct ShortestNumber {
  std::uint64_t bits = 0;   // the double's own bits
  std::size_t length = 0;   // of the text; 0 while there is none
  char text[kShortestTextCapacity];
};

// Appends the shortest decimal that reads back as exactly `v`: the column's last text, unless
// `v` differs from the number it was made for, bit for bit.
inline void AppendShortest(std::string& out, double v, ShortestNumber& last) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  if (last.length == 0 || last.bits != bits) {
    last.bits = bits;
    last.length = WriteShortest(v, last.text);
  }
  out.append(last.text, last.length);
}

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
