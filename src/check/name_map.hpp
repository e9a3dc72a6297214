// Point names, each at most 15 bytes, with what the check keeps of each name's first record, in
// one flat array: what remembering the distinct names of a large export takes, no allocation each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// A name as two words: its bytes up to its first zero byte, at most 15 of them, then zeros up
// to 16. Only the empty name is all zeros.
struct NameKey {
  std::uint64_t word[2];
  bool operator==(const NameKey&) const = default;
};
NameKey MakeNameKey(const char* name);
std::size_t NameHash(const NameKey& key);

template <class Value>
class NameMap {
public:
  NameMap() : slots_(kInitialSlots) {}

  // Adds `name` with `value` unless the map holds the name already. Gives the value the name
  // holds, valid up to the next Insert, and whether it was added now.
  std::pair<const Value&, bool> Insert(const char* name, const Value& value) {
    const NameKey key = MakeNameKey(name);
    if (key == NameKey{}) {
      const bool added = !empty_;
      if (added) empty_ = value;
      return {*empty_, added};
    }
    std::size_t i = Probe(key);
    if (slots_[i].key == key) return {slots_[i].value, false};
    if (2 * (used_ + 1) > slots_.size()) {
      Grow();
      i = Probe(key);
    }
    slots_[i] = {key, value};
    ++used_;
    return {slots_[i].value, true};
  }

private:
  static constexpr std::size_t kInitialSlots = 1024;

  // An all-zero key marks a free slot, so the empty name is kept apart.
  struct Slot {
    NameKey key{};
    Value value{};
  };

  // The slot that holds `key`, or the free slot where the probe for it ends.
  std::size_t Probe(const NameKey& key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = NameHash(key) & mask;
    while (slots_[i].key != NameKey{} && slots_[i].key != key) i = (i + 1) & mask;
    return i;
  }

  void Grow() {
    std::vector<Slot> old(2 * slots_.size());
    old.swap(slots_);
    for (const Slot& slot : old)
      if (slot.key != NameKey{}) slots_[Probe(slot.key)] = slot;
  }

  // Open addressing with linear probing over a power-of-two number of slots, at most half used.
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  std::optional<Value> empty_;
};
