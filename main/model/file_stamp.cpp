/*
 * Reads a file's device, inode, size and nanosecond modification time through POSIX stat into a
 * FileStamp, giving nothing when stat fails.
 */
#include "main/model/file_stamp.h"

#include <sys/stat.h>

namespace brel {

std::optional<FileStamp> StampOf(const std::filesystem::path& file) {
  struct stat st{};
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  return FileStamp{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                   static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                   static_cast<long long>(st.st_mtim.tv_nsec)};
}

}  // namespace brel
