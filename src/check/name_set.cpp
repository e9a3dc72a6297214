// The flat name set: names as 16-byte keys, probed linearly from a mixed hash of both words.
#include "name_set.hpp"

#include <cstring>

namespace {

constexpr std::size_t kNameMax = 15;
constexpr std::size_t kInitialSlots = 1024;

}  // namespace

NameSet::NameSet() : slots_(kInitialSlots, Key{}) {}

std::size_t NameSet::Probe(const Key& key) const {
  // Both words folded into one by a multiplication, then its high bits spread over the low
  // ones that choose the slot (the finaliser of splitmix64).
  std::uint64_t h = key.word[0] * 0x9E3779B97F4A7C15u + key.word[1];
  h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9u;
  h = (h ^ (h >> 27)) * 0x94D049BB133111EBu;
  h ^= h >> 31;
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = h & mask;
  while (slots_[i] != Key{} && slots_[i] != key) i = (i + 1) & mask;
  return i;
}

void NameSet::Grow() {
  std::vector<Key> old(2 * slots_.size(), Key{});
  old.swap(slots_);
  for (const Key& key : old)
    if (key != Key{}) slots_[Probe(key)] = key;
}

bool NameSet::Insert(const char* name) {
  Key key{};
  std::memcpy(key.word, name, strnlen(name, kNameMax));
  if (key == Key{}) {
    const bool added = !hasEmpty_;
    hasEmpty_ = true;
    return added;
  }
  std::size_t i = Probe(key);
  if (slots_[i] == key) return false;
  if (2 * (used_ + 1) > slots_.size()) {
    Grow();
    i = Probe(key);
  }
  slots_[i] = key;
  ++used_;
  return true;
}
