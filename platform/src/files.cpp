#include "platform/files.h"

#include "platform/numbers.h"
#include "platform/src/lock_files.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <system_error>
#include <utility>
#include <unistd.h>

namespace fs = std::filesystem;

namespace brel {
namespace {

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::optional<fs::path> FindFileNoCase(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  fs::path exact = dir / name;
  if (fs::exists(exact, ec)) return exact;
  std::optional<fs::path> found;
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string candidate = it->path().filename().string();
    if (EqualNoCase(candidate, name) && (!found || candidate < found->filename().string()))
      found = dir / candidate;
  }
  return found;
}

fs::path ResolveNoCase(const fs::path& path) {
  if (auto found = FindFileNoCase(path.parent_path(), path.filename().string())) return *found;
  return path;
}

namespace {

// The folder of a staged write of `target`, and the start of its temporary
// names there (six letters or digits follow).
fs::path TempFolder(const fs::path& target) {
  return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

std::string TempPrefix(const fs::path& target) { return "." + target.filename().string() + "."; }

}  // namespace

int CreateTempBeside(const fs::path& target, fs::path& temp) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mutex lock;
  static std::mt19937_64 random{std::random_device{}()};
  const fs::path dir = TempFolder(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TempPrefix(target);
    {
      const std::lock_guard<std::mutex> guard(lock);
      for (int k = 0; k < 6; ++k) name += kLetters[random() % (sizeof kLetters - 1)];
    }
    // 0666 less the umask, as any new file: mkstemp would make it private.
    const int fd = open((dir / name).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno != EEXIST) return -1;
      continue;
    }
    // Locked, and still under its name: between the open and the lock another
    // program's clean-up may have taken it for a leftover and removed it.
    struct stat opened {}, named {};
    if (flock(fd, LOCK_EX) == 0 && fstat(fd, &opened) == 0 && stat((dir / name).c_str(), &named) == 0 &&
        opened.st_ino == named.st_ino && opened.st_dev == named.st_dev) {
      temp = dir / name;
      return fd;
    }
    close(fd);
  }
  return -1;
}

