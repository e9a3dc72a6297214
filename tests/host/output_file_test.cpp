// Output files are written whole or not at all, and a path that cannot take one is told before.
#include "output_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "scratch.hpp"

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
  EXPECT_FALSE(OutputFileProblem(target.string()));
  EXPECT_FALSE(WriteOutputFile(target.string(), "new contents"));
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
    const auto problem = OutputFileProblem(c.path.string());
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("cannot write " + c.path.string() + ": "), std::string::npos) << *problem;
    EXPECT_NE(problem->find(c.says), std::string::npos) << *problem;
    EXPECT_TRUE(WriteOutputFile(c.path.string(), "text"));
  }
  EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
