#include "platform/calc_flag.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/src/lock_files.h"
#include "platform/text.h"
#include "platform/unique_fd.h"

namespace brel {
namespace {

// The records are short.
constexpr std::size_t kRecordsLimit = 4096;

bool RewriteIdle(int fd) {
  static const char kIdle[] = "0\r\n";
  return pwrite(fd, kIdle, 3, 0) == 3 && ftruncate(fd, 3) == 0;
}

std::string FirstLineOf(const char* file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string BootId() { return FirstLineOf("/proc/sys/kernel/random/boot_id"); }

// The start of process `pid` in clock ticks since the boot (field 22 of its
// stat, counted after the command's closing parenthesis); empty when unknown.
std::string StartOf(long long pid) {
  const std::string stat = FirstLineOf(("/proc/" + std::to_string(pid) + "/stat").c_str());
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  for (int k = 3; k <= 22 && fields >> field; ++k)
    if (k == 22) return field;
  return {};
}

struct CalcFlagRecords {
  std::string first, name, owner;
};

CalcFlagRecords ReadRecords(int fd) {
  std::istringstream records(ReadHead(fd, kRecordsLimit));
  CalcFlagRecords read;
  std::string second;
  ReadLine(records, read.first);
  ReadLine(records, second);
  ReadLine(records, read.owner);
  std::istringstream words(second);
  std::string word;
  words >> word;
  read.name = ToUtf8Lossy(Cp932String::FromBytes(word));
  return read;
}

// Whether the owner a record names is sure to live: this boot, its process
// there, started when the record says. A record of an earlier version (none)
// names nobody.
bool OwnerLives(const std::string& owner) {
  std::istringstream fields(owner);
  long long pid = 0;
  std::string boot, start;
  if (!(fields >> pid >> boot >> start) || pid <= 0 || boot != BootId()) return false;
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return false;
  return StartOf(pid) == start;
}

// The note for the user when a killed run's "1" is cleared.
std::string ClearedNote(const CalcFlagRecords& left) {
  std::istringstream fields(left.owner);
  long long pid = 0;
  std::string process = fields >> pid ? "（プロセス番号 " + std::to_string(pid) + "）" : std::string();
  return "CALC.DAT は計算【" + left.name + "】" + process +
         "の計算中のままでしたが、その計算は強制終了などで終わっています。\n"
         "計算中の印を消しました。【" + left.name + "】の結果は計算し直してください。";
}

}  // namespace

std::string CalcFlagOwnerRecord() {
  const long long pid = ::getpid();
  return std::to_string(pid) + " " + BootId() + " " + StartOf(pid);
}

std::filesystem::path CalcFlagPath(const std::filesystem::path& startupDirectory) {
  return ResolveNoCase(startupDirectory / "CALC.DAT");
}

CalcFlagState JudgeCalcFlag(const std::filesystem::path& startupDirectory, std::string& runningName,
                            std::string* cleared) {
  const std::filesystem::path path = CalcFlagPath(startupDirectory);
  // A program that cannot write the marker could not start a run either.
  const UniqueFd file(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  const int fd = file.get();
  if (fd < 0) return CalcFlagState::CannotOpen;
  if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) return CalcFlagState::CannotOpen;
    runningName = ReadRecords(fd).name;
    return CalcFlagState::Running;
  }
  const CalcFlagRecords records = ReadRecords(fd);
  const bool empty = records.first.empty() && records.name.empty();
  if (!empty && LeadingInt(records.first) != 0) {
    if (OwnerLives(records.owner)) {
      runningName = records.name;
      return CalcFlagState::Running;
    }
    // Left by a killed run: cleared by a program that is to start one, which
    // tells the user. A run that takes the lock meanwhile keeps it: the
    // rewrite needs the lock alone.
    if (cleared && flock(fd, LOCK_EX | LOCK_NB) == 0 && RewriteIdle(fd)) *cleared = ClearedNote(records);
    return CalcFlagState::Idle;
  }
  // A new file.
  if (empty && flock(fd, LOCK_EX | LOCK_NB) == 0) RewriteIdle(fd);
  return CalcFlagState::Idle;
}

std::string CalcFlagOpenFailure(const std::filesystem::path& startupDirectory) {
  return CalcFlagPath(startupDirectory).string() + " がオープンできません";
}

}  // namespace brel
