// The stamp of the project file as the document last read or wrote it: an
// overwrite compares it with the file's stamp now to see whether someone else
// wrote the file since.
#pragma once

#include <filesystem>
#include <optional>

namespace brel {

// Identity and last change of a file: a save that replaces the file gives a new one.
struct FileStamp {
  unsigned long long device = 0, inode = 0;
  long long size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};
// Empty when the file does not exist (or cannot be looked at).
std::optional<FileStamp> StampOf(const std::filesystem::path& file);

}  // namespace brel
