// PackedStrings: a list of texts kept end to end in one block, each ended by a zero byte, with
// where each ends. A list of a million short names costs their bytes and four more each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

class PackedStrings {
public:
  PackedStrings() = default;
  PackedStrings(std::initializer_list<std::string_view> texts) {
    for (const std::string_view text : texts) Add(text);
  }

  // Appends `text`, which holds no zero byte (a C string's characters).
  void Add(std::string_view text) {
    // An end is kept in 32 bits: four times what any list of names could hold.
    if (bytes_.size() + text.size() + 1 > std::numeric_limits<std::uint32_t>::max()) {
      throw std::length_error("a list's texts are longer than 4 GiB");
    }
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    bytes_.push_back('\0');
    ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
  }
  void Clear() {
    bytes_.clear();
    ends_.clear();
  }

  std::size_t Count() const { return ends_.size(); }
  bool Empty() const { return ends_.empty(); }
  // Entry `i`, for i below Count(); its zero byte follows it.
  std::string_view operator[](std::size_t i) const {
    const std::uint32_t begin = i == 0 ? 0 : ends_[i - 1];
    return {bytes_.data() + begin, ends_[i] - begin - 1};
  }
  const char* CString(std::size_t i) const { return (*this)[i].data(); }

  // The entries in order, for range-for and the standard algorithms.
  class Iterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    Iterator() = default;
    Iterator(const PackedStrings* list, std::size_t i) : list_(list), i_(i) {}
    std::string_view operator*() const { return (*list_)[i_]; }
    Iterator& operator++() { return ++i_, *this; }
    Iterator operator++(int) { return {list_, i_++}; }
    std::size_t Index() const { return i_; }
    bool operator==(const Iterator& other) const { return i_ == other.i_; }

  private:
    const PackedStrings* list_ = nullptr;
    std::size_t i_ = 0;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, Count()}; }

  bool operator==(const PackedStrings& other) const = default;

private:
  std::vector<char> bytes_;
  std::vector<std::uint32_t> ends_;
};
