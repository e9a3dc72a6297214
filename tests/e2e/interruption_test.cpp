// An import ended by SIGINT, SIGTERM or SIGHUP while it waits for its export, and while it prints
// rows the grid has taken: one sentence says what was stored, the grid is whole, the signal ends it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "child_process.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kTwoRovers = std::string(FIXTURES_DIR) + "/station_and_two_rovers.txt";
constexpr auto kPatience = 20s;  // sanitizer builds start slowly

const struct {
  int number;
  const char* name;
} kSignals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};

// A FIFO that the test holds open at both ends, so that the program's open neither waits for a
// writer nor sees an end: what is written to it waits there until the program reads it.
class HeldFifo {
public:
  explicit HeldFifo(const std::string& stem) : path_(scratch::Path(stem)) {
    EXPECT_EQ(mkfifo(path_.c_str(), 0600), 0);
    fd_ = open(path_.c_str(), O_RDWR);
  }
  ~HeldFifo() { close(fd_); }
  const fs::path& Path() const { return path_; }
  void Write(const std::string& bytes) const { EXPECT_EQ(write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  // Bytes written and not read yet.
  int Unread() const {
    int n = 0;
    ioctl(fd_, FIONREAD, &n);
    return n;
  }
  // Waits until the count of bytes not read yet is one `until` takes; false if it never is.
  bool WaitFor(bool (*until)(int unread)) const {
    for (const auto end = std::chrono::steady_clock::now() + kPatience; std::chrono::steady_clock::now() < end;) {
      if (until(Unread())) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

private:
  fs::path path_;
  int fd_ = -1;
};

int GridRowCount(const fs::path& path) {
  sqlite3* database = nullptr;
  int count = -1;
  if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(database, "SELECT count(*) FROM grid_rows", -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW) {
      count = sqlite3_column_int(query, 0);
    }
    sqlite3_finalize(query);
  }
  sqlite3_close(database);
  return count;
}

std::string Bytes(const fs::path& path) { return fs::exists(path) ? child::ReadWhole(path) : "(none)"; }

// Waiting for the rest of its export, the import has stored nothing: a new grid is not made, one
// that exists keeps its bytes, and nothing is printed.
TEST(Interruption, WhileTheExportIsReadNothingIsImported) {
  for (const bool gridExists : {false, true}) {
    for (const auto& sig : kSignals) {
      SCOPED_TRACE(std::string(sig.name) + (gridExists ? ", an existing grid" : ", a new grid"));
      const fs::path grid = scratch::Path("grid.sqlite");
      if (gridExists) {
        ASSERT_TRUE(child::EndedWith(child::Run({GPSIMPORT_BIN, "import", kTwoRovers, "--station", "STAZ", "--grid",
                                                 grid.string()}),
                                     0));
      }
      const std::string before = Bytes(grid);
      HeldFifo input("export");
      input.Write(child::ReadWhole(kTwoRovers));
      child::Process import({GPSIMPORT_BIN, "import", input.Path().string(), "--station", "STAZ", "--grid", grid.string()});
      // Once it has read what was written, it is reading: past its start, waiting for more.
      ASSERT_TRUE(input.WaitFor([](int unread) { return unread == 0; }));
      import.Kill(sig.number);
      const child::Outcome outcome = import.Wait();
      EXPECT_FALSE(outcome.exited) << outcome.err;
      EXPECT_EQ(outcome.signal, sig.number);
      EXPECT_EQ(outcome.err, "gpsimport: interrupted: nothing imported\n");
      EXPECT_EQ(outcome.out, "");
      EXPECT_EQ(Bytes(grid), before);
      EXPECT_FALSE(fs::exists(grid.string() + "-journal"));
    }
  }
}

// Rows enough to fill a pipe many times over; lines the check finds nothing to note in, so that
// stderr holds the one sentence.
std::string ManyRovers(int rovers) {
  const fs::path path = scratch::Path("many_rovers.txt");
  std::ofstream out(path, std::ios::binary);
  out << "|IRE\\STAZ |HR \\1.500|WGX\\4364341.75|WGY\\ 850174.50|WGZ\\4557802.25|EHT\\  251.3720|DAS\\20240516|ORS\\07:38|CD \\                           STAZIONE|PDO\\1.4|\n";
  for (int i = 0; i < rovers; ++i) {
    out << "|IRO\\R" << i << " |HR \\1.800|WGX\\4364352.00|WGY\\ 850164.25|WGZ\\4557801.75|EHT\\  264.9524|DAS\\20240516|ORS\\07:52|CD \\                               PALO|PDO\\2.5|\n";
  }
  return path.string();
}

// Once the grid committed, the rows are printed; a reader that takes none keeps the program
// waiting there. Interrupted then, the rows stay in the grid, and the sentence says so.
TEST(Interruption, WhilePrintingTheRowsAreStored) {
  constexpr int kRovers = 3000;
  const std::string file = ManyRovers(kRovers);
  for (const auto& sig : kSignals) {
    SCOPED_TRACE(sig.name);
    const fs::path grid = scratch::Path("grid.sqlite");
    HeldFifo output("rows");
    child::Options options;
    options.standardOutput = output.Path();
    child::Process import({GPSIMPORT_BIN, "import", file, "--station", "STAZ", "--grid", grid.string()}, options);
    ASSERT_TRUE(output.WaitFor([](int unread) { return unread > 0; }));
    import.Kill(sig.number);
    const child::Outcome outcome = import.Wait();
    EXPECT_FALSE(outcome.exited) << outcome.err;
    EXPECT_EQ(outcome.signal, sig.number);
    EXPECT_EQ(outcome.err, "gpsimport: interrupted: the " + std::to_string(kRovers) + " rows are stored in the grid " +
                               grid.string() + ", but the output may be cut short\n");
    EXPECT_EQ(GridRowCount(grid), kRovers);
  }
}

}  // namespace
