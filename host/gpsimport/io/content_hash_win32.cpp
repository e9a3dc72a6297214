// SHA-256 through Windows' own cryptography (CNG, bcrypt.dll), on every Windows since Vista:
// the Windows builds carry no cryptographic library of their own.
#include "io/content_hash.hpp"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <vector>

namespace gpsimport::io {

namespace {

[[noreturn]] void Refused() { throw std::runtime_error("the SHA-256 of the export could not be computed"); }

void Check(NTSTATUS status) {
  if (!BCRYPT_SUCCESS(status)) Refused();
}

}  // namespace

struct ContentHash::State {
  ~State() {
    if (hash != nullptr) BCryptDestroyHash(hash);
    if (algorithm != nullptr) BCryptCloseAlgorithmProvider(algorithm, 0);
  }
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  // The hash object's memory, which Vista asks the caller for (later systems would allocate it).
  std::vector<UCHAR> object;
};

ContentHash::ContentHash() : state_(std::make_unique<State>()) {
  Check(BCryptOpenAlgorithmProvider(&state_->algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0));
  DWORD objectSize = 0;
  ULONG written = 0;
  Check(BCryptGetProperty(state_->algorithm, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&objectSize),
                          sizeof objectSize, &written, 0));
  state_->object.resize(objectSize);
  Check(BCryptCreateHash(state_->algorithm, &state_->hash, state_->object.data(), objectSize, nullptr, 0, 0));
}

ContentHash::~ContentHash() = default;

void ContentHash::Add(std::string_view bytes) {
  // CNG takes a ULONG's worth of bytes a call: a larger block goes in pieces.
  constexpr std::size_t kLargestPiece = std::numeric_limits<ULONG>::max();
  while (!bytes.empty()) {
    const std::string_view piece = bytes.substr(0, std::min(bytes.size(), kLargestPiece));
    Check(BCryptHashData(state_->hash, reinterpret_cast<PUCHAR>(const_cast<char*>(piece.data())),
                         static_cast<ULONG>(piece.size()), 0));
    bytes.remove_prefix(piece.size());
  }
}

std::array<unsigned char, ContentHash::kDigestSize> ContentHash::Digest() {
  std::array<unsigned char, kDigestSize> digest{};
  Check(BCryptFinishHash(state_->hash, digest.data(), static_cast<ULONG>(digest.size()), 0));
  return digest;
}

}  // namespace gpsimport::io
