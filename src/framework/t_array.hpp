// TArray: the class library's growable array of values, positions counted from a lower bound.
// It grows in whole steps of its delta, and every slot, used or not, holds a whole value.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

template <class T>
class TArray {
public:
  // Room for positions `lower` to `upper`, growing by `delta` slots at a time
  // (a delta of 0 grows by exactly what is missing).
  TArray(int upper, int lower, int delta)
      : lower_(lower), delta_(static_cast<std::uint32_t>(std::max(delta, 0))) {
    assert(upper >= lower - 1);
    Resize(static_cast<std::uint32_t>(upper - lower + 1));
  }

  // Appends a copy of `value` after the last value added, growing the array if it is full.
  void Add(const T& value) {
    if (count_ == ArraySize()) GrowToHold(count_ + 1);
    Slot(count_++) = value;
  }

  // The slot at position `loc`; a position beyond the capacity grows the array to cover it
  // without changing the number of values added.
  T& operator[](int loc) {
    const std::uint32_t i = Offset(loc);
    if (i >= ArraySize()) GrowToHold(i + 1);
    return Slot(i);
  }
  const T& operator[](int loc) const {
    assert(Offset(loc) < ArraySize());
    return Slot(Offset(loc));
  }

  std::uint32_t GetItemsInContainer() const { return count_; }
  std::uint32_t ArraySize() const { return capacity_; }
  int LowerBound() const { return lower_; }
  int UpperBound() const { return lower_ + static_cast<int>(ArraySize()) - 1; }

private:
  std::uint32_t Offset(int loc) const {
    assert(loc >= lower_);
    return static_cast<std::uint32_t>(loc - lower_);
  }

  // The capacity grows by the shortfall rounded up to whole deltas: 101, 111, 121, ...
  void GrowToHold(std::uint32_t needed) {
    const std::uint32_t shortfall = needed - ArraySize();
    const std::uint32_t step = delta_ == 0 ? 1 : delta_;
    Resize(ArraySize() + (shortfall + step - 1) / step * step);
  }

  // The slots live in chunks of a fixed size, which growth adds and never moves: adding n
  // values costs O(n) however small the delta, a value once stored is never copied again,
  // and references to it stay valid. Only the capacity that the array shows follows the
  // delta, and a slot is cleared (value-initialised) when the capacity comes to cover it,
  // just before it is likely written, rather than a whole chunk ahead.
  static constexpr std::uint32_t kChunk = 256;

  T& Slot(std::uint32_t i) { return chunks_[i / kChunk][i % kChunk]; }
  const T& Slot(std::uint32_t i) const { return chunks_[i / kChunk][i % kChunk]; }

  void Resize(std::uint32_t capacity) {
    while (chunks_.size() * kChunk < capacity) chunks_.push_back(std::make_unique_for_overwrite<T[]>(kChunk));
    for (std::uint32_t i = capacity_; i < capacity; ++i) Slot(i) = T();
    capacity_ = capacity;
  }

  int lower_;
  std::uint32_t delta_;
  std::uint32_t count_ = 0;
  std::uint32_t capacity_ = 0;
  std::vector<std::unique_ptr<T[]>> chunks_;
};
