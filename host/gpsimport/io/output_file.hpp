// Files an import writes besides its rows (a plan, a report): checked before the import runs,
// then written whole: a regular file through a new file beside it renamed over it, a device or
// a FIFO written into.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gpsimport::io {

// Why `path` cannot be written, in one sentence: no name, a folder, a socket or a block device,
// a missing folder, one this process may not add a file to, a device or FIFO it may not write.
// Nothing when it can. Leaves nothing behind, and opens no device or FIFO.
std::optional<std::string> OutputFileProblem(const std::string& path);

// Whether `path` is written into as it is, a character device, a FIFO or the file the standard
// output goes to (/dev/stdout), rather than replaced by a file of that name: a name whose ending
// says nothing of what it is sent.
bool WrittenInto(const std::string& path);

// Writes `text` to `path`. A regular file (or none yet) is written into a file of this process's
// own, created new beside it, flushed to the disk, then renamed over it, so that `path` holds
// either what it held or all of `text`; a link is replaced where it points and stays a link. A
// character device or a FIFO is opened and written into, as a shell's `>` does; the file the
// standard output goes to is written through it, after what was printed. Why it could not be,
// in one sentence.
std::optional<std::string> WriteOutputFile(const std::string& path, std::string_view text);

}  // namespace gpsimport::io
