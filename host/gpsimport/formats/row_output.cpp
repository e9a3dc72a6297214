// The row outputs' buffer, reserved once for a piece and whatever row ends it.
#include "formats/row_output.hpp"

#include <ostream>

namespace gpsimport::formats {

RowOutput::RowOutput(std::ostream& out) : out_(out) { buffer_.reserve(kFlushSize * 2); }

void RowOutput::Flush() {
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
}

}  // namespace gpsimport::formats
