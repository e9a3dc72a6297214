// Output files: a regular file written whole or not at all, through a scratch file of this
// process's own in the target's folder (a rename within one file system is atomic) renamed over
// it; a device or a FIFO written into, as a shell's `>` writes it.
#include "io/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <climits>

#include <unistd.h>
#endif

#include "io/file_path.hpp"

namespace gpsimport::io {

namespace fs = std::filesystem;

namespace {

// The system's side: files opened by descriptor, so that a scratch file is created new and
// never through a link, and a device is opened as it is.
namespace sys {

#if defined(_WIN32)
int OpenNew(const fs::path& path) {
  // _O_EXCL: CreateFileW's CREATE_NEW, which fails on any name taken, a link's too.
  return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}
int OpenExisting(const fs::path& path) { return _wopen(path.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT); }
bool Writable(const fs::path& path) { return _waccess(path.c_str(), 2) == 0; }
bool IsDeviceOrFifo(int descriptor) {
  struct _stat64 status {};
  if (_fstat64(descriptor, &status) != 0) return false;
  const int kind = status.st_mode & _S_IFMT;
  return kind == _S_IFCHR || kind == _S_IFIFO;
}
// Windows gives no path that names the standard output's own file.
bool IsStandardOutput(const fs::path&) { return false; }
int StandardOutput() { return _fileno(stdout); }
long Write(int descriptor, const char* data, std::size_t size) {
  // _write takes an unsigned int count: larger texts go in parts.
  constexpr std::size_t kMostAtOnce = 1u << 30;
  return _write(descriptor, data, static_cast<unsigned>(size < kMostAtOnce ? size : kMostAtOnce));
}
int Sync(int descriptor) { return _commit(descriptor); }
int Close(int descriptor) { return _close(descriptor); }
// Why `from` could not be renamed over `to`, or empty.
std::string Replace(const fs::path& from, const fs::path& to) {
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return {};
  return std::system_category().message(static_cast<int>(GetLastError()));
}
// NTFS, FAT and exFAT all take names of 255 UTF-16 units.
std::size_t LongestName(const fs::path&) { return 255; }
int ProcessId() { return _getpid(); }
#else
int OpenNew(const fs::path& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}
// A terminal named here does not become the program's controlling one.
int OpenExisting(const fs::path& path) { return open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC); }
// As this process's effective user and group, which open(2) checks: without opening it, since
// opening a FIFO waits for its reader.
bool Writable(const fs::path& path) { return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }
bool IsDeviceOrFifo(int descriptor) {
  struct stat status {};
  return fstat(descriptor, &status) == 0 && (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode));
}
bool IsStandardOutput(const fs::path& path) {
  struct stat named {}, out {};
  return stat(path.c_str(), &named) == 0 && fstat(STDOUT_FILENO, &out) == 0 && named.st_dev == out.st_dev &&
         named.st_ino == out.st_ino;
}
int StandardOutput() { return STDOUT_FILENO; }
long Write(int descriptor, const char* data, std::size_t size) { return write(descriptor, data, size); }
int Sync(int descriptor) { return fsync(descriptor); }
int Close(int descriptor) { return close(descriptor); }
std::string Replace(const fs::path& from, const fs::path& to) {
  return rename(from.c_str(), to.c_str()) == 0 ? std::string() : std::strerror(errno);
}
std::size_t LongestName(const fs::path& folder) {
  const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
  return longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
}
int ProcessId() { return getpid(); }
#endif

}  // namespace sys

std::string Cannot(const std::string& path, const std::string& why) { return "cannot write " + path + ": " + why; }

// How a target is written.
enum class Way {
  Replace,         // a regular file, or none yet: through a scratch file renamed over it
  WriteInto,       // a character device or a FIFO: opened and written, without creating anything
  StandardOutput,  // the very file the standard output goes to: written after the rows, through it
};

struct Target {
  Way way = Way::Replace;
  fs::path file;        // the file written: for Replace, the one at the end of the target's links
  std::string problem;  // why the target cannot be written, in one sentence; empty when it can
};

// Links followed at most, as the system follows them in one path.
constexpr int kMostLinks = 40;

