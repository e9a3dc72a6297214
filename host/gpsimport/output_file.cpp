// Output files written whole or not at all: a temporary file in the target's own folder (a
// rename within one file system is atomic), named after the target and this process.
#include "output_file.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#if defined(_WIN32)
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

#include "file_path.hpp"

namespace fs = std::filesystem;

namespace {

std::string Cannot(const std::string& path, const std::string& why) { return "cannot write " + path + ": " + why; }

// The folder a new file at `path` goes into.
fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// A file beside `target` that is this process's own: its name, this process's id and `ending`.
fs::path Beside(const fs::path& target, const char* ending) {
  fs::path own = target;
  own += "." + std::to_string(getpid()) + ending;
  return own;
}

}  // namespace

std::optional<std::string> OutputFileProblem(const std::string& path) {
  const fs::path target = FilePath(path);
  std::error_code error;
  const fs::file_status status = fs::status(target, error);
  if (fs::is_directory(status)) return Cannot(path, "it is a folder");
  const fs::path folder = FolderOf(target);
  if (!fs::is_directory(fs::status(folder, error))) return Cannot(path, "no folder " + PathText(folder));
  // The one sure test of a folder's permissions is to add a file to it; the probe goes at once.
  const fs::path probe = Beside(target, ".probe");
  {
    std::ofstream out(probe, std::ios::binary);
    if (!out) return Cannot(path, std::strerror(errno));
  }
  fs::remove(probe, error);
  return std::nullopt;
}

std::optional<std::string> WriteOutputFile(const std::string& path, std::string_view text) {
  const fs::path target = FilePath(path);
  const fs::path partial = Beside(target, ".part");
  std::error_code error;
  {
    std::ofstream out(partial, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
      const std::string why = std::strerror(errno);
      fs::remove(partial, error);
      return Cannot(path, why);
    }
  }
  fs::rename(partial, target, error);
  if (error) {
    const std::string why = error.message();
    fs::remove(partial, error);
    return Cannot(path, why);
  }
  return std::nullopt;
}
