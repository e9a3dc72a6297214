// The SHA-256 by which a grid knows an export, held against the standard's known answers on every
// platform: however the bytes arrive, in pieces or from a file, and nothing for a file not read.
#include "io/content_hash.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "io/file_path.hpp"
#include "scratch.hpp"

namespace {

using gpsimport::io::ContentHash;
using gpsimport::io::FileSha256;
using gpsimport::io::PathText;

struct KnownAnswer {
  std::string message;
  const char* sha256;
};

// FIPS 180-2's examples, and bytes that a text stream would change (a NUL, 0xFF, CR LF).
const KnownAnswer kKnownAnswers[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    {std::string("\0\xFF\r\n", 4), "e9489f37fb3051e9efa1dc916004d7274e7b63975e3209708947267f2393a9be"},
};

TEST(ContentHash, KnownAnswersWholeAndInPieces) {
  for (const KnownAnswer& c : kKnownAnswers) {
    SCOPED_TRACE(c.message.substr(0, 60));
    ContentHash whole;
    whole.Add(c.message);
    EXPECT_EQ(whole.Hex(), c.sha256);
    // As an import reads them: in blocks that end anywhere, empty ones among them.
    ContentHash pieces;
    for (std::size_t at = 0, size = 0; at < c.message.size(); at += size, size = size * 2 + 1) {
      pieces.Add(std::string_view(c.message).substr(at, size));
    }
    EXPECT_EQ(pieces.Hex(), c.sha256);
  }
}

TEST(ContentHash, OfAFileAndOfNoFile) {
  for (const KnownAnswer& c : kKnownAnswers) {
    const auto path = scratch::Folder() / "export.txt";
    std::ofstream(path, std::ios::binary) << c.message;
    EXPECT_EQ(FileSha256(PathText(path)), c.sha256);
  }
  EXPECT_EQ(FileSha256(PathText(scratch::Folder() / "missing.txt")), std::nullopt);
}

}  // namespace
