// Paths given on the command line as the file system takes them: the program's texts are UTF-8
// on Windows, where only the wide calls reach every file, and bytes as they are elsewhere.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace gpsimport::io {

// The file that `text` names. On Windows the UTF-8 text becomes the system's UTF-16, which every
// stream and file system call of the standard library then opens through the wide API; on
// POSIX systems the bytes are taken unchanged.
inline std::filesystem::path FilePath(std::string_view text) {
  return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

// The text of `path` as the program writes it: UTF-8 on Windows, its bytes elsewhere.
inline std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace gpsimport::io
