// The keys of the name map: a name's bytes as two words, and a hash mixing both.
#include "name_map.hpp"

#include <cstring>

namespace {

constexpr std::size_t kNameMax = sizeof(NameKey) - 1;

}  // namespace

NameKey MakeNameKey(const char* name) {
  NameKey key{};
  std::memcpy(key.word, name, strnlen(name, kNameMax));
  return key;
}

std::size_t NameHash(const NameKey& key) {
  // Both words folded into one by a multiplication, then its high bits spread over the low
  // ones that choose the slot (the finaliser of splitmix64).
  std::uint64_t h = key.word[0] * 0x9E3779B97F4A7C15u + key.word[1];
  h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9u;
  h = (h ^ (h >> 27)) * 0x94D049BB133111EBu;
  h ^= h >> 31;
  return static_cast<std::size_t>(h);
}
