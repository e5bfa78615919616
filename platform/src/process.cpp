/*
 * Starts a program with posix_spawn and, when asked, waits for it, turning its end into an exit
 * code or error text in ProcessResult. A program not waited for is reaped by a detached thread.
 */
#include "platform/process.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/files.h"

extern char** environ;

namespace brel {

ProcessResult StartProgram(const std::vector<std::string>& argv, const std::filesystem::path& workingDirectory,
                           bool wait) {
  ProcessResult result;
  if (argv.empty()) {
    result.error = "no program given";
    return result;
  }
  std::string program = argv[0];
  bool usePath = false;
  // A name without '/' is looked for beside the running executable first, and only if absent
  // searched on the PATH by posix_spawnp.
  if (program.find('/') == std::string::npos) {
    std::error_code ec;
    std::filesystem::path beside = ExecutableDirectory() / program;
    if (std::filesystem::exists(beside, ec)) program = beside.string();
    else usePath = true;
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
  pid_t pid = -1;
  int rc = usePath ? posix_spawnp(&pid, program.c_str(), &actions, nullptr, args.data(), environ)
                   : posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    result.error = "cannot start " + program + ": " + std::strerror(rc);
    return result;
  }
  result.started = true;
  result.pid = pid;
  if (!wait) {
    // Nobody waits for a program started this way; collect it when it ends so
    // it does not stay behind as a zombie while this process runs.
    std::thread([pid] {
      int ignored = 0;
      while (waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
      }
    }).detach();
    return result;
  }
  int status = 0;
  // Waiting resumes after an interrupting signal; any other failure leaves the program's end
  // unknown and is reported as an error.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      result.error = std::strerror(errno);
      return result;
    }
  }
  if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
    // posix_spawn reports a failed exec in the child as exit code 127.
    if (result.exitCode == 127) result.error = "program may not have started (exit code 127)";
  } else if (WIFSIGNALED(status)) {
    // A program killed by a signal has no exit code; the signal's name is reported instead.
    result.error = std::string("ended by signal ") + strsignal(WTERMSIG(status));
  }
  return result;
}

}  // namespace brel
