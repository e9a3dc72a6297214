// A set of point names, each at most 15 bytes, held in one flat array: what counting the
// distinct names of a large export takes, without an allocation per name.
#pragma once

#include <cstdint>
#include <vector>

class NameSet {
public:
  NameSet();

  // Adds the bytes of `name` up to its first zero byte, at most 15 of them; false when the
  // set held that name already.
  bool Insert(const char* name);

private:
  // A name as two words: its bytes, then zeros up to 16. Only the empty name is all zeros,
  // so an all-zero slot is free and the empty name is kept apart.
  struct Key {
    std::uint64_t word[2];
    bool operator==(const Key&) const = default;
  };

  void Grow();
  // The slot that holds `key`, or the free slot where the probe for it ends.
  std::size_t Probe(const Key& key) const;

  // Open addressing with linear probing over a power-of-two number of slots, at most half used.
  std::vector<Key> slots_;
  std::size_t used_ = 0;
  bool hasEmpty_ = false;
};
