// Output files are written whole or not at all, each kind of target as it is, and a path that
// cannot take one is told before.
#include "io/output_file.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "scratch.hpp"

namespace io = gpsimport::io;

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(OutputFile, ReplacesTheTargetWholeAndLeavesNothingBeside) {
  const fs::path folder = scratch::Path("out");
  fs::create_directory(folder);
  const fs::path target = folder / "plan.svg";
  std::ofstream(target) << "old";
  EXPECT_FALSE(io::OutputFileProblem(target.string()));
  EXPECT_FALSE(io::WriteOutputFile(target.string(), "new contents"));
  EXPECT_EQ(Contents(target), "new contents");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(OutputFile, APathThatCannotTakeAFileIsToldAndLeftAsItWas) {
  const fs::path folder = scratch::Path("folder");
  fs::create_directory(folder);
  const struct {
    fs::path path;
    const char* says;
  } cases[] = {
      {folder, "it is a folder"},
      {folder / "missing" / "plan.svg", "no folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    const auto problem = io::OutputFileProblem(c.path.string());
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("cannot write " + c.path.string() + ": "), std::string::npos) << *problem;
    EXPECT_NE(problem->find(c.says), std::string::npos) << *problem;
    EXPECT_TRUE(io::WriteOutputFile(c.path.string(), "text"));
  }
  EXPECT_TRUE(fs::is_empty(folder));
}

// What a folder holds, links not followed: each entry's path within it and its kind.
std::map<fs::path, fs::file_type> Listing(const fs::path& folder) {
  std::map<fs::path, fs::file_type> listing;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    listing[entry.path().lexically_relative(folder)] = entry.symlink_status().type();
  }
  return listing;
}

