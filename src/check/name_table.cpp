// The name table: names probed from the hash of their keys with letter case ignored, so that one
// walk over a run of used slots meets the same name and every name differing from it in letter
// case only; the entries themselves lie in blocks, in the order read.
#include "name_table.hpp"

#include <cstring>

#include "name_key.hpp"

namespace {

constexpr std::size_t kInitialSlots = 1024;
// Entries a block holds: small enough that a short export takes little, large enough that the
// list of blocks stays short.
constexpr std::size_t kBlockBits = 10, kBlockEntries = std::size_t{1} << kBlockBits;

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

}  // namespace

NameTable::NameTable() : slots_(kInitialSlots, Slot{0, 0}) {}

const NameTable::Entry& NameTable::At(std::uint32_t entry) const {
  const std::size_t i = entry - 1;
  return blocks_[i >> kBlockBits][i & (kBlockEntries - 1)];
}

NameTable::Entry& NameTable::Append() {
  const std::size_t i = entries_++;
  if ((i & (kBlockEntries - 1)) == 0) blocks_.push_back(std::make_unique_for_overwrite<Entry[]>(kBlockEntries));
  return blocks_.back()[i & (kBlockEntries - 1)];
}

void NameTable::Grow() {
  std::vector<Slot> old(2 * slots_.size(), Slot{0, 0});
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.entry == 0) continue;
    std::size_t i = slot.hash & mask;
    while (slots_[i].entry != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

NameTable::Found NameTable::Insert(const char* name, const FirstRecord& first) {
  if (2 * (std::size_t{entries_} + 1) > slots_.size()) Grow();
  char kept[kNameMax + 1] = {};
  std::memcpy(kept, name, strnlen(name, kNameMax));
  const std::uint32_t hash = NameKey::HashIgnoringCase(kept);
  Found found{nullptr, nullptr};
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  for (; slots_[i].entry != 0; i = (i + 1) & mask) {
    if (slots_[i].hash != hash) continue;
    const Entry& held = At(slots_[i].entry);
    // Equal bytes are the same name whatever the key; a key is made only for bytes that differ.
    if (std::memcmp(held.name, kept, sizeof kept) == 0 || NameKey(held.name) == NameKey(kept)) {
      return {&held, nullptr};
    }
    if (Fold(held.name) == Fold(kept) && (!found.lookAlike || held.first.line < found.lookAlike->first.line)) {
      found.lookAlike = &held;
    }
  }
  Entry& entry = Append();
  std::memcpy(entry.name, kept, sizeof kept);
  entry.first = first;
  slots_[i] = {hash, entries_};
  return found;
}
