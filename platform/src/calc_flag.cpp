#include "platform/calc_flag.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// The program of process `pid` (its command name), or empty.
std::string ProgramOf(long long pid) { return FirstLineOf(("/proc/" + std::to_string(pid) + "/comm").c_str()); }

// The note for a "1" whose owner lives but holds no lock: that process, and
// how to clear the flag.
std::string UnlockedOwnerNote(const std::filesystem::path& path, const CalcFlagRecords& said) {
  std::istringstream fields(said.owner);
  long long pid = 0;
  fields >> pid;
  std::string process = "プロセス " + std::to_string(pid);
  const std::string program = ProgramOf(pid);
  struct stat st {};
  const bool known = ::stat(("/proc/" + std::to_string(pid)).c_str(), &st) == 0;
  if (!program.empty() || known)
    process += "（" + (program.empty() ? std::string() : "プログラム " + program) +
               (!program.empty() && known ? "、" : "") + (known ? "使用者 " + UserName(st.st_uid) : std::string()) + "）";
  else
    process += " ";
  return path.string() + " は " + process +
         "が計算中と書いたものですが、そのプロセスは計算中のロックを持っていません。\n"
         "そのプロセスが計算をしていないことを確かめてから、そのプロセスを終了させるか、" +
         path.string() + " を削除してください（次の計算のときに作り直します）。";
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

int OpenCalcFlag(const std::filesystem::path& startupDirectory) {
  const int fd = OpenLockFile(CalcFlagPath(startupDirectory), O_RDWR | O_CREAT);
  struct stat st {};
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    close(fd);
    return -1;
  }
  return fd;
}

CalcFlagState JudgeCalcFlag(const std::filesystem::path& startupDirectory, std::string& runningName,
                            std::string* cleared, std::string* unlockedOwner) {
  const std::filesystem::path path = CalcFlagPath(startupDirectory);
  // A program that cannot write the marker could not start a run either.
  const UniqueFd file(OpenCalcFlag(startupDirectory));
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
      if (unlockedOwner) *unlockedOwner = UnlockedOwnerNote(path, records);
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
  const std::filesystem::path path = CalcFlagPath(startupDirectory);
  std::string text = path.string() + " がオープンできません";
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return text;
  if (S_ISLNK(st.st_mode))
    return text + "\nシンボリックリンクです。CALC.DAT はリンクの先には書きません。リンクを削除してください（次の計算のときに作り直します）。";
  if (!S_ISREG(st.st_mode))
    return text + "\n通常のファイルではありません（フォルダーや名前付きパイプなど）。中身を確かめて、別の名前に移すか削除してください。";
  return text;
}

}  // namespace brel
