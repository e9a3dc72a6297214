// The observation table over TArray, with a hash of its names beside it so that finding a
// name costs the same however many are stored, while lstrcmpA keeps the last word.
#include "observation_table.hpp"

#include <cstring>

#include "lstrcmp.hpp"

namespace {

// Room for positions 0 to 100 at the start, growing by 10 records at a time.
constexpr int kInitialUpperBound = 100;
constexpr int kGrowthDelta = 10;
// The name index starts with room for the initial records at under half load.
constexpr std::size_t kInitialSlots = 256;

// FNV-1a over the bytes of a name.
std::uint32_t HashName(const char* name) {
  std::uint32_t h = 0x811c9dc5u;
  for (; *name != '\0'; ++name) h = (h ^ static_cast<unsigned char>(*name)) * 0x01000193u;
  return h;
}

// The tag of a hash: its top seven bits, with the eighth set so that no tag is zero.
std::uint8_t Tag(std::uint32_t hash) { return static_cast<std::uint8_t>(0x80 | (hash >> 25)); }

}  // namespace

ObservationTable::ObservationTable()
    : records_(kInitialUpperBound, 0, kGrowthDelta), tags_(kInitialSlots), positions_(kInitialSlots) {}

std::uint32_t ObservationTable::IndexedPosition(const char* name, std::uint32_t hash) const {
  const std::size_t mask = tags_.size() - 1;
  const std::uint8_t tag = Tag(hash);
  for (std::size_t i = hash & mask; tags_[i] != 0; i = (i + 1) & mask) {
    if (tags_[i] != tag) continue;
    const std::uint32_t position = positions_[i];
    if (hashes_[position] == hash && std::strcmp((*this)[position].name, name) == 0) return position;
  }
  return kNone;
}

void ObservationTable::Index(std::uint32_t position) {
  if (2 * (indexed_ + 1) > tags_.size()) {
    // Rehash into twice the slots, walking the positions in order so that their hashes are
    // read sequentially; the names the platform compares otherwise stay out.
    tags_.assign(2 * tags_.size(), 0);
    positions_.resize(tags_.size());
    indexed_ = 0;
    auto byLocale = comparedByLocale_.begin();
    for (std::uint32_t p = 0; p < position; ++p) {
      if (byLocale != comparedByLocale_.end() && *byLocale == p) { ++byLocale; continue; }
      Insert(p);
    }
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
  ++indexed_;
}

bool NameMatches(const PointGps& record, const char* name) { return lstrcmpA(record.name, name) == 0; }

const PointGps* ObservationTable::Find(const char* name, bool comparesAsBytes, std::uint32_t hash) const {
  if (Count() == 0) return nullptr;
  if (!comparesAsBytes) {
    for (std::uint32_t i = 0; i < Count(); ++i)
      if (NameMatches((*this)[i], name)) return &(*this)[i];
    return nullptr;
  }
  // A name compared as bytes matches its byte-equal twin, if stored, and perhaps one of the
  // names the platform compares otherwise: the first of these in table order wins.
  const std::uint32_t indexed = IndexedPosition(name, hash);
  for (std::uint32_t i : comparedByLocale_) {
    if (i > indexed) break;
    if (NameMatches((*this)[i], name)) return &(*this)[i];
  }
  return indexed == kNone ? nullptr : &(*this)[indexed];
}

const PointGps* FindPoint(const ObservationTable& table, const char* name) {
  const bool comparesAsBytes = ComparesAsBytes(name);
  return table.Find(name, comparesAsBytes, comparesAsBytes ? HashName(name) : 0);
}

void AddPointIfNew(const PointGps& record, ObservationTable& table, TComboBoxData& names) {
  const bool comparesAsBytes = ComparesAsBytes(record.name);
  const std::uint32_t hash = comparesAsBytes ? HashName(record.name) : 0;
  if (table.Find(record.name, comparesAsBytes, hash) != nullptr) return;
  const std::uint32_t position = table.Count();
  table.records_.Add(record);
  table.hashes_.push_back(hash);
  if (comparesAsBytes)
    table.Index(position);
  else
    table.comparedByLocale_.push_back(position);
  names.AddString(record.name, false);
}
