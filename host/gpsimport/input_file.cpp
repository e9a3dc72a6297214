// Input checks for the export file: the file system's answers first, then a look at the first
// bytes, which tell text from binary data and from UTF-16, which controllers do not write.
#include "input_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "file_path.hpp"

namespace {

// Bytes looked at: enough to see several lines of an export.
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

}  // namespace

std::optional<std::string> ExportFileProblem(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::status(FilePath(path), error);
  if (!fs::exists(status)) return "cannot read " + path + ": no such file";
  if (fs::is_directory(status)) return "cannot read " + path + ": it is a directory, not an export file";
  std::ifstream in(FilePath(path), std::ios::binary);
  if (!in) return "cannot read " + path + ": " + std::strerror(errno);
  unsigned char sample[kSampleSize];
  in.read(reinterpret_cast<char*>(sample), sizeof sample);
  if (in.bad()) return "cannot read " + path + ": " + std::strerror(errno);
  const auto n = static_cast<std::size_t>(in.gcount());
  if (IsUtf16(sample, n)) {
    return path + " is UTF-16 text, not the controller's ASCII export: save it as ANSI or ASCII text";
  }
  if (std::find(sample, sample + n, 0) != sample + n) {
    return path + " is not a text file (it holds zero bytes): give the controller's ASCII export";
  }
  return std::nullopt;
}
