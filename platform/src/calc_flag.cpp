#include "platform/calc_flag.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/src/lock_files.h"
#include "platform/text.h"
#include "platform/unique_fd.h"

namespace brel {
namespace {

// The two records are short.
constexpr std::size_t kRecordsLimit = 4096;

bool RewriteIdle(int fd) {
  static const char kIdle[] = "0\r\n";
  return pwrite(fd, kIdle, 3, 0) == 3 && ftruncate(fd, 3) == 0;
}

}  // namespace

std::filesystem::path CalcFlagPath(const std::filesystem::path& startupDirectory) {
  return ResolveNoCase(startupDirectory / "CALC.DAT");
}

CalcFlagState JudgeCalcFlag(const std::filesystem::path& startupDirectory, std::string& runningName) {
  const std::filesystem::path path = CalcFlagPath(startupDirectory);
  // A program that cannot write the marker could not start a run either.
  const UniqueFd file(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  const int fd = file.get();
  if (fd < 0) return CalcFlagState::CannotOpen;
  if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) return CalcFlagState::CannotOpen;
    std::istringstream records(ReadHead(fd, kRecordsLimit));
    std::string first, second;
    ReadLine(records, first);
    ReadLine(records, second);
    std::istringstream words(second);
    std::string word;
    words >> word;
    runningName = ToUtf8Lossy(Cp932String::FromBytes(word));
    return CalcFlagState::Running;
  }
  const std::string bytes = ReadHead(fd, kRecordsLimit);
  std::istringstream records(bytes);
  std::string first;
  ReadLine(records, first);
  // Nobody holds the lock: "1" is stale and an empty file is a new one. A run
  // that takes the lock meanwhile keeps it: the rewrite needs the lock alone.
  if ((bytes.empty() || LeadingInt(first) != 0) && flock(fd, LOCK_EX | LOCK_NB) == 0) RewriteIdle(fd);
  return CalcFlagState::Idle;
}

std::string CalcFlagOpenFailure(const std::filesystem::path& startupDirectory) {
  return CalcFlagPath(startupDirectory).string() + " がオープンできません";
}

}  // namespace brel
