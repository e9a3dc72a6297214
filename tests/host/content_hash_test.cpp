// The SHA-256 by which a grid knows an export, held against the standard's known answers on every
// platform: however the bytes arrive, in pieces or from a file, and none for a file written to.
#include "io/content_hash.hpp"
#include "io/input_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "io/file_path.hpp"
#include "scratch.hpp"

namespace {

using gpsimport::io::ContentHash;
using gpsimport::io::ExportInput;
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

// An export file is hashed once, ahead of its reading and through the file opened, and then read
// whole from where it was: the content recorded is that of the bytes read, unless the file was
// written to in between, which the content then says by being unknown.
TEST(ExportContent, HashedAheadIsTheContentReadUnlessTheFileWasWrittenTo) {
  // Longer than a block read at a time, so that the reading after the hash goes on mid-file.
  std::string text;
  for (int line = 0; text.size() < (1 << 17); ++line) text += "line " + std::to_string(line) + "\n";
  ContentHash whole;
  whole.Add(text);
  const std::string sha256 = whole.Hex();
  for (const bool writtenTo : {false, true}) {
    SCOPED_TRACE(writtenTo ? "written to" : "left alone");
    const auto path = scratch::Path("export.txt");
    std::ofstream(path, std::ios::binary) << text;
    ExportInput input(PathText(path));
    input.HashContent();
    EXPECT_EQ(input.Sha256Ahead(), sha256);
    if (writtenTo) std::ofstream(path, std::ios::binary | std::ios::app) << "one more line\n";
    std::istream stream(&input);
    const std::string read{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    EXPECT_EQ(read.substr(0, text.size()), text);
    EXPECT_EQ(input.ContentSha256(), writtenTo ? std::nullopt : std::optional<std::string>(sha256));
  }
}

}  // namespace
