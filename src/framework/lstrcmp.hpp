// The system's string comparison, lstrcmpA, by which point names are told apart.
// On Windows it is the system's own; elsewhere the framework provides one that compares bytes.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include "framework_api.hpp"

// Negative, zero or positive as `a` sorts before, equal to or after `b`, byte by byte.
extern "C" FRAMEWORK_API int lstrcmpA(const char* a, const char* b);
#endif

// True when lstrcmpA finds `text` equal to another text for which this also holds exactly
// when their bytes are equal. Windows compares by the user's locale, which may see texts with
// control or non-ASCII bytes as equal although their bytes differ; for printable ASCII it
// never does. Elsewhere every text qualifies.
inline bool ComparesAsBytes(const char* text) {
#ifdef _WIN32
  for (; *text != '\0'; ++text) {
    const unsigned char c = static_cast<unsigned char>(*text);
    if (c < 0x20 || c > 0x7E) return false;
  }
#else
  (void)text;
#endif
  return true;
}
