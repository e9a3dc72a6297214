// SHA-256 through OpenSSL's libcrypto: Debian's most widely kept cryptographic library, already
// on every system, which uses the processor's SHA instructions where it has them.
#include "io/content_hash.hpp"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <stdexcept>

#include "io/file_path.hpp"

namespace gpsimport::io {

struct ContentHash::State {
  struct Free {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
  };
  std::unique_ptr<EVP_MD_CTX, Free> context{EVP_MD_CTX_new()};
};

namespace {

[[noreturn]] void Refused() { throw std::runtime_error("the SHA-256 of the export could not be computed"); }

}  // namespace

ContentHash::ContentHash() : state_(std::make_unique<State>()) {
  if (!state_->context || EVP_DigestInit_ex(state_->context.get(), EVP_sha256(), nullptr) != 1) Refused();
}

ContentHash::~ContentHash() = default;

void ContentHash::Add(std::string_view bytes) {
  if (EVP_DigestUpdate(state_->context.get(), bytes.data(), bytes.size()) != 1) Refused();
}

std::string ContentHash::Hex() {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(state_->context.get(), digest.data(), &size) != 1) Refused();
  constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    hex.push_back(kDigits[digest[i] >> 4]);
    hex.push_back(kDigits[digest[i] & 0xF]);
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
