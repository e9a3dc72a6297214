// The observation table over TArray, with a hash of its names beside it so that finding a
// name costs the same however many are stored, while lstrcmpA keeps the last word.
#include "observation_table.hpp"

#include <cstring>

#include "lstrcmp.hpp"

namespace {

// Room for positions 0 to 100 at the start, growing by 10 records at a time.
constexpr int kInitialUpperBound = 100;
constexpr int kGrowthDelta = 10;
constexpr std::size_t kInitialSlots = 256;

// FNV-1a over the bytes of a name.
std::size_t HashName(const char* name) {
  std::uint64_t h = 0xcbf29ce484222325u;
  for (; *name != '\0'; ++name) h = (h ^ static_cast<unsigned char>(*name)) * 0x100000001b3u;
  return static_cast<std::size_t>(h ^ (h >> 32));
}

}  // namespace

ObservationTable::ObservationTable()
    : records_(kInitialUpperBound, 0, kGrowthDelta), slots_(kInitialSlots, kEmpty) {}

std::uint32_t ObservationTable::IndexedPosition(const char* name, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint32_t position = slots_[i];
    if (position == kEmpty) return kEmpty;
    if (std::strcmp((*this)[position].name, name) == 0) return position;
  }
}

void ObservationTable::Index(std::uint32_t position, std::size_t hash) {
  if (2 * (indexed_ + 1) > slots_.size()) {
    std::vector<std::uint32_t> old(2 * slots_.size(), kEmpty);
    old.swap(slots_);
    indexed_ = 0;
    for (std::uint32_t p : old)
      if (p != kEmpty) Index(p, HashName((*this)[p].name));
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  while (slots_[i] != kEmpty) i = (i + 1) & mask;
  slots_[i] = position;
  ++indexed_;
}

bool NameMatches(const PointGps& record, const char* name) { return lstrcmpA(record.name, name) == 0; }

const PointGps* FindPoint(const ObservationTable& table, const char* name) {
  if (table.Count() == 0) return nullptr;
  if (!ComparesAsBytes(name)) {
    for (std::uint32_t i = 0; i < table.Count(); ++i)
      if (NameMatches(table[i], name)) return &table[i];
    return nullptr;
  }
  // A name compared as bytes matches its byte-equal twin, if stored, and perhaps one of the
  // names the platform compares otherwise: the first of these in table order wins.
  const std::uint32_t indexed = table.IndexedPosition(name, HashName(name));
  for (std::uint32_t i : table.unplain_) {
    if (i > indexed) break;
    if (NameMatches(table[i], name)) return &table[i];
  }
  return indexed == ObservationTable::kEmpty ? nullptr : &table[indexed];
}

void AddPointIfNew(const PointGps& record, ObservationTable& table, TComboBoxData& names) {
  if (FindPoint(table, record.name) != nullptr) return;
  const std::uint32_t position = table.Count();
  table.records_.Add(record);
  if (ComparesAsBytes(record.name))
    table.Index(position, HashName(record.name));
  else
    table.unplain_.push_back(position);
  names.AddString(record.name, false);
}
