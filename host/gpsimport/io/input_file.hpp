// The export named on the command line, opened once and read once: a file, a pipe, a FIFO or
// the standard input ("-") alike. Its first bytes tell whether it can be an export at all.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <streambuf>
#include <string>

#include "io/block_queue.hpp"
#include "io/content_hash.hpp"

namespace gpsimport::io {

// The name that stands for the standard input on the command line.
inline constexpr char kStandardInputName[] = "-";

class ExportInput : public std::streambuf {
public:
  // Opens `path` and reads its first block. Problem() tells when it cannot be an export.
  explicit ExportInput(const std::string& path);
  ~ExportInput() override;
  ExportInput(const ExportInput&) = delete;
  ExportInput& operator=(const ExportInput&) = delete;

  // Why the input is not one the reader can take: missing, a directory, unreadable, binary or
  // UTF-16 text, in one sentence. Nothing when it can be read; an empty input can.
  const std::optional<std::string>& Problem() const { return problem_; }
  // The input as messages name it: its path, or "the standard input".
  const std::string& Name() const { return name_; }
  // A regular file, which can be read again later, by another command.
  bool IsRegularFile() const { return regular_; }
  // Why reading stopped short of the end, in one sentence; nothing when it did not.
  const std::optional<std::string>& ReadError() const { return readError_; }

  // Every block, from the first on, also goes to `queue`, for a reader in another thread. Called
  // before reading begins; the queue outlives the reading.
  void Follow(BlockQueue& queue) { follower_ = &queue; }
  // Hashes the input's whole content: a regular file at once, read ahead through the file
  // opened, its place kept, so that the bytes hashed are those of the file read; any other input,
  // or a file that could not be read ahead, block by block as it is read. Called before reading
  // begins. Throws std::runtime_error when the system's hashing refuses.
  void HashContent();
  // The content's SHA-256, in lower-case hex, where it was read ahead; nothing otherwise.
  const std::optional<std::string>& Sha256Ahead() const { return sha256Ahead_; }
  // The SHA-256 of every byte read, once the follower finished: nothing when the file read ahead
  // was written to before it was read to its end, whose bytes read may then not be those hashed.
  std::optional<std::string> ContentSha256();
  // Reads the rest of the input for the follower alone, once this stream's reader stopped
  // early, and tells it the end.
  void FinishFollower();

protected:
  int_type underflow() override;

private:
  bool ReadBlock();

  std::string name_;
  std::FILE* file_ = nullptr;
  bool ownsFile_ = false, regular_ = false, atEnd_ = false;
  std::optional<std::string> problem_, readError_;
  InputBlock block_;        // the block in the get area
  bool firstGiven_ = false;  // the first block, read on opening, has been handed out
  BlockQueue* follower_ = nullptr;
  std::optional<ContentHash> hash_;  // of the blocks as they are read, where not read ahead
  // What tells that a file's content changed without reading it: its length and when it was
  // last written.
  struct Stamp {
    long long size = 0, writtenNs = 0;
    bool operator==(const Stamp&) const = default;
  };
  std::optional<Stamp> StampNow() const;
  std::optional<std::string> sha256Ahead_;
  Stamp hashedAhead_;        // the file's, when it was read ahead
  long long bytesRead_ = 0;  // every block's
};

}  // namespace gpsimport::io
