// Files an import writes besides its rows (a plan, a report): checked before the import runs,
// then written whole beside their target and renamed over it, so that no half file is left.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Why `path` cannot be written, in one sentence: a folder, a missing folder, one this process
// may not add a file to, or a file it may not replace. Nothing when it can. Creates nothing.
std::optional<std::string> OutputFileProblem(const std::string& path);

// Writes `text` to `path`: into a new file beside it, flushed, then renamed over it, so that
// `path` holds either what it held or all of `text`. Why it could not be, in one sentence.
std::optional<std::string> WriteOutputFile(const std::string& path, std::string_view text);
