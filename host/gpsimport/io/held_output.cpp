// The rows' printed output held in a temporary file until the grid has kept them, and written
// out from it in blocks.
#include "io/held_output.hpp"

#include <cerrno>
#include <cstring>

namespace gpsimport::io {

namespace {

// What is written to the temporary file, and read back from it, at a time.
constexpr std::size_t kBlockBytes = 64 * 1024;

std::string Failure(const char* what, int error) {
  return std::string("the temporary file holding the rows for the standard output could not be ") + what + ": " +
         std::strerror(error);
}

}  // namespace

HeldOutput::FileBuffer::FileBuffer(std::FILE* file) : file_(file), block_(kBlockBytes) {
  setp(block_.data(), block_.data() + block_.size());
}

bool HeldOutput::FileBuffer::Drain() {
  const std::size_t bytes = static_cast<std::size_t>(pptr() - pbase());
  if (!problem_ && std::fwrite(pbase(), 1, bytes, file_) != bytes) problem_ = Failure("written", errno);
  setp(block_.data(), block_.data() + block_.size());
  return !problem_;
}

HeldOutput::FileBuffer::int_type HeldOutput::FileBuffer::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
  return traits_type::not_eof(c);
}

int HeldOutput::FileBuffer::sync() {
  if (Drain() && std::fflush(file_) != 0) problem_ = Failure("written", errno);
  return problem_ ? -1 : 0;
}

HeldOutput::HeldOutput() : file_(std::tmpfile()), stream_(&memory_) {
  if (file_) stream_.rdbuf(&fileBuffer_.emplace(file_.get()));
}

std::optional<std::string> HeldOutput::WriteTo(std::ostream& out) {
  if (!fileBuffer_) {
    out << memory_.view();
    return std::nullopt;
  }
  stream_.flush();
  std::optional<std::string> problem = fileBuffer_->Problem();
  std::FILE* file = file_.get();
  if (std::fseek(file, 0, SEEK_SET) != 0) return problem ? problem : Failure("read back", errno);
  std::vector<char> block(kBlockBytes);
  std::size_t bytes = 0;
  while (out && (bytes = std::fread(block.data(), 1, block.size(), file)) > 0) {
    out.write(block.data(), static_cast<std::streamsize>(bytes));
  }
  if (!problem && std::ferror(file)) problem = Failure("read back", errno);
  return problem;
}

}  // namespace gpsimport::io
