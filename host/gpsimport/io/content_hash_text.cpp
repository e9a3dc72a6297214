// The SHA-256 as a grid records it, in lower-case hex: the same on every platform, whichever
// system library computes the digest.
#include "io/content_hash.hpp"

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

}  // namespace gpsimport::io