namespace {

// Why a write failed, where the user can act on it: the disk is full.
std::string CauseText(int error) {
  if (error == ENOSPC) return "（ディスクがいっぱいです）";
  if (error == EDQUOT) return "（ディスクの使用量が上限に達しています）";
  if (error == EACCES || error == EPERM) return "（このフォルダーに書き込む権限がありません）";
  if (error == EROFS) return "（読み取り専用のファイルシステムです）";
  if (error == ENOENT || error == ENOTDIR) return "（フォルダーがありません）";
  return {};
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadFileBytes(const fs::path& file) { return ReadRegularFile(file, kMaxSmallFileBytes); }

namespace {

// The file opened for reading when it is a regular file of at most `maxBytes`
// bytes, its size in `size`, reads waiting for their bytes; else no descriptor
// and `refusal` says why. O_NONBLOCK: opening a FIFO would otherwise wait for a
// writer for ever.
UniqueFd OpenRegular(const fs::path& file, std::uintmax_t maxBytes, std::uintmax_t& size, ReadRefusal& refusal,
                     Links links) {
  const int noFollow = links == Links::kNever ? O_NOFOLLOW : 0;
  int fd = -1;
  do fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | noFollow);
  while (fd < 0 && errno == EINTR);
  UniqueFd owner(fd);
  struct stat st {};
  refusal = fd < 0 && noFollow && errno == ELOOP ? ReadRefusal::kLink : ReadRefusal::kCannotOpen;
  // A folder cannot be opened as a file, as the stream readers always found.
  if (fd < 0 || ::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) return UniqueFd();
  refusal = ReadRefusal::kNotRegularFile;
  if (!S_ISREG(st.st_mode)) return UniqueFd();
  size = static_cast<std::uintmax_t>(st.st_size);
  refusal = ReadRefusal::kTooLarge;
  if (size > maxBytes) return UniqueFd();
  refusal = ReadRefusal::kReadError;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return UniqueFd();
  refusal = ReadRefusal::kNone;
  return owner;
}

}  // namespace

bool OpenRegularStream(const fs::path& file, std::uintmax_t maxBytes, std::ifstream& in, ReadRefusal* refusal,
                       Links links) {
  std::uintmax_t size = 0;
  ReadRefusal why = ReadRefusal::kNone;
  const UniqueFd fd = OpenRegular(file, maxBytes, size, why, links);
  if (fd.get() >= 0) {
    // The very file just checked, not whatever the name leads to by now.
    in.open("/proc/self/fd/" + std::to_string(fd.get()), std::ios::binary);
    if (!in.is_open()) why = ReadRefusal::kCannotOpen;
  }
  if (refusal) *refusal = why;
  return in.is_open();
}

std::optional<std::string> ReadRegularFile(const fs::path& file, std::uintmax_t maxBytes, ReadRefusal* refusal,
                                           Links links) {
  auto refuse = [&](ReadRefusal why) -> std::optional<std::string> {
    if (refusal) *refusal = why;
    return std::nullopt;
  };
  std::uintmax_t size = 0;
  ReadRefusal why = ReadRefusal::kNone;
  const UniqueFd owner = OpenRegular(file, maxBytes, size, why, links);
  if (refusal) *refusal = why;
  const int fd = owner.get();
  if (fd < 0) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::size_t have = 0;
  // One byte beyond the cap tells a file that grew past it since the fstat.
  for (;;) {
    if (have == bytes.size()) {
      if (bytes.size() > maxBytes) return refuse(ReadRefusal::kTooLarge);
      bytes.resize(std::min<std::uintmax_t>(maxBytes + 1, std::max<std::size_t>(2 * bytes.size(), 4096)));
    }
    const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return refuse(ReadRefusal::kReadError);
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  if (have > maxBytes) return refuse(ReadRefusal::kTooLarge);
  bytes.resize(have);
  return bytes;
}

std::optional<FileDigest> DigestOf(const fs::path& file, Links links) {
  std::uintmax_t size = 0;
  ReadRefusal why = ReadRefusal::kNone;
  const UniqueFd owner = OpenRegular(file, std::numeric_limits<std::uintmax_t>::max(), size, why, links);
  const int fd = owner.get();
  if (fd < 0) return std::nullopt;
  FileDigest digest;
  std::string chunk(1 << 16, '\0');
  for (;;) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    digest.size += static_cast<std::uintmax_t>(n);
    digest.digest = Fnv1a64(std::string_view(chunk.data(), static_cast<std::size_t>(n)), digest.digest);
  }
  return digest;
}

std::string ReadRefusalText(const fs::path& file, ReadRefusal refusal, std::uintmax_t maxBytes) {
  std::string text = file.string() + " を開けませんでした。";
  if (refusal == ReadRefusal::kNotRegularFile) text += "\n通常のファイルではありません（デバイスや名前付きパイプなど）。";
  if (refusal == ReadRefusal::kLink) text += "\nシンボリックリンクです。計算のファイルはリンクの先を読みません。";
  if (refusal == ReadRefusal::kTooLarge)
    text += "\nファイルが大きすぎます（上限 " + std::to_string(maxBytes / (1024 * 1024)) + " MB）。";
  return text;
}

fs::path WriteTarget(const fs::path& target) {
  std::error_code ec;
  if (!fs::is_symlink(target, ec)) return target;
  const fs::path resolved = fs::weakly_canonical(target, ec);
  return ec ? target : resolved;
}

bool IsReadOnlyFile(const fs::path& file) {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(file.c_str(), W_OK) != 0;
}

StagedFile::StagedFile(fs::path target, fs::path temp, int fd)
    : target_(std::move(target)), temp_(std::move(temp)), fd_(fd) {
  struct stat st {};
  if (::stat(TempFolder(target_).c_str(), &st) == 0) folder_ = {st.st_dev, st.st_ino};
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : target_(std::move(other.target_)),
      temp_(std::move(other.temp_)),
      fd_(other.fd_),
      failure_(other.failure_),
      folder_(other.folder_) {
  other.temp_.clear();
  other.fd_ = -1;
}

StagedFile::~StagedFile() {
  std::error_code ec;
  if (!temp_.empty()) fs::remove(temp_, ec);
  if (fd_ >= 0) close(fd_);
}

bool RemoveStagedLeftovers(const fs::path& named, Links links) {
  const fs::path target = links == Links::kFollow ? WriteTarget(named) : named;
  const fs::path dir = TempFolder(target);
  const std::string prefix = TempPrefix(target);
  bool idle = true;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The names CreateTempBeside makes: the prefix and six letters or digits.
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix) || !it->is_regular_file(ec)) continue;
    // A leftover nobody holds goes; a locked one is a save being written now.
    const int fd = open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    } else if (errno == EWOULDBLOCK) {
      idle = false;
    }
    close(fd);
  }
  return idle;
}

std::optional<StagedFile> StagedFile::Create(const fs::path& named, std::string* error, Links links) {
  const fs::path target = links == Links::kFollow ? WriteTarget(named) : named;
  fs::path temp;
  const int fd = CreateTempBeside(target, temp);
  if (fd < 0) {
    if (error) *error = target.string() + " の隣に一時ファイルを作れません" + CauseText(errno);
    return std::nullopt;
  }
  return StagedFile(target, temp, fd);
}

std::optional<StagedFile> StagedFile::Write(const fs::path& target, const std::string& bytes, std::string* error,
                                            Links links) {
  std::optional<StagedFile> staged = Create(target, error, links);
  if (!staged) return std::nullopt;
  staged->Append(bytes);
  if (!staged->Finish(error)) return std::nullopt;
  return staged;
}

