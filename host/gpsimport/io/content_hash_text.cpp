// The SHA-256 as a grid records it, lower-case hex, and of a whole file: the same on every
// platform, whichever system library computes the digest.
#include <fstream>

#include "io/content_hash.hpp"
#include "io/file_path.hpp"

namespace gpsimport::io {

std::string ContentHash::Hex() {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char byte : Digest()) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0xF]);
  }
  return hex;
}

std::optional<std::string> FileSha256(const std::string& path) {
  std::ifstream file(FilePath(path), std::ios::binary);
  ContentHash hash;
  std::array<char, 1 << 16> block{};
  while (file.read(block.data(), block.size()) || file.gcount() > 0) {
    hash.Add({block.data(), static_cast<std::size_t>(file.gcount())});
  }
  if (!file.eof()) return std::nullopt;
  return hash.Hex();
}

}  // namespace gpsimport::io