// The file that `path` names once its own links are followed, so that a link is replaced where
// it points and stays a link; a relative link is read from its own folder.
fs::path EndOfLinks(fs::path path, std::error_code& error) {
  for (int followed = 0; followed <= kMostLinks; ++followed) {
    if (!fs::is_symlink(fs::symlink_status(path, error))) {
      error.clear();  // a missing file is made where the chain ends
      return path;
    }
    const fs::path link = fs::read_symlink(path, error);
    if (error) return {};
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
  return {};
}

// The folder a new file at `path` goes into.
fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

Target Refused(std::string why) {
  Target target;
  target.problem = std::move(why);
  return target;
}

Target TargetOf(const std::string& path) {
  if (path.empty()) return Refused("no file to write: its name is empty");
  const fs::path named = FilePath(path);
  std::error_code error;
  switch (fs::status(named, error).type()) {
    case fs::file_type::character:
    case fs::file_type::fifo: return {Way::WriteInto, named, {}};
    case fs::file_type::regular:
      if (sys::IsStandardOutput(named)) return {Way::StandardOutput, named, {}};
      break;
    case fs::file_type::not_found: break;
    case fs::file_type::directory: return Refused(Cannot(path, "it is a folder"));
    case fs::file_type::socket: return Refused(Cannot(path, "it is a socket"));
    case fs::file_type::block: return Refused(Cannot(path, "it is a block device"));
    default: return Refused(Cannot(path, error ? error.message() : "it is no file that can be written"));
  }
  const fs::path file = EndOfLinks(named, error);
  if (error) return Refused(Cannot(path, error.message()));
  const fs::path folder = FolderOf(file);
  if (!fs::is_directory(fs::status(folder, error))) return Refused(Cannot(path, "no folder " + PathText(folder)));
  return {Way::Replace, file, {}};
}

// A file this process made for itself beside a target.
struct Scratch {
  int descriptor = -1;
  fs::path path;
};

// Names tried for a scratch file before giving up: others are taken by other runs, or planted.
constexpr int kScratchNames = 100;

// The name of the `attempt`th scratch file beside `file`: the target's own, so that a file left
// by a killed run tells what it was for, shortened where the folder takes no name that long, then
// this process's id and `ending`.
fs::path ScratchName(const fs::path& file, int attempt, const char* ending) {
  std::string suffix = "." + std::to_string(sys::ProcessId());
  if (attempt > 0) suffix += "." + std::to_string(attempt);
  suffix += ending;
  const fs::path own = FilePath(suffix);
  fs::path::string_type name = file.filename().native();
  const std::size_t longest = sys::LongestName(FolderOf(file));
  const std::size_t room = longest > own.native().size() ? longest - own.native().size() : 0;
  if (name.size() > room) name.resize(room);
#if defined(_WIN32)
  // No half of a UTF-16 pair at the cut.
  if (!name.empty() && name.back() >= 0xD800 && name.back() <= 0xDBFF) name.pop_back();
#endif
  return FolderOf(file) / fs::path(name + own.native());
}

// Creates a scratch file beside `file`, new: never an existing name, never through a link planted
// at one (a shared folder's names are anyone's), another name while one is taken. Why it could
// not be, or empty.
std::string CreateScratch(const fs::path& file, const char* ending, Scratch& scratch) {
  for (int attempt = 0; attempt < kScratchNames; ++attempt) {
    scratch.path = ScratchName(file, attempt, ending);
    scratch.descriptor = sys::OpenNew(scratch.path);
    if (scratch.descriptor >= 0) return {};
    if (errno != EEXIST) return std::strerror(errno);
  }
  return "every name for a file of its own beside it is taken";
}

// Writes the whole `text` to `descriptor`; the system's reason when it could not.
std::string WriteAll(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const long written = sys::Write(descriptor, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? std::strerror(errno) : "nothing more could be written";
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// Writes into the device or FIFO `target`, which was one when it was looked at: one put there
// since is left as it was.
std::string WriteInto(const fs::path& target, std::string_view text) {
  const int descriptor = sys::OpenExisting(target);
  if (descriptor < 0) return std::strerror(errno);
  std::string why = sys::IsDeviceOrFifo(descriptor) ? WriteAll(descriptor, text) : "it is no device or FIFO any more";
  if (sys::Close(descriptor) != 0 && why.empty()) why = std::strerror(errno);
  return why;
}

// Writes `text` to a scratch file beside `file`, to the disk, then renames it over `file`.
std::string Replace(const fs::path& file, std::string_view text) {
  Scratch scratch;
  if (std::string why = CreateScratch(file, ".part", scratch); !why.empty()) return why;
  std::string why = WriteAll(scratch.descriptor, text);
  if (why.empty() && sys::Sync(scratch.descriptor) != 0) why = std::strerror(errno);
  if (sys::Close(scratch.descriptor) != 0 && why.empty()) why = std::strerror(errno);
  if (why.empty()) why = sys::Replace(scratch.path, file);
  if (!why.empty()) {
    std::error_code ignored;
    fs::remove(scratch.path, ignored);
  }
  return why;
}

}  // namespace

std::optional<std::string> OutputFileProblem(const std::string& path) {
  const Target target = TargetOf(path);
  if (!target.problem.empty()) return target.problem;
  switch (target.way) {
    case Way::WriteInto:
      if (!sys::Writable(target.file)) return Cannot(path, std::strerror(errno));
      return std::nullopt;
    case Way::StandardOutput: return std::nullopt;
    case Way::Replace: break;
  }
  // The one sure test of a folder's permissions is to add a file to it: a probe of its own,
  // removed at once.
  Scratch probe;
  if (const std::string why = CreateScratch(target.file, ".probe", probe); !why.empty()) return Cannot(path, why);
  sys::Close(probe.descriptor);
  std::error_code ignored;
  fs::remove(probe.path, ignored);
  return std::nullopt;
}

bool WrittenInto(const std::string& path) {
  const Target target = TargetOf(path);
  return target.problem.empty() && target.way != Way::Replace;
}

std::optional<std::string> WriteOutputFile(const std::string& path, std::string_view text) {
  const Target target = TargetOf(path);
  if (!target.problem.empty()) return target.problem;
  std::string why;
  switch (target.way) {
    case Way::Replace: why = Replace(target.file, text); break;
    case Way::WriteInto: why = WriteInto(target.file, text); break;
    case Way::StandardOutput: why = WriteAll(sys::StandardOutput(), text); break;
  }
  if (why.empty()) return std::nullopt;
  return Cannot(path, why);
}

}  // namespace gpsimport::io