bool StagedFile::Append(std::string_view bytes) {
  if (failure_ == 0 && !WriteAll(fd_, bytes)) failure_ = errno ? errno : EIO;
  return failure_ == 0;
}

bool StagedFile::Finish(std::string* error) {
  if (failure_ == 0 && fsync(fd_) != 0) failure_ = errno ? errno : EIO;
  if (failure_ != 0) {
    if (error) *error = target_.string() + " に書き込めません" + CauseText(failure_);
    return false;
  }
  return true;
}

bool StagedFile::Commit(std::string* error) {
  // What stands under the name itself: with Links::kFollow the name is the
  // link's final target already.
  struct stat st {};
  // The folder is the one the file was begun in, not one put under its name since.
  const fs::path folder = TempFolder(target_);
  if (::stat(folder.c_str(), &st) != 0 || std::pair<std::uint64_t, std::uint64_t>(st.st_dev, st.st_ino) != folder_) {
    if (error) *error = folder.string() + " は、" + target_.filename().string() +
                        " を書き始めたときのフォルダーではなくなっています（移動されたか、別のフォルダーやリンクに置き換えられています）。そこには置きません";
    return false;
  }
  const bool there = ::lstat(target_.c_str(), &st) == 0;
  if (there && S_ISDIR(st.st_mode)) {
    if (error) *error = target_.string() + " はフォルダーのため置き換えられません";
    return false;
  }
  // A replaced regular file of the user's own keeps its permission bits (not
  // its set-id or sticky bits); a new one (also in place of a link, a named
  // pipe or another user's file) has those of the umask.
  if (there && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) ::fchmod(fd_, st.st_mode & 0777);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    const int why = errno;
    if (error) {
      *error = target_.string() + " を置き換えられません";
      // A folder such as /tmp lets only a file's owner replace it.
      if ((why == EPERM || why == EACCES) && there && st.st_uid != ::geteuid())
        *error += "（使用者 " + UserName(st.st_uid) + " のファイルで、このフォルダーではその使用者しか置き換えられません）";
    }
    return false;
  }
  temp_.clear();
  // The lock goes with the descriptor, once the file is in place.
  close(fd_);
  fd_ = -1;
  return true;
}

namespace {

// The hidden name a set-aside gives `file` (as it is spelt on the disk).
fs::path KeptName(const fs::path& file) { return TempFolder(file) / (TempPrefix(file) + "kept"); }

// The record of a set-aside whose first file is `first`: while its run goes,
// and once the run has ended normally and the previous files may go.
fs::path RecordName(const fs::path& first) { return TempFolder(first) / (TempPrefix(first) + "aside"); }
fs::path SettledName(const fs::path& first) { return TempFolder(first) / (TempPrefix(first) + "settled"); }

// A folder as a record names it: by its inode, which stays when the folder is
// moved, renamed or reached by another path, and is not a copy's. 0: none.
unsigned long long FolderIdentity(const fs::path& dir) {
  struct stat st {};
  return stat(dir.c_str(), &st) == 0 ? static_cast<unsigned long long>(st.st_ino) : 0;
}

// What a set-aside record says: whether the run ended normally (settled), the
// folder, then each file by name with the size and modification time it had
// when it was set aside, or that there was none; and, added by the run as it
// puts each of its files in place (NoteMadeFile), that file by name with its
// device, inode, size and modification time.
struct AsideRecord {
  struct Item {
    std::string name;
    bool kept = false;
    long long size = 0, seconds = 0, nanoseconds = 0;
  };
  struct Made {
    std::string name;
    // The device and the inode as their bits in a signed number.
    long long device = 0, inode = 0, size = 0, seconds = 0, nanoseconds = 0;
  };
  bool settled = false;
  unsigned long long folder = 0;
  std::vector<Item> items;
  std::vector<Made> made;
};

constexpr std::string_view kRecordHeader = "brel set-aside 3\n";
// The records of the version before, which noted no made files: read, but the
// files such a run may have made are not known, so none of them is removed.
constexpr std::string_view kRecordHeaderBefore = "brel set-aside 2\n";
// The settle turns this one byte of the record from '0' to '1'.
constexpr std::string_view kSettledLine = "settled ";
constexpr std::size_t kSettledAt = kRecordHeader.size() + kSettledLine.size();
constexpr std::size_t kMaxRecordBytes = 64 * 1024;

// A text goes in with its length first: a file name may hold any byte but '/'.
void PutText(std::string& out, const std::string& text) { out += std::to_string(text.size()) + "\n" + text + "\n"; }

std::string Encode(const AsideRecord& record) {
  std::string out(kRecordHeader);
  out += std::string(kSettledLine) + (record.settled ? "1\n" : "0\n");
  out += "folder " + std::to_string(record.folder) + "\n";
  for (const AsideRecord::Item& item : record.items) {
    out += item.kept ? "kept " + std::to_string(item.size) + " " + std::to_string(item.seconds) + " " +
                           std::to_string(item.nanoseconds) + "\n"
                     : std::string("none\n");
    PutText(out, item.name);
  }
  return out;
}

// Reads a record back; anything but a whole record written by Encode is none.
class RecordReader {
 public:
  explicit RecordReader(std::string_view bytes) : rest_(bytes) {}
  bool AtEnd() const { return rest_.empty(); }
  bool Line(std::string_view& line) {
    const std::size_t end = rest_.find('\n');
    if (end == std::string_view::npos) return false;
    line = rest_.substr(0, end);
    rest_.remove_prefix(end + 1);
    return true;
  }
  bool Text(std::string& text) {
    std::string_view length;
    long long n = 0;
    if (!Line(length) || !ParseInt(length, n) || n < 0 || static_cast<unsigned long long>(n) >= rest_.size() ||
        rest_[static_cast<std::size_t>(n)] != '\n')
      return false;
    text.assign(rest_.substr(0, static_cast<std::size_t>(n)));
    rest_.remove_prefix(static_cast<std::size_t>(n) + 1);
    return true;
  }

