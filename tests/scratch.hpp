// Scratch files for tests: one folder of the test process's own, since ctest runs every test as a
// process of its own, side by side, and other checkouts' tests share the temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace scratch {

inline int ProcessId() {
#if defined(_WIN32)
  return _getpid();
#else
  return getpid();
#endif
}

// The folder, made under the test's temporary directory when first asked for and removed with
// everything in it when the process ends. It is made anew, never taken over: a folder that a
// process of the same id left behind earlier does not count.
inline const std::filesystem::path& Folder() {
  struct Made {
    Made() {
      const std::filesystem::path base(testing::TempDir());
      const std::string stem = "gpsimport-scratch-" + std::to_string(ProcessId()) + "-";
      int n = 0;
      do path = base / (stem + std::to_string(n++));
      while (!std::filesystem::create_directory(path));
    }
    ~Made() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
  };
  static const Made made;
  return made.path;
}

// A path in the folder that no other call gives out, for a file or a folder named after `stem`.
inline std::filesystem::path Path(const std::string& stem) {
  static int counter = 0;
  return Folder() / (std::to_string(++counter) + "_" + stem);
}

}  // namespace scratch