// A regular file or none is replaced whole; a link is replaced where its chain ends and stays a
// link, a relative one read from its own folder, a dangling one made good.
TEST(OutputFile, AFileOrALinkIsReplacedWhereItEnds) {
  const struct {
    const char* what;
    const char* target;   // within the case's folder
    const char* written;  // the file that then holds the text
    std::function<void(const fs::path& folder)> make;
  } cases[] = {
      {"a new file", "plan.svg", "plan.svg", [](const fs::path&) {}},
      {"a file", "plan.svg", "plan.svg", [](const fs::path& f) { std::ofstream(f / "plan.svg") << "old"; }},
      {"a link to a file", "plan.svg", "kept.svg",
       [](const fs::path& f) {
         std::ofstream(f / "kept.svg") << "old";
         fs::create_symlink("kept.svg", f / "plan.svg");
       }},
      {"links through folders, relative", "plan.svg", "b/c/kept.svg",
       [](const fs::path& f) {
         fs::create_directories(f / "a"), fs::create_directories(f / "b" / "c");
         std::ofstream(f / "b" / "c" / "kept.svg") << "old";
         fs::create_symlink("c/kept.svg", f / "b" / "to-kept.svg");
         fs::create_symlink("../b/to-kept.svg", f / "a" / "to-b.svg");
         fs::create_symlink(f / "a" / "to-b.svg", f / "plan.svg");
       }},
      {"a dangling link", "plan.svg", "b/new.svg",
       [](const fs::path& f) {
         fs::create_directory(f / "b");
         fs::create_symlink("b/new.svg", f / "plan.svg");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = scratch::Path("kinds");
    fs::create_directory(folder);
    c.make(folder);
    std::map<fs::path, fs::file_type> expected = Listing(folder);
    expected[c.written] = fs::file_type::regular;
    const std::string target = (folder / c.target).string();
    EXPECT_FALSE(io::OutputFileProblem(target));
    EXPECT_FALSE(io::WriteOutputFile(target, "new contents"));
    EXPECT_EQ(Contents(folder / c.written), "new contents");
    EXPECT_EQ(Listing(folder), expected);
  }
}

// Any other user may create names in a shared folder, a link among them, at the names this process
// will try: a scratch file is made new under a name of its own, and what is there is left as it was.
TEST(OutputFile, NamesTakenBesideTheTargetAreLeftAlone) {
  const std::string pid = std::to_string(getpid());
  const struct {
    const char* what;
    std::vector<std::string> links;  // to the victim, beside plan.svg
    std::vector<std::string> files;  // another's, beside plan.svg
  } cases[] = {
      {"a link at the probe's name", {"plan.svg." + pid + ".probe"}, {}},
      {"a link at the part's name", {"plan.svg." + pid + ".part"}, {}},
      {"a link and a file at the first two names of each",
       {"plan.svg." + pid + ".probe", "plan.svg." + pid + ".part"},
       {"plan.svg." + pid + ".1.probe", "plan.svg." + pid + ".1.part"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = scratch::Path("taken");
    fs::create_directory(folder);
    std::ofstream(folder / "victim") << "KEEP";
    for (const std::string& link : c.links) fs::create_symlink("victim", folder / link);
    for (const std::string& file : c.files) std::ofstream(folder / file) << "another's";
    std::map<fs::path, fs::file_type> expected = Listing(folder);
    expected["plan.svg"] = fs::file_type::regular;

    const std::string target = (folder / "plan.svg").string();
    EXPECT_FALSE(io::OutputFileProblem(target));
    EXPECT_FALSE(io::WriteOutputFile(target, "the plan"));
    EXPECT_EQ(Contents(folder / "plan.svg"), "the plan");
    EXPECT_EQ(Contents(folder / "victim"), "KEEP");
    for (const std::string& file : c.files) EXPECT_EQ(Contents(folder / file), "another's");
    EXPECT_EQ(Listing(folder), expected);
  }
}

// A FIFO is written into, as a shell's `>` writes it, and stays a FIFO. Checking it does not open
// it: with no reader yet, that would wait for ever.
TEST(OutputFile, AFifoIsWrittenIntoAndCheckedWithoutOpeningIt) {
  const fs::path folder = scratch::Path("fifo");
  fs::create_directory(folder);
  const fs::path fifo = folder / "plan.svg";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  EXPECT_FALSE(io::OutputFileProblem(fifo.string()));
  std::string read;
  std::thread reader([&] { read = Contents(fifo); });
  EXPECT_FALSE(io::WriteOutputFile(fifo.string(), "through the fifo"));
  reader.join();
  EXPECT_EQ(read, "through the fifo");
  EXPECT_EQ(Listing(folder), (std::map<fs::path, fs::file_type>{{"plan.svg", fs::file_type::fifo}}));
}

// A socket, a link to a folder or a chain of links without end takes no file: refused in one
// sentence, before and when writing, and left as it was. An empty name names no file.
TEST(OutputFile, WhatIsNoFileDeviceOrFifoIsRefused) {
  const fs::path folder = scratch::Path("refused");
  fs::create_directories(folder / "sub");
  const fs::path socketPath = folder / "plan.sock";
  const int socketDescriptor = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(socketDescriptor, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(socketDescriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
      << std::strerror(errno);
  fs::create_symlink("sub", folder / "to-folder.svg");
  fs::create_symlink("loop-b.svg", folder / "loop-a.svg");
  fs::create_symlink("loop-a.svg", folder / "loop-b.svg");
  const std::map<fs::path, fs::file_type> before = Listing(folder);
  const struct {
    std::string path;
    std::string says;
  } cases[] = {
      {socketPath.string(), "cannot write " + socketPath.string() + ": it is a socket"},
      {(folder / "to-folder.svg").string(), "cannot write " + (folder / "to-folder.svg").string() + ": it is a folder"},
      {(folder / "loop-a.svg").string(), "cannot write " + (folder / "loop-a.svg").string() + ": "},
      {"", "no file to write: its name is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    for (const auto& problem : {io::OutputFileProblem(c.path), io::WriteOutputFile(c.path, "text")}) {
      ASSERT_TRUE(problem);
      EXPECT_EQ(problem->rfind(c.says, 0), 0u) << *problem;
      EXPECT_EQ(problem->find('\n'), std::string::npos) << *problem;
    }
  }
  close(socketDescriptor);
  EXPECT_EQ(Listing(folder), before);
}

// A name as long as the folder takes is written, though the scratch file's name, made from it,
// must then be shorter.
TEST(OutputFile, ANameAsLongAsTheFolderTakesIsWritten) {
  const fs::path folder = scratch::Path("long");
  fs::create_directory(folder);
  const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
  ASSERT_GT(longest, 0);
  const std::string name(static_cast<std::size_t>(longest), 'p');
  EXPECT_FALSE(io::OutputFileProblem((folder / name).string()));
  EXPECT_FALSE(io::WriteOutputFile((folder / name).string(), "long"));
  EXPECT_EQ(Contents(folder / name), "long");
  EXPECT_EQ(Listing(folder), (std::map<fs::path, fs::file_type>{{name, fs::file_type::regular}}));
}

}  // namespace
