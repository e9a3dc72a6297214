// The name table: names probed from the hash of their keys with letter case ignored, so that one
// walk over a run of used slots meets the same name and every name differing from it in letter
// case only.
#include "name_table.hpp"

#include <cstring>

#include "name_key.hpp"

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

std::size_t ProbeStart(const char* name) { return NameKey::HashIgnoringCase(name); }

bool IsFree(const NameTable::Entry& slot) { return slot.first.line == 0; }

}  // namespace

NameTable::NameTable() : slots_(kInitialSlots, Entry{}) {}

void NameTable::Grow() {
  std::vector<Entry> old(2 * slots_.size(), Entry{});
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Entry& entry : old) {
    if (IsFree(entry)) continue;
    std::size_t i = ProbeStart(entry.name) & mask;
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
  const NameKey key(entry.name);
  const Folded folded = Fold(entry.name);
  Found found{nullptr, nullptr};
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = ProbeStart(entry.name) & mask;
  for (; !IsFree(slots_[i]); i = (i + 1) & mask) {
    const Entry& held = slots_[i];
    if (NameKey(held.name) == key) return {&held, nullptr};
    if (Fold(held.name) == folded && (!found.lookAlike || held.first.line < found.lookAlike->first.line)) {
      found.lookAlike = &held;
    }
  }
  slots_[i] = entry;
  ++used_;
  return found;
}
