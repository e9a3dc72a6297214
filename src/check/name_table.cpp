// The name table: names probed from a hash of their case-folded bytes, so that one walk over a
// run of used slots meets the name itself and every name differing from it in letter case only.
#include "name_table.hpp"

#include <cstring>

namespace {

constexpr std::size_t kInitialSlots = 1024;

// A name's bytes with the letters a to z made capitals, as two words.
struct Folded {
  std::uint64_t word[2];
  bool operator==(const Folded&) const = default;
};

Folded Fold(const char (&name)[NameTable::kNameMax + 1]) {
  unsigned char bytes[sizeof name];
  for (std::size_t i = 0; i < sizeof name; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    bytes[i] = c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
  }
  Folded folded;
  std::memcpy(folded.word, bytes, sizeof bytes);
  return folded;
}

std::size_t Hash(const Folded& key) {
  // Both words folded into one by a multiplication, then its high bits spread over the low
  // ones that choose the slot (the finaliser of splitmix64).
  std::uint64_t h = key.word[0] * 0x9E3779B97F4A7C15u + key.word[1];
  h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9u;
  h = (h ^ (h >> 27)) * 0x94D049BB133111EBu;
  h ^= h >> 31;
  return static_cast<std::size_t>(h);
}

bool IsFree(const NameTable::Entry& slot) { return slot.first.line == 0; }

}  // namespace

NameTable::NameTable() : slots_(kInitialSlots, Entry{}) {}

void NameTable::Grow() {
  std::vector<Entry> old(2 * slots_.size(), Entry{});
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Entry& entry : old) {
    if (IsFree(entry)) continue;
    std::size_t i = Hash(Fold(entry.name)) & mask;
    while (!IsFree(slots_[i])) i = (i + 1) & mask;
    slots_[i] = entry;
  }
}

NameTable::Found NameTable::Insert(const char* name, const FirstRecord& first) {
  // Grown before the walk, so that what it finds stays where it is.
  if (2 * (used_ + 1) > slots_.size()) Grow();
  Entry entry{};
  std::memcpy(entry.name, name, strnlen(name, kNameMax));
  entry.first = first;
  const Folded folded = Fold(entry.name);
  Found found{nullptr, nullptr};
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = Hash(folded) & mask;
  for (; !IsFree(slots_[i]); i = (i + 1) & mask) {
    const Entry& held = slots_[i];
    if (std::memcmp(held.name, entry.name, sizeof entry.name) == 0) return {&held, nullptr};
    if (Fold(held.name) == folded && (!found.lookAlike || held.first.line < found.lookAlike->first.line)) {
      found.lookAlike = &held;
    }
  }
  slots_[i] = entry;
  ++used_;
  return found;
}
