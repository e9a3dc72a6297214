// The system's string comparison, lstrcmpA: point names it finds equal are the same name (the
// table's name_key.hpp keys names by it).
// On Windows it is the system's own; elsewhere the framework provides one that compares bytes.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include "framework_api.hpp"

// Negative, zero or positive as `a` sorts before, equal to or after `b`, byte by byte.
extern "C" FRAMEWORK_API int lstrcmpA(const char* a, const char* b);
#endif
