/*
 * Shared helpers for the lock files: an open that adds no-follow, non-blocking and close-on-exec
 * flags, a user name with a numeric fallback, and a bounded read from offset zero.
 */
#include "platform/src/lock_files.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace brel {

int OpenLockFile(const std::filesystem::path& file, int flags, mode_t mode) {
  return ::open(file.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
}

std::string UserName(uid_t uid) {
  if (const passwd* pw = ::getpwuid(uid); pw && pw->pw_name) return pw->pw_name;
  return "uid " + std::to_string(uid);
}

std::string ReadHead(int fd, std::size_t limit, bool* more) {
  // One byte beyond the limit tells whether there is more.
  std::string bytes(limit + 1, '\0');
  std::size_t have = 0;
  while (have < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + have, bytes.size() - have, static_cast<off_t>(have));
    if (n < 0 && errno == EINTR) continue;
    // End of file (zero) or an error other than an interruption ends the read with what has
    // arrived so far.
    if (n <= 0) break;
    have += static_cast<std::size_t>(n);
  }
  if (more) *more = have > limit;
  bytes.resize(std::min(have, limit));
  return bytes;
}

}  // namespace brel
