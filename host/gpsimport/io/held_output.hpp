// The rows' printed output held until the grid has kept them, so that what is printed is what
// the grid holds: in a temporary file of the system's, or in memory where none can be made.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace gpsimport::io {

class HeldOutput {
public:
  // A temporary file of the system's (tmpfile: it has no name, and goes when it is closed or the
  // program ends, however it ends), so that a million rows do not wait in memory.
  HeldOutput();
  HeldOutput(const HeldOutput&) = delete;
  HeldOutput& operator=(const HeldOutput&) = delete;

  std::ostream& Stream() { return stream_; }
  // Writes all that was held to `out`; why some of it could not be held or read back, or
  // nothing. What `out` did with it, `out` tells.
  std::optional<std::string> WriteTo(std::ostream& out);

private:
  // A stream's buffer that writes into a C file in large blocks; it remembers the first failure.
  class FileBuffer : public std::streambuf {
  public:
    explicit FileBuffer(std::FILE* file);
    std::optional<std::string> Problem() const { return problem_; }

  protected:
    int_type overflow(int_type c) override;
    int sync() override;

  private:
    bool Drain();

    std::FILE* file_;
    std::vector<char> block_;
    std::optional<std::string> problem_;
  };

  struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  std::unique_ptr<std::FILE, CloseFile> file_;
  std::optional<FileBuffer> fileBuffer_;  // over file_, when it could be made
  std::stringbuf memory_;                 // otherwise
  std::ostream stream_;
};

}  // namespace gpsimport::io
