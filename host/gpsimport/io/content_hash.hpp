// The SHA-256 of an export's content, by which a grid knows an export it has imported already:
// of the bytes an import reads, or of a file read ahead of it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace gpsimport::io {

class ContentHash {
public:
  // Throws std::runtime_error when the system's hashing refuses, as Add and Hex do.
  ContentHash();
  ~ContentHash();
  ContentHash(const ContentHash&) = delete;
  ContentHash& operator=(const ContentHash&) = delete;

  void Add(std::string_view bytes);
  // The SHA-256 of every byte added, in lower-case hex.
  std::string Hex();

private:
  static constexpr std::size_t kDigestSize = 32;
  // The SHA-256 of every byte added, as the platform's hashing gives it.
  std::array<unsigned char, kDigestSize> Digest();

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace gpsimport::io
