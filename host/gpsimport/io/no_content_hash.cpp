// The content's hash in builds without a hashing library (the Windows builds, which keep no grid
// database and so have no imports to tell apart).
#include <stdexcept>

#include "io/content_hash.hpp"

namespace gpsimport::io {

struct ContentHash::State {};

ContentHash::ContentHash() { throw std::runtime_error("this build computes no SHA-256: it keeps no grid databases"); }

ContentHash::~ContentHash() = default;

void ContentHash::Add(std::string_view) {}

std::string ContentHash::Hex() { return {}; }

std::optional<std::string> FileSha256(const std::string&) { return ContentHash().Hex(); }

}  // namespace gpsimport::io
