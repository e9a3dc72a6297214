// The distinct point names of an export, each with the first record that bore it, in the order
// read; names are the same name as the import finds them (name_key.hpp), and names that differ
// only in letter case are found by the same lookup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "point_gps.hpp"

// Where a name was first read, and the point that line gives.
struct FirstRecord {
  std::uint32_t line;  // counted from 1
  // The zeros the file writes before a rover's name, which the reader drops: "007" is read as
  // "7", and a message shows it as written.
  std::uint16_t leadingZeros;
  double x, y, z;
};

class NameTable {
public:
  static constexpr std::size_t kNameMax = sizeof(PointGps::name) - 1;

  // A name held: its bytes, zeros up to 16, and its first record.
  struct Entry {
    char name[kNameMax + 1];
    FirstRecord first;
  };

  // What a name's lookup met; the entries stay where they are for the table's life.
  struct Found {
    const Entry* same;       // the same name, when the table held it already
    const Entry* lookAlike;  // otherwise the earliest held name that differs from it in letter case only
  };

  NameTable();

  // Looks up the bytes of `name` up to its first zero byte, at most 15 of them, and adds the
  // name with `first` unless the table held the same name already.
  Found Insert(const char* name, const FirstRecord& first);

private:
  // A slot of the index: a held name's hash with letter case ignored and its entry's number
  // counted from 1; 0 for a free slot.
  struct Slot {
    std::uint32_t hash;
    std::uint32_t entry;
  };

  const Entry& At(std::uint32_t entry) const;
  Entry& Append();
  void Grow();

  // The entries in the order read, in blocks that never move, so that growing copies none: the
  // table holds what the messages quote of each name and an index of 8 bytes a slot.
  std::vector<std::unique_ptr<Entry[]>> blocks_;
  std::uint32_t entries_ = 0;
  // Open addressing with linear probing over a power-of-two number of slots, at most half used.
  // A name's probe starts from its hash with letter case ignored, so that the same name and
  // names differing in case only lie in one run of used slots, and only the entries of slots
  // with its hash are compared with it.
  std::vector<Slot> slots_;
};
