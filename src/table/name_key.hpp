// When two point names are the same name: the one rule by which the import keeps a record per
// name and the check counts the names kept and finds the repeats it drops.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The key of a point name: two names are the same name exactly when their keys are equal, which
// is exactly when lstrcmpA finds them equal. Where lstrcmpA compares bytes, the key is the name's
// bytes. On Windows lstrcmpA compares by the user's locale, which may find two different byte
// strings equal (a soft hyphen counts for nothing, say); there the key is the name's sort key in
// that locale, which the system makes equal for two texts exactly when its comparison does.
// Equal keys hash alike, so that names can be looked up in a hash table by their keys.
class NameKey {
public:
  // The key of the zero-terminated `name`. Where the key is the name's bytes it refers to them,
  // so that making it copies nothing: a key lives no longer than its name. Throws
  // std::runtime_error when the system cannot make it: names would otherwise be merged or told
  // apart by a rule the import does not use.
  explicit NameKey(const char* name);

  std::string_view Bytes() const { return bytes_; }
  bool operator==(const NameKey& other) const { return bytes_ == other.bytes_; }
  // FNV-1a over the key's bytes.
  std::uint32_t Hash() const;

  // A hash equal for any two names that are the same name, and for any two that differ only in
  // the letter case of a to z (on Windows in any letter case that the user's locale knows): for
  // hash tables in which names differing in letter case only are to meet.
  static std::uint32_t HashIgnoringCase(const char* name);

private:
#ifdef _WIN32
  std::string bytes_;
#else
  std::string_view bytes_;
#endif
};
