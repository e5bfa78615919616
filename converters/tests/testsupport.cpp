#include "converters/tests/testsupport.h"
#include "testsupport/test_data.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace brel::conv::testing {

namespace fs = std::filesystem;

fs::path DataDir() { return brel::testing::TestDataDir(); }

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

int EntryCount(const fs::path& dir) {
  return static_cast<int>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

ScratchDir::ScratchDir() {
  dir_ = fs::path(std::getenv("BREL_HOME")) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  previous_ = fs::current_path();
  fs::current_path(dir_);
}

ScratchDir::~ScratchDir() { fs::current_path(previous_); }

int RunWithFileSizeLimit(const char* program, const fs::path& dir, rlim_t fileSizeLimit) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{fileSizeLimit, fileSizeLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
    if (chdir(dir.c_str()) != 0) _exit(99);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(98);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace brel::conv::testing
