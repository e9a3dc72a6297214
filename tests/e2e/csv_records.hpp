// CSV as the end-to-end tests read the program's: records split by the quoting rules of RFC 4180,
// each field found by its column's name in the header.
#pragma once

#include <gtest/gtest.h>

#include <charconv>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// The rows of a CSV output, read by column name.
class Csv {
public:
  // Splits `text` into records and fields; quoted fields may hold commas, quotes and line
  // breaks. The header must have `columns` fields, and every record as many.
  testing::AssertionResult Parse(const std::string& text, std::size_t columns) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char ch = text[i];
      if (quoted) {
        if (ch != '"') field += ch;
        else if (i + 1 < text.size() && text[i + 1] == '"') field += '"', ++i;
        else quoted = false;
      } else if (ch == '"') {
        quoted = true;
      } else if (ch == ',') {
        record.push_back(std::move(field));
        field.clear();
      } else if (ch == '\n') {
        record.push_back(std::move(field));
        field.clear();
        records.push_back(std::move(record));
        record.clear();
      } else {
        field += ch;
      }
    }
    if (quoted || !field.empty() || !record.empty()) {
      return testing::AssertionFailure() << "the CSV does not end with a whole record:\n" << text;
    }
    if (records.empty()) return testing::AssertionFailure() << "the CSV has no header";
    header_ = records.front();
    rows_.assign(records.begin() + 1, records.end());
    if (header_.size() != columns) {
      return testing::AssertionFailure() << "the header has " << header_.size() << " columns, not " << columns
                                         << ":\n" << text;
    }
    for (std::size_t r = 0; r < rows_.size(); ++r) {
      if (rows_[r].size() != header_.size()) {
        return testing::AssertionFailure() << "row " << r << " has " << rows_[r].size() << " fields:\n" << text;
      }
    }
    return testing::AssertionSuccess();
  }

  std::size_t RowCount() const { return rows_.size(); }

  std::string Text(std::size_t row, std::string_view column) const {
    for (std::size_t c = 0; c < header_.size(); ++c) {
      if (header_[c] == column) return rows_.at(row).at(c);
    }
    ADD_FAILURE() << "no column " << column;
    return {};
  }

  // The field read back as a double; NaN, which equals nothing, when it is not a number.
  double Number(std::size_t row, std::string_view column) const {
    const std::string text = Text(row, column);
    double value = std::numeric_limits<double>::quiet_NaN();
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
      ADD_FAILURE() << column << " is not a number: \"" << text << "\"";
      return std::numeric_limits<double>::quiet_NaN();
    }
    return value;
  }

private:
  std::vector<std::string> header_;
  std::vector<std::vector<std::string>> rows_;
};
