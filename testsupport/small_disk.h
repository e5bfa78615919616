// A disk that runs full, for the tests of what a program does when it is out
// of room: a small file system of its own (tmpfs) mounted over a folder, in a
// child process with its own mounts, so that none of the machine's disks fills
// up and the mount goes with the child. Mounting needs the right to (root);
// where it is missing the test says why and skips.
#pragma once

#include <errno.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace brel::testing {

// The exit code of a child that could mount no file system.
inline constexpr int kNoSmallDisk = 125;

// Runs `program` in a child process in which `folder` is an empty file system
// of `bytes` bytes, and returns the child's exit code: `program`'s, or
// kNoSmallDisk with the reason in `why`. The caller makes sure no other thread
// holds a lock the child needs; the test's checks in `program` print their
// failures as usual, and `program` says by its code whether there were any.
inline int OnSmallDisk(const std::filesystem::path& folder, std::size_t bytes, const std::function<int()>& program,
                       std::string* why) {
  int pipe[2];
  if (::pipe(pipe) != 0) return *why = "no pipe to the child", kNoSmallDisk;
  const pid_t child = ::fork();
  if (child < 0) return *why = "no child process", kNoSmallDisk;
  if (child == 0) {
    ::close(pipe[0]);
    const std::string options = "size=" + std::to_string(bytes);
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("brel-small", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      const std::string reason = std::string("no small file system could be mounted: ") + std::strerror(errno);
      [[maybe_unused]] const ssize_t told = ::write(pipe[1], reason.data(), reason.size());
      ::_exit(kNoSmallDisk);
    }
    int code = 1;
    try {
      code = program();
    } catch (...) {
    }
    ::_exit(code);
  }
  ::close(pipe[1]);
  char buffer[256];
  for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) why->append(buffer, static_cast<size_t>(got));
  ::close(pipe[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 1;
  return WEXITSTATUS(status);
}

// The runs of one test on small disks. Each run's checks count for the test;
// where no file system could be mounted the run is left out, and the test
// skips at its end with the reason (Skipped).
class SmallDisks {
 public:
  // `program` runs as in OnSmallDisk, returning whether its checks held.
  void Run(const std::filesystem::path& folder, std::size_t bytes, const std::function<void()>& program) {
    std::string why;
    const int code = OnSmallDisk(folder, bytes, [&] {
      // The run's own failures: those of the test before it are the parent's.
      const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
      const int before = result.total_part_count();
      program();
      for (int k = before; k < result.total_part_count(); ++k)
        if (result.GetTestPartResult(k).failed()) return 1;
      return 0;
    }, &why);
    if (code == kNoSmallDisk)
      skipped_ = why;
    else
      EXPECT_EQ(code, 0) << "a run on a small disk: its failures are printed above";
  }
  // Why a run was left out; empty when none was.
  const std::string& Skipped() const { return skipped_; }

 private:
  std::string skipped_;
};

// Fills the file system of `folder` up with a file that grows until no block
// is left, and returns its path: removing it makes room again.
inline std::filesystem::path FillUp(const std::filesystem::path& folder) {
  const std::filesystem::path filler = folder / "filler";
  std::ofstream fill(filler, std::ios::binary);
  const std::string block(4096, 'x');
  while (fill.write(block.data(), static_cast<std::streamsize>(block.size())) && fill.flush()) {
  }
  return filler;
}

}  // namespace brel::testing
