// The fuzz targets' one check: a broken promise aborts, so that libFuzzer keeps the input and the
// sanitizers print a stack; the message names the file, the line and the promise.
#pragma once

#include <cstdio>
#include <cstdlib>

#define REQUIRE(condition)                                                        \
  do {                                                                            \
    if (!(condition)) {                                                           \
      std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                               \
    }                                                                             \
  } while (0)
