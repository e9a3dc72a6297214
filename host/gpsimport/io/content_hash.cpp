// SHA-256 through OpenSSL's libcrypto: Debian's most widely kept cryptographic library, already
// on every system, which uses the processor's SHA instructions where it has them.
#include "io/content_hash.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <stdexcept>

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

std::array<unsigned char, ContentHash::kDigestSize> ContentHash::Digest() {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(state_->context.get(), digest.data(), &size) != 1 || size != kDigestSize) Refused();
  std::array<unsigned char, kDigestSize> sha256{};
  std::copy_n(digest.begin(), kDigestSize, sha256.begin());
  return sha256;
}

}  // namespace gpsimport::io
