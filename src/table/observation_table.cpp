// The observation table over TArray, with a hash of its names' keys beside it so that finding a
// name costs the same however many are stored.
#include "observation_table.hpp"

#include "name_key.hpp"

namespace {

// Room for positions 0 to 100 at the start, growing by 10 records at a time.
constexpr int kInitialUpperBound = 100;
constexpr int kGrowthDelta = 10;
// The name index starts with room for the initial records at under half load.
constexpr std::size_t kInitialSlots = 256;

// The tag of a hash: its top seven bits, with the eighth set so that no tag is zero.
std::uint8_t Tag(std::uint32_t hash) { return static_cast<std::uint8_t>(0x80 | (hash >> 25)); }

}  // namespace

ObservationTable::ObservationTable()
    : records_(kInitialUpperBound, 0, kGrowthDelta), tags_(kInitialSlots), positions_(kInitialSlots) {}

std::uint32_t ObservationTable::IndexedPosition(const NameKey& key, std::uint32_t hash) const {
  const std::size_t mask = tags_.size() - 1;
  const std::uint8_t tag = Tag(hash);
  for (std::size_t i = hash & mask; tags_[i] != 0; i = (i + 1) & mask) {
    if (tags_[i] != tag) continue;
    const std::uint32_t position = positions_[i];
    if (hashes_[position] == hash && NameKey((*this)[position].name) == key) return position;
  }
  return kNone;
}

void ObservationTable::Index(std::uint32_t position) {
  if (2 * Count() > tags_.size()) {
    // Rehash into twice the slots, walking the positions in order so that their hashes are
    // read sequentially.
    tags_.assign(2 * tags_.size(), 0);
    positions_.resize(tags_.size());
    for (std::uint32_t p = 0; p < position; ++p) Insert(p);
  }
  Insert(position);
}

void ObservationTable::Insert(std::uint32_t position) {
  const std::uint32_t hash = hashes_[position];
  const std::size_t mask = tags_.size() - 1;
  std::size_t i = hash & mask;
  while (tags_[i] != 0) i = (i + 1) & mask;
  tags_[i] = Tag(hash);
  positions_[i] = position;
}

bool NameMatches(const PointGps& record, const char* name) { return NameKey(record.name) == NameKey(name); }

const PointGps* FindPoint(const ObservationTable& table, const char* name) {
  const NameKey key(name);
  const std::uint32_t position = table.IndexedPosition(key, key.Hash());
  return position == ObservationTable::kNone ? nullptr : &table[position];
}

void AddPointIfNew(const PointGps& record, ObservationTable& table, TComboBoxData& names) {
  const NameKey key(record.name);
  const std::uint32_t hash = key.Hash();
  if (table.IndexedPosition(key, hash) != ObservationTable::kNone) return;
  const std::uint32_t position = table.Count();
  table.records_.Add(record);
  table.hashes_.push_back(hash);
  table.Index(position);
  names.AddString(record.name, false);
}
