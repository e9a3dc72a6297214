// The export's input: opened once, read in blocks that the import and the check beside it share,
// and judged by its first bytes, which tell text from binary data and from UTF-16.
#include "io/input_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include <sys/stat.h>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "io/file_path.hpp"
#include "number_text.hpp"

namespace gpsimport::io {

namespace {

// Bytes read at a time: enough that the cost of a read vanishes, few enough that the blocks
// waiting for the check stay small.
constexpr std::size_t kBlockSize = 1 << 16;
// Bytes looked at for the input's kind: enough to see several lines of an export.
constexpr std::size_t kSampleSize = 4096;
// UTF-16 without a byte order mark is told by its shape: in text of Latin letters the high
// byte of nearly every character is zero, and no low byte is. A few bytes are not enough to
// tell it from binary data.
constexpr std::size_t kUtf16MinimumSample = 16;
constexpr std::size_t kUtf16HighZerosOutOfTen = 8;

bool IsUtf16(const unsigned char* b, std::size_t n) {
  if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) return true;
  if (n < kUtf16MinimumSample) return false;
  std::size_t zeros[2] = {0, 0};
  for (std::size_t i = 0; i < n; ++i) zeros[i % 2] += b[i] == 0;
  const std::size_t high = std::max(zeros[0], zeros[1]), low = std::min(zeros[0], zeros[1]);
  return low == 0 && high * 10 >= (n / 2) * kUtf16HighZerosOutOfTen;
}

// Binary data is told by its share of control bytes that no text holds (all but white space):
// packed or compressed data has about one in ten, an export none. A stray zero byte, wherever it
// lies, makes no text binary: the reader ends its line there, and the check tells it.
constexpr std::size_t kBinaryControlsOutOf = 20;  // at least one byte in twenty

bool IsTextControl(char c) { return static_cast<unsigned char>(c) < 0x20 ? !IsWhiteSpace(c) : c == 0x7F; }

// Why the first bytes are no export's: UTF-16, or binary data.
std::optional<std::string> SampleProblem(const std::string& name, std::string_view block) {
  const std::string_view sample = block.substr(0, kSampleSize);
  if (IsUtf16(reinterpret_cast<const unsigned char*>(sample.data()), sample.size())) {
    return name + " is UTF-16 text, not the controller's ASCII export: save it as ANSI or ASCII text";
  }
  const auto controls = static_cast<std::size_t>(std::count_if(sample.begin(), sample.end(), IsTextControl));
  if (controls == 0 || controls * kBinaryControlsOutOf < sample.size()) return std::nullopt;
  return name + " is not a text file (" + std::to_string(controls) + " of its first " +
         std::to_string(sample.size()) + " bytes are control bytes): give the controller's ASCII export";
}

}  // namespace

ExportInput::ExportInput(const std::string& path) {
  namespace fs = std::filesystem;
  if (path == kStandardInputName) {
    name_ = "the standard input";
    file_ = stdin;
#if defined(_WIN32)
    _setmode(_fileno(stdin), _O_BINARY);  // bytes as they are, no CR LF translation
#endif
  } else {
    name_ = path;
    std::error_code error;
    const fs::file_status status = fs::status(FilePath(path), error);
    if (!fs::exists(status)) {
      problem_ = "cannot read " + path + ": no such file";
      return;
    }
    if (fs::is_directory(status)) {
      problem_ = "cannot read " + path + ": it is a directory, not an export file";
      return;
    }
    regular_ = fs::is_regular_file(status);
#if defined(_WIN32)
    file_ = _wfopen(FilePath(path).c_str(), L"rb");  // the wide call reaches every name
#else
    file_ = std::fopen(path.c_str(), "rb");
#endif
    ownsFile_ = true;
    if (file_ == nullptr) {
      problem_ = "cannot read " + path + ": " + std::strerror(errno);
      return;
    }
  }
  ReadBlock();
  problem_ = readError_ ? readError_ : SampleProblem(name_, *block_);
}

