// The observation table: the first record of every point name, in the order in which the
// names first appear, and the list of those names that the station choice offers. Names are
// the same name by their keys (name_key.hpp), as the check counts them.
#pragma once

#include <cstdint>
#include <vector>

#include "combo_box_data.hpp"
#include "name_key.hpp"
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

  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  // The position of the stored name whose key is `key`, of hash `hash`; kNone when none is.
  std::uint32_t IndexedPosition(const NameKey& key, std::uint32_t hash) const;
  // Adds a stored position to the index, growing it first when it would pass half load.
  void Index(std::uint32_t position);
  void Insert(std::uint32_t position);

  TArray<PointGps> records_;
  // Open addressing over the positions by the hashes of their names' keys, with a power-of-two
  // number of slots, at most half of them used. A probe reads only the one-byte tags (zero for
  // an empty slot, else seven bits of the hash), small enough to stay in cache when the rest
  // does not; a slot's position, and then the record, are read only when its tag matches. The
  // hash of every position's name is kept for rehashing.
  std::vector<std::uint8_t> tags_;
  std::vector<std::uint32_t> positions_;
  std::vector<std::uint32_t> hashes_;
};

// True when the record's name and `name` are the same name (name_key.hpp); letter case counts.
bool NameMatches(const PointGps& record, const char* name);

// The first stored record, in insertion order, whose name matches `name`; none when no
// record does. The pointer stays valid until the table next grows.
const PointGps* FindPoint(const ObservationTable& table, const char* name);

// Stores a copy of `record` unless a record of its name is stored already, and then
// appends the name to `names` without selecting it.
void AddPointIfNew(const PointGps& record, ObservationTable& table, TComboBoxData& names);
