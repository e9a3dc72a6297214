// The rows an import hands to the grid, written out as CSV, JSON or an aligned table as they
// arrive, through a buffer of its own so that a million rows cost little more than their bytes.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "tessera.hpp"

enum class RowFormat { Table, Csv, Json };

// A double and the shortest decimal text that reads back as exactly it.
struct ShortestNumber {
  std::uint64_t bits = 0;   // the double's own bits
  std::size_t length = 0;  // of the text; 0 while there is none
  char text[31];
};

// CSV and JSON carry every field of every row; the table, for a person, the station, the time
// range and each rover's baseline, by its length and local components first. Nothing is written
// before the first row or Finish, so an import that ends without rows and without Finish writes
// nothing at all.
class RowWriter {
public:
  RowWriter(std::ostream& out, RowFormat format);
  ~RowWriter();
  RowWriter(const RowWriter&) = delete;
  RowWriter& operator=(const RowWriter&) = delete;

  void Add(const ImpGpsData& row);
  // Ends the output (a header alone when there was no row) and hands it all to the stream.
  void Finish();

  // The rows added so far.
  std::size_t Count() const { return rows_; }

private:
  void Begin(const ImpGpsData* first);
  void Flush();

  std::ostream& out_;
  RowFormat format_;
  std::string buffer_;
  std::size_t rows_ = 0;
  // The number last written in each column, as text. Most columns repeat one value from row
  // to row (the station's, the zeros of the unused values), and formatting a double is the
  // dearest part of a row.
  std::vector<ShortestNumber> lastNumbers_;
};

// Writes `rows` whole, as a RowWriter does.
void WriteRows(std::ostream& out, RowFormat format, const std::vector<ImpGpsData>& rows);
