// Point names' keys: their bytes where lstrcmpA compares bytes, on Windows the sort keys of the
// locale and flags that lstrcmpA compares with.
#include "name_key.hpp"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// FNV-1a over `bytes`, each first made what `transform` makes it.
template <typename Transform>
std::uint32_t Fnv1a(std::string_view bytes, Transform transform) {
  std::uint32_t h = 0x811c9dc5u;
  for (const char c : bytes) h = (h ^ transform(static_cast<unsigned char>(c))) * 0x01000193u;
  return h;
}

#ifdef _WIN32
// lstrcmpA compares as CompareStringA does in the user's locale with no flags; LCMapStringA's
// sort key under the same locale and flags is equal for two texts exactly when that comparison
// finds them equal.
std::string SortKey(const char* name, DWORD flags) {
  flags |= LCMAP_SORTKEY;
  const int size = LCMapStringA(LOCALE_USER_DEFAULT, flags, name, -1, nullptr, 0);
  std::string key(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size <= 0 || LCMapStringA(LOCALE_USER_DEFAULT, flags, name, -1, key.data(), size) != size) {
    throw std::runtime_error("the system cannot make the sort key of a point name (error " +
                             std::to_string(GetLastError()) + ")");
  }
  key.pop_back();  // the key's own terminating zero
  return key;
}
#endif

}  // namespace

#ifdef _WIN32
NameKey::NameKey(const char* name) : bytes_(SortKey(name, 0)) {}
#else
NameKey::NameKey(const char* name) : bytes_(name) {}
#endif

std::uint32_t NameKey::Hash() const {
  return Fnv1a(bytes_, [](unsigned char c) { return c; });
}

std::uint32_t NameKey::HashIgnoringCase(const char* name) {
#ifdef _WIN32
  return Fnv1a(SortKey(name, NORM_IGNORECASE), [](unsigned char c) { return c; });
#else
  return Fnv1a(name, [](unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c; });
#endif
}
