// lstrcmpA for systems without one: a plain byte comparison, as the C locale orders text.
#include "lstrcmp.hpp"

#include <cstring>

extern "C" int lstrcmpA(const char* a, const char* b) { return std::strcmp(a, b); }
