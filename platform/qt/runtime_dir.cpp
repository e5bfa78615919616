/*
 * When XDG_RUNTIME_DIR is unset or empty, builds TMPDIR (or /tmp) plus "/runtime-" and the user's
 * name, or the uid when there is none, creates it and exports it only if it proves private.
 */
#include "platform/qt/runtime_dir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace brel {

void ProvideRuntimeDir() {
  const char* set = std::getenv("XDG_RUNTIME_DIR");
  if (set && *set) return;
  const uid_t uid = ::geteuid();
  const passwd* user = ::getpwuid(uid);
  const char* temp = std::getenv("TMPDIR");
  std::string dir = temp && *temp ? temp : "/tmp";
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  dir += "/runtime-" + (user && user->pw_name ? std::string(user->pw_name) : std::to_string(uid));
  ::mkdir(dir.c_str(), 0700);
  struct stat st {};
  // lstat does not follow links, so a symlink at the path fails S_ISDIR; mkdir's result is ignored
  // because an existing folder is accepted once these checks pass.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid || (st.st_mode & 0777) != 0700)
    return;
  ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
}

}  // namespace brel
