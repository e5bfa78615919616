// Starting other programs of the suite: an argument vector, never a shell.
#pragma once

#include <filesystem>
#include <string>
#include <vector>
#include <sys/types.h>

namespace brel {

struct ProcessResult {
  bool started = false;
  pid_t pid = -1;
  int exitCode = -1;  // when waited for and it exited normally
  std::string error;  // why it could not start, or how it ended abnormally
};

// Starts argv[0] (a path; a bare name is looked up beside the running executable
// first, then on PATH) with `argv` in `workingDirectory` (empty: the current one).
// With `wait`, waits for it to end and reports its exit code; without, it is
// collected in the background when it ends.
ProcessResult StartProgram(const std::vector<std::string>& argv, const std::filesystem::path& workingDirectory,
                           bool wait);

}  // namespace brel