ExportInput::~ExportInput() {
  if (ownsFile_ && file_ != nullptr) std::fclose(file_);
}

// Reads the next block, as full as the input gives it (a pipe gives its bytes in pieces), into
// `block_`; false when it holds nothing: at the end, or on an error, which is then noted.
bool ExportInput::ReadBlock() {
  if (atEnd_) return false;
  auto block = std::make_shared<std::string>(kBlockSize, '\0');
  const std::size_t n = std::fread(block->data(), 1, block->size(), file_);
  block->resize(n);
  if (n < kBlockSize) {
    atEnd_ = true;
    if (std::ferror(file_)) readError_ = "cannot read " + name_ + ": " + std::strerror(errno);
  }
  block_ = std::move(block);
  return n > 0;
}

ExportInput::int_type ExportInput::underflow() {
  // The first block was read on opening, to judge the input by.
  if (firstGiven_ && !ReadBlock()) return traits_type::eof();
  firstGiven_ = true;
  if (block_->empty()) return traits_type::eof();
  if (follower_ != nullptr) follower_->Push(block_);
  if (hash_) hash_->Add(*block_);
  bytesRead_ += static_cast<long long>(block_->size());
  char* begin = const_cast<char*>(block_->data());  // a get area is never written through
  setg(begin, begin, begin + block_->size());
  return traits_type::to_int_type(*begin);
}

void ExportInput::FinishFollower() {
  if (follower_ == nullptr) return;
  while (underflow() != traits_type::eof()) setg(eback(), egptr(), egptr());
  follower_->Close();
}

std::optional<ExportInput::Stamp> ExportInput::StampNow() const {
#if defined(_WIN32)
  struct _stat64 status {};
  if (_fstat64(_fileno(file_), &status) != 0) return std::nullopt;
  constexpr long long kNsPerSecond = 1'000'000'000;
  return Stamp{status.st_size, static_cast<long long>(status.st_mtime) * kNsPerSecond};
#else
  struct stat status {};
  if (fstat(fileno(file_), &status) != 0) return std::nullopt;
  constexpr long long kNsPerSecond = 1'000'000'000;
  return Stamp{status.st_size, status.st_mtim.tv_sec * kNsPerSecond + status.st_mtim.tv_nsec};
#endif
}

namespace {

// A place in a file of any length, and a move to one.
long long PlaceIn(std::FILE* file) {
#if defined(_WIN32)
  return _ftelli64(file);
#else
  return ftello(file);
#endif
}
bool MoveTo(std::FILE* file, long long place) {
#if defined(_WIN32)
  return _fseeki64(file, place, SEEK_SET) == 0;
#else
  return fseeko(file, static_cast<off_t>(place), SEEK_SET) == 0;
#endif
}

}  // namespace

void ExportInput::HashContent() {
  const std::optional<Stamp> before = regular_ && file_ != nullptr ? StampNow() : std::nullopt;
  const long long place = before ? PlaceIn(file_) : -1;
  if (place >= 0 && MoveTo(file_, 0)) {
    ContentHash hash;
    std::string block(kBlockSize, '\0');
    std::size_t n = 0;
    while ((n = std::fread(block.data(), 1, block.size(), file_)) > 0) hash.Add({block.data(), n});
    const bool whole = !std::ferror(file_) && StampNow() == before;
    std::clearerr(file_);
    // Back where reading goes on: a file that cannot be would be read short, and is refused.
    if (!MoveTo(file_, place)) {
      readError_ = "cannot read " + name_ + ": " + std::strerror(errno);
    } else if (whole) {
      sha256Ahead_ = hash.Hex();
      hashedAhead_ = *before;
      return;
    }
  }
  hash_.emplace();
}

std::optional<std::string> ExportInput::ContentSha256() {
  if (hash_) return hash_->Hex();
  const bool unchanged = StampNow() == hashedAhead_ && bytesRead_ == hashedAhead_.size;
  return unchanged ? sha256Ahead_ : std::nullopt;
}

}  // namespace gpsimport::io