 private:
  std::string_view rest_;
};

// The values of a line "<word> <n> <n> ...".
bool ParseNumbersAfter(std::string_view line, std::string_view word, std::initializer_list<long long*> values) {
  if (!line.starts_with(word) || line.size() == word.size() || line[word.size()] != ' ') return false;
  std::string_view rest = line.substr(word.size() + 1);
  for (long long* value : values) {
    const std::size_t blank = rest.find(' ');
    if (!ParseInt(rest.substr(0, blank), *value)) return false;
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
  }
  return rest.empty();
}

std::optional<AsideRecord> Decode(std::string_view bytes) {
  // Both headers have the same length: the settled byte stays where it is.
  static_assert(kRecordHeader.size() == kRecordHeaderBefore.size());
  if (!bytes.starts_with(kRecordHeader) && !bytes.starts_with(kRecordHeaderBefore)) return std::nullopt;
  const bool notesMade = bytes.starts_with(kRecordHeader);
  RecordReader in(bytes.substr(kRecordHeader.size()));
  AsideRecord record;
  std::string_view settled, folder;
  long long folderInode = 0;
  if (!in.Line(settled) || !in.Line(folder) || !folder.starts_with("folder ") ||
      !ParseInt(folder.substr(7), folderInode) || folderInode < 0)
    return std::nullopt;
  if (settled == std::string(kSettledLine) + "1") record.settled = true;
  else if (settled != std::string(kSettledLine) + "0") return std::nullopt;
  record.folder = static_cast<unsigned long long>(folderInode);
  while (!in.AtEnd()) {
    std::string_view kind;
    if (!in.Line(kind)) return std::nullopt;
    if (notesMade && kind.starts_with("made ")) {
      AsideRecord::Made made;
      if (!ParseNumbersAfter(kind, "made", {&made.device, &made.inode, &made.size, &made.seconds, &made.nanoseconds}) ||
          !in.Text(made.name))
        return std::nullopt;
      record.made.push_back(std::move(made));
      continue;
    }
    AsideRecord::Item item;
    if (kind.starts_with("kept ")) {
      item.kept = true;
      if (!ParseNumbersAfter(kind, "kept", {&item.size, &item.seconds, &item.nanoseconds})) return std::nullopt;
    } else if (kind != "none") {
      return std::nullopt;
    }
    if (!in.Text(item.name)) return std::nullopt;
    record.items.push_back(std::move(item));
  }
  return record;
}

// The size and modification time of `file` itself (a link is not followed).
std::optional<AsideRecord::Item> Identity(const fs::path& file) {
  struct stat st {};
  if (lstat(file.c_str(), &st) != 0) return std::nullopt;
  AsideRecord::Item item{file.filename().string(), true, static_cast<long long>(st.st_size),
                         static_cast<long long>(st.st_mtim.tv_sec), static_cast<long long>(st.st_mtim.tv_nsec)};
  return item;
}

// Whether `kept` is the very file that `item` recorded as set aside.
bool SameIdentity(const fs::path& kept, const AsideRecord::Item& item) {
  const std::optional<AsideRecord::Item> now = Identity(kept);
  return now && now->size == item.size && now->seconds == item.seconds && now->nanoseconds == item.nanoseconds;
}

// What a run made, as NoteMadeFile notes it: the file `st` describes, under `name`.
AsideRecord::Made MadeOf(const struct stat& st, std::string name) {
  return {std::move(name),
          static_cast<long long>(st.st_dev),
          static_cast<long long>(st.st_ino),
          static_cast<long long>(st.st_size),
          static_cast<long long>(st.st_mtim.tv_sec),
          static_cast<long long>(st.st_mtim.tv_nsec)};
}

// Whether what stands under `file` (a link is not followed) is a file that the
// run noted as made.
bool MadeByRun(const fs::path& file, const std::vector<AsideRecord::Made>& made) {
  struct stat st {};
  if (lstat(file.c_str(), &st) != 0) return false;
  const AsideRecord::Made now = MadeOf(st, file.filename().string());
  return std::any_of(made.begin(), made.end(), [&now](const AsideRecord::Made& m) {
    return EqualNoCase(m.name, now.name) && m.device == now.device && m.inode == now.inode && m.size == now.size &&
           m.seconds == now.seconds && m.nanoseconds == now.nanoseconds;
  });
}

// Opens the regular file `file` without following a link and takes its lock
// without waiting: the descriptor, -1 when it is no regular file or cannot be
// opened, and `held` set when another descriptor (of this program or another)
// has the lock.
int LockFile(const fs::path& file, bool& held) {
  held = false;
  const int fd = OpenLockFile(file, O_RDONLY);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    held = errno == EWOULDBLOCK;
    close(fd);
    return -1;
  }
  return fd;
}

