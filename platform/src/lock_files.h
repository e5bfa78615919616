// What the platform's lock files have in common: the project lock, the records
// of set-aside result files and CALC.DAT open and read their files the same way.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace brel {

// Opens `file` itself with `flags` (O_RDONLY or O_RDWR, and O_CREAT | O_EXCL
// where it is to be made, with `mode` less the umask): a symbolic link is never
// followed, a named pipe never waited on, and programs started later do not
// inherit the descriptor. -1, with errno set, when it cannot be opened.
int OpenLockFile(const std::filesystem::path& file, int flags, mode_t mode = 0666);

// The name of the user `uid`, or "uid <n>" where the system knows none.
std::string UserName(uid_t uid);

// The first `limit` bytes of an open file, read from its start whatever the
// descriptor's offset; `more`, when given, tells whether the file holds more.
std::string ReadHead(int fd, std::size_t limit, bool* more = nullptr);

}  // namespace brel
