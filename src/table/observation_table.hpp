// The observation table: the first record of every point name, in the order in which the
// names first appear, and the list of those names that the station choice offers.
#pragma once

#include <cstdint>
#include <vector>

#include "combo_box_data.hpp"
#include "point_gps.hpp"
#include "t_array.hpp"

class ObservationTable {
public:
  ObservationTable();

  std::uint32_t Count() const { return records_.GetItemsInContainer(); }
  const PointGps& operator[](std::uint32_t position) const { return records_[static_cast<int>(position)]; }
  const TArray<PointGps>& Records() const { return records_; }

private:
  friend const PointGps* FindPoint(const ObservationTable& table, const char* name);
  friend void AddPointIfNew(const PointGps& record, ObservationTable& table, TComboBoxData& names);

  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

  // The position of the stored name byte-equal to `name`, among the names compared as bytes.
  std::uint32_t IndexedPosition(const char* name, std::size_t hash) const;
  void Index(std::uint32_t position, std::size_t hash);

  TArray<PointGps> records_;
  // An open-addressing hash of the positions whose names lstrcmpA compares as bytes,
  // keyed by those names; a power-of-two number of slots, at most half of them used.
  std::vector<std::uint32_t> slots_;
  std::uint32_t indexed_ = 0;
  // The positions, in order, of the names that the platform may compare otherwise.
  std::vector<std::uint32_t> unplain_;
};

// True when lstrcmpA finds the record's name equal to `name`; letter case counts.
bool NameMatches(const PointGps& record, const char* name);

// The first stored record, in insertion order, whose name matches `name`; none when no
// record does. The pointer stays valid until the table next grows.
const PointGps* FindPoint(const ObservationTable& table, const char* name);

// Stores a copy of `record` unless a record of its name is stored already, and then
// appends the name to `names` without selecting it.
void AddPointIfNew(const PointGps& record, ObservationTable& table, TComboBoxData& names);