// Whether a run still going holds the record `record`.
bool Held(const fs::path& record) {
  bool held = false;
  const int fd = LockFile(record, held);
  if (fd >= 0) close(fd);
  return held;
}

// The bytes of a small open file (a record), empty beyond the size a record has.
std::string ReadRecord(int fd) {
  bool more = false;
  std::string bytes = ReadHead(fd, kMaxRecordBytes, &more);
  return more ? std::string() : bytes;
}

// Whether anything stands under the name `file` (a link is not followed).
bool Exists(const fs::path& file) {
  std::error_code ec;
  return fs::symlink_status(file, ec).type() != fs::file_type::not_found;
}

// Renames `from` to `to` unless `to` exists.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: the check and the rename are two steps.
  if (Exists(to)) return false;
  std::error_code ec;
  fs::rename(from, to, ec);
  return !ec;
}

// A kept file back under `file`'s name: what a run left there, in any case of
// the name, goes first. Nothing moves when the kept file is not there.
void PutBack(const fs::path& kept, const fs::path& file) {
  if (!Exists(kept)) return;
  std::error_code ec;
  fs::remove(ResolveNoCase(file), ec);
  fs::rename(kept, file, ec);
}

}  // namespace

std::string SetAsideRefusalText(const SetAsideRefusal& refusal) {
  const std::string text = "計算結果ファイル(" + refusal.file.filename().string() + ")を退避できません。";
  if (refusal.running) return text + "\n同じデータの計算が実行中です。";
  if (refusal.obstacle.empty()) return text + "\n" + TempFolder(refusal.file).string() + " に書き込めません。";
  if (refusal.noFile) {
    struct stat st {};
    const bool folder = lstat(refusal.file.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    return text + "\n" + refusal.file.string() + (folder ? " はフォルダーです。" : " は通常のファイルではありません（ソケットやデバイスなど）。") +
           "計算結果の名前にあるものは計算の間だけ隠れた名前に移しますが、ファイルでないものは移しません。中身を確かめて、"
           "別の名前に移すか削除してください。";
  }
  const std::string there = text + "\n退避先に、このプログラムが退避したものではない " + refusal.obstacle.string() + " があります。";
  // In a folder where only a file's owner may remove it, the user cannot.
  struct stat st {};
  if (lstat(refusal.obstacle.c_str(), &st) == 0 && st.st_uid != geteuid())
    return there + "使用者 " + UserName(st.st_uid) + " のファイルです。その使用者かフォルダーの管理者に、中身を確かめて削除するよう頼んでください。";
  return there + "中身を確かめて、不要なら削除してください。";
}

void NoteMadeFile(const std::vector<fs::path>& files, const StagedFile& made) {
  if (files.empty()) return;
  // Only a record of this user's, under the name a set-aside going now has.
  const UniqueFd record(OpenLockFile(RecordName(files.front()), O_WRONLY | O_APPEND));
  struct stat st {}, file {};
  if (record.get() < 0 || fstat(record.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
      fstat(made.Descriptor(), &file) != 0)
    return;
  const AsideRecord::Made noted = MadeOf(file, made.Target().filename().string());
  std::string line = "made " + std::to_string(noted.device) + " " + std::to_string(noted.inode) + " " +
                     std::to_string(noted.size) + " " + std::to_string(noted.seconds) + " " +
                     std::to_string(noted.nanoseconds) + "\n";
  PutText(line, noted.name);
  if (WriteAll(record.get(), line)) fdatasync(record.get());
}

namespace {
// A message followed by the files it speaks of, one a line.
std::string WithFiles(std::string text, const std::vector<fs::path>& files) {
  for (const fs::path& file : files) text += "\n" + file.string();
  return text;
}
}  // namespace

std::string NotMadeFilesText(const std::vector<fs::path>& kept) {
  return WithFiles(
      "次のファイルは、中断された計算の前にはなかったものですが、その計算が作ったものではない（後から置かれた）ため、"
      "削除せずに残しています。中身を確かめてください。",
      kept);
}

std::string ForeignSetAsideText(const std::vector<fs::path>& foreign) {
  return WithFiles(
      "次のファイルは、このプログラムが計算の間だけ退避したものではないため、元に戻さずにそのまま残しています。"
      "中身を確かめて、不要なら削除してください。",
      foreign);
}

std::string AbandonedFilesText(const AbandonedFiles& found) {
  std::vector<fs::path> others;
  for (const fs::path& file : found.foreign)
    if (file != found.previousRecord &&
        std::none_of(found.previous.begin(), found.previous.end(), [&file](const auto& p) { return p.first == file; }))
      others.push_back(file);
  std::string text;
  if (!found.previous.empty()) {
    text = "次のファイルは、強制終了された計算がその間だけ退避した前回の計算結果です。フォルダーがその後に別の場所へ"
           "コピーまたは移動されたため、自動では元に戻していません。\n前回の結果に戻すには、それぞれの名前を → の右の"
           "名前に変え（同じ名前のファイルは置き換えます）、記録ファイル " +
           found.previousRecord.string() + " を削除してください。";
    for (const auto& [kept, name] : found.previous) text += "\n" + kept.string() + " → " + name.filename().string();
  }
  if (!others.empty()) text += (text.empty() ? "" : "\n\n") + ForeignSetAsideText(others);
  if (!found.notMade.empty()) text += (text.empty() ? "" : "\n\n") + NotMadeFilesText(found.notMade);
  return text;
}

std::optional<SetAsideFiles> SetAsideFiles::Take(const std::vector<fs::path>& files, SetAsideRefusal* refusal) {
  auto refuse = [refusal](SetAsideRefusal why) -> std::optional<SetAsideFiles> {
    if (refusal) *refusal = std::move(why);
    return std::nullopt;
  };
  SetAsideFiles taken;
  if (files.empty()) return taken;
  const fs::path& first = files.front();
  const fs::path record = RecordName(first);
  if (!RestoreAbandonedFiles(files).idle) return refuse({first, record, true});

  // What the run will replace, as it stands now.
  AsideRecord said{false, FolderIdentity(TempFolder(first)), {}, {}};
  std::vector<Entry> entries;
  for (const fs::path& named : files) {
    Entry entry{ResolveNoCase(named), false};
    AsideRecord::Item item{entry.file.filename().string()};
    if (Exists(entry.file)) {
      // A folder (a user's notes under a result's name) or a socket or device
      // is nothing a run replaces; hidden, it would be lost to its owner.
      struct stat st {};
      if (lstat(entry.file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode) &&
          !S_ISFIFO(st.st_mode))
        return refuse({entry.file, entry.file, false, true});
      // A hidden file already there is not this program's: it is never overwritten.
      if (Exists(KeptName(entry.file))) return refuse({entry.file, KeptName(entry.file)});
      const std::optional<AsideRecord::Item> identity = Identity(entry.file);
      if (!identity) return refuse({entry.file, {}});
      item = *identity;
      entry.kept = true;
    }
    said.items.push_back(std::move(item));
    entries.push_back(std::move(entry));
  }

  // The record, complete and locked, takes its name before anything moves.
  fs::path temp;
  const int fd = CreateTempBeside(first, temp);
  if (fd < 0) return refuse({first, {}});
  if (!WriteAll(fd, Encode(said)) || fsync(fd) != 0 || !RenameNoReplace(temp, record)) {
    std::error_code ec;
    fs::remove(temp, ec);
    close(fd);
    if (!Exists(record)) return refuse({first, {}});
    return refuse({first, record, Held(record)});
  }
  taken.first_ = first;
  taken.lock_ = fd;
  for (Entry& entry : entries) {
    if (entry.kept && !RenameNoReplace(entry.file, KeptName(entry.file))) {
      const fs::path kept = KeptName(entry.file);
      return refuse({entry.file, Exists(kept) ? kept : fs::path()});  // `taken` puts back what it moved
    }
    taken.entries_.push_back(std::move(entry));
  }
  return taken;
}

SetAsideFiles::SetAsideFiles(SetAsideFiles&& other) noexcept
    : first_(std::move(other.first_)), lock_(std::exchange(other.lock_, -1)), entries_(std::move(other.entries_)) {
  other.entries_.clear();
}

SetAsideFiles::~SetAsideFiles() { Settle(false); }

void SetAsideFiles::Settle(bool runEndedNormally) {
  if (lock_ < 0) return;
  std::error_code ec;
  fs::path record = RecordName(first_);
  if (runEndedNormally) {
    // From here on the run's files are the data set's, even when this program
    // is killed before the previous ones have gone: the record says so, and its
    // name follows.
    if (pwrite(lock_, "1", 1, static_cast<off_t>(kSettledAt)) == 1 && fdatasync(lock_) == 0) {
      fs::rename(record, SettledName(first_), ec);
      if (!ec) record = SettledName(first_);
    }
    for (const Entry& entry : entries_)
      if (entry.kept) fs::remove(KeptName(entry.file), ec);
  } else {
    // Where there was none before, only the very file the run noted as made
    // goes; one put there since by the user or another program stays.
    const std::optional<AsideRecord> said = Decode(ReadRecord(lock_));
    const std::vector<AsideRecord::Made> made = said ? said->made : std::vector<AsideRecord::Made>();
    for (const Entry& entry : entries_) {
      if (entry.kept) {
        PutBack(KeptName(entry.file), entry.file);
      } else if (const fs::path now = ResolveNoCase(entry.file); MadeByRun(now, made)) {
        fs::remove(now, ec);
      }
    }
  }
  fs::remove(record, ec);
  close(lock_);
  lock_ = -1;
  entries_.clear();
}

AbandonedFiles RestoreAbandonedFiles(const std::vector<fs::path>& files) {
  AbandonedFiles found;
  if (files.empty()) return found;
  const fs::path& first = files.front();
  const fs::path dir = TempFolder(first);
  // A record names only these files, in this folder: anything else it says is
  // not this program's set-aside of them.
  const auto named = [&files](const AsideRecord::Item& item) {
    return std::any_of(files.begin(), files.end(),
                       [&item](const fs::path& file) { return EqualNoCase(file.filename().string(), item.name); });
  };
  // Only the very files set aside come back or go: a record's word alone moves nothing.
  const auto matches = [&dir](const AsideRecord::Item& item) {
    return !item.kept || SameIdentity(KeptName(dir / item.name), item);
  };
  for (const bool settledName : {false, true}) {
    const fs::path record = settledName ? SettledName(first) : RecordName(first);
    if (!Exists(record)) continue;
    bool held = false;
    const UniqueFd lock(LockFile(record, held));
    if (held) return AbandonedFiles{false, {}, {}, {}, {}};
    struct stat st {};
    const bool ours = lock.get() >= 0 && fstat(lock.get(), &st) == 0 && st.st_uid == geteuid();
    const std::optional<AsideRecord> said = ours ? Decode(ReadRecord(lock.get())) : std::nullopt;
    // A settle marks the record before it renames it; a record under the settled
    // name that does not say so was renamed by someone else.
    if (!said || (settledName && !said->settled) || said->folder != FolderIdentity(dir) ||
        !std::all_of(said->items.begin(), said->items.end(), named) ||
        !std::all_of(said->items.begin(), said->items.end(), matches)) {
      found.foreign.push_back(record);
      // The folder copied or moved to another file system after the kill: the
      // kept files are the previous results, which the user can put back.
      if (said && !said->settled && said->folder != FolderIdentity(dir) &&
          std::all_of(said->items.begin(), said->items.end(), named)) {
        for (const AsideRecord::Item& item : said->items) {
          const fs::path file = dir / item.name, kept = KeptName(file);
          const std::optional<AsideRecord::Item> now = item.kept ? Identity(kept) : std::nullopt;
          if (now && now->size == item.size) found.previous.emplace_back(kept, file);
        }
        if (!found.previous.empty()) found.previousRecord = record;
      }
      continue;
    }
    std::error_code ec;
    for (const AsideRecord::Item& item : said->items) {
      const fs::path file = dir / item.name, kept = KeptName(file);
      if (item.kept) {
        if (said->settled) fs::remove(kept, ec);
        else PutBack(kept, file);
      } else if (!said->settled) {
        // Only the very file the killed run made goes; one put there since stays.
        const fs::path now = ResolveNoCase(file);
        if (!Exists(now)) continue;
        if (MadeByRun(now, said->made)) fs::remove(now, ec);
        else found.notMade.push_back(now);
      }
    }
    fs::remove(record, ec);
  }
  // A hidden copy still there is none of this program's set-asides here.
  for (const fs::path& file : files)
    if (const auto kept = FindFileNoCase(dir, TempPrefix(file) + "kept")) found.foreign.push_back(*kept);
  for (const fs::path& file : files) RemoveStagedLeftovers(file);
  return found;
}

bool CopyRegularFile(const fs::path& source, const fs::path& target, std::string* error) {
  std::uintmax_t size = 0;
  ReadRefusal why = ReadRefusal::kNone;
  const UniqueFd in = OpenRegular(source, std::numeric_limits<std::uintmax_t>::max(), size, why, Links::kNever);
  if (in.get() < 0) {
    if (error) *error = ReadRefusalText(source, why, std::numeric_limits<std::uintmax_t>::max());
    return false;
  }
  std::optional<StagedFile> copy = StagedFile::Create(target, error);
  if (!copy) return false;
  std::string chunk(1 << 16, '\0');
  for (;;) {
    const ssize_t n = ::read(in.get(), chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (error) *error = source.string() + " を読めません";
      return false;
    }
    if (n == 0) break;
    copy->Append(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
  }
  return copy->Finish(error) && copy->Commit(error);
}

bool WriteFileAtomically(const fs::path& target, const std::function<bool(std::ostream&)>& fill, std::string* error,
                         Links links) {
  std::ostringstream buffer;
  if (!fill(buffer) || !buffer.good()) {
    if (error) *error = target.string() + " に書き込めません";
    return false;
  }
  auto staged = StagedFile::Write(target, buffer.str(), error, links);
  return staged && staged->Commit(error);
}

namespace {

// A directory of this user's own (a symbolic link does not count); in a shared
// folder such as /tmp nobody else may write into it either.
bool OwnDirectory(const fs::path& dir, bool inSharedFolder) {
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
  return !inSharedFolder || (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

namespace {

// The directory the environment names and whether it lies in a shared folder.
std::pair<fs::path, bool> NamedStartupDirectory() {
  if (const char* home = std::getenv("BREL_HOME"); home && *home) return {home, false};
  if (const char* user = std::getenv("HOME"); user && *user) return {fs::path(user) / ".local" / "share" / "brel", false};
  return {fs::temp_directory_path() / ("brel-" + std::to_string(geteuid())), true};
}

fs::path DecideStartupDirectory(const fs::path& dir, bool shared) {
  std::error_code ec;
  fs::create_directories(dir.parent_path(), ec);
  mkdir(dir.c_str(), 0700);  // an existing one stays as it is and is checked below
  if (OwnDirectory(dir, shared)) return dir;
  // Someone else's folder (or one others may write into) must never hold this
  // user's files: a fresh private one instead, which other programs will not share.
  std::string fresh = (fs::temp_directory_path() / "brel-XXXXXX").string();
  std::fprintf(stderr, "%s is not a directory of this user's own; using ", dir.c_str());
  if (mkdtemp(fresh.data()) == nullptr) {
    std::fprintf(stderr, "none (%s)\n", std::strerror(errno));
    return {};
  }
  std::fprintf(stderr, "%s\n", fresh.c_str());
  return fresh;
}

}  // namespace

fs::path StartupDirectory() {
  // Decided once for each directory the environment names: every later call of
  // the process gets the same one (a fresh private folder included), so that the
  // settings, CALC.DAT and SYSVER.DAT stay together. It is decided again only
  // when the one decided is no longer this user's own.
  static std::mutex lock;
  static std::map<std::pair<fs::path, bool>, fs::path> decided;
  const auto named = NamedStartupDirectory();
  const std::lock_guard<std::mutex> guard(lock);
  if (auto it = decided.find(named); it != decided.end() && !it->second.empty()) {
    const bool fresh = it->second != named.first;
    if (OwnDirectory(it->second, named.second || fresh)) return it->second;
  }
  return decided[named] = DecideStartupDirectory(named.first, named.second);
}

fs::path ExecutableDirectory() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : exe.parent_path();
}

namespace {

std::optional<fs::path> InstalledSupportFile(const std::string& name) {
  for (const fs::path& dir : {ExecutableDirectory(), ExecutableDirectory() / ".." / "share" / "brel"})
    if (auto p = FindFileNoCase(dir, name)) return p;
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> FindSupportFile(const std::string& name) {
  if (auto p = FindFileNoCase(StartupDirectory(), name)) return p;
  return InstalledSupportFile(name);
}

void SeedStartupDirectory() {
  const fs::path home = StartupDirectory();
  // The version text and the two help documents of Brel_Win.
  for (const char* name : {"SYSVER.DAT", "brel_win.pdf", "商品概説.pdf"}) {
    if (FindFileNoCase(home, name)) continue;
    const std::optional<fs::path> installed = InstalledSupportFile(name);
    if (!installed) continue;
    // Copied under a temporary name, so a program starting at the same time
    // never reads half a file.
    const std::optional<std::string> bytes = ReadFileBytes(*installed);
    if (auto staged = bytes ? StagedFile::Write(home / name, *bytes) : std::nullopt) staged->Commit();
  }
}

fs::path BaseName(const fs::path& file) { return file.parent_path() / file.stem(); }

}  // namespace brel
