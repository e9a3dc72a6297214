// The rows' output held for the grid comes back whole: every byte, in order, however it was
// written and however much of it there is.
#include "io/held_output.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace io = gpsimport::io;

namespace {

TEST(HeldOutput, GivesBackEveryByteInTheOrderWritten) {
  // Nothing, less than a block, and several blocks with their edges anywhere.
  for (const std::size_t lines : {0u, 3u, 20000u}) {
    SCOPED_TRACE(lines);
    io::HeldOutput held;
    std::string expected;
    for (std::size_t i = 0; i < lines; ++i) {
      const std::string line =
          "row " + std::to_string(i) + std::string(i % 7, '\0') + "\xE8|" + std::to_string(0.1 * i);
      held.Stream() << line;
      held.Stream().put('\n');
      held.Stream().write(line.data(), 3);
      expected += line + '\n' + line.substr(0, 3);
    }
    std::ostringstream out;
    EXPECT_EQ(held.WriteTo(out), std::nullopt);
    EXPECT_TRUE(out.good());
    EXPECT_EQ(out.str(), expected);
  }
}

}  // namespace
