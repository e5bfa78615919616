// Files and places shared by all programs of the suite.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

namespace brel {

// An existing file `name` in `dir`, found without regard to ASCII case; an exact
// match wins over others. Empty when there is none.
std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& dir, const std::string& name);

// `path` itself when it exists, else an existing file of the same name in any
// case in its directory, else `path` unchanged (for writing).
std::filesystem::path ResolveNoCase(const std::filesystem::path& path);

// The whole content of a small file (settings, support files, at most
// kMaxSmallFileBytes); empty when it cannot be read or is no regular file of
// that size (ReadRegularFile).
inline constexpr std::uintmax_t kMaxSmallFileBytes = std::uintmax_t{64} << 20;
std::optional<std::string> ReadFileBytes(const std::filesystem::path& file);

// How a name that holds a symbolic link is taken.
enum class Links {
  // The user's own documents (the project pair, the viewer's document, the
  // settings): read and written through the link; a write replaces the link's
  // final target and the link stays.
  kFollow,
  // The files the programs make beside a project (solver input, data set,
  // result table, summary, marker, contour text, printed PDF, ...), where
  // anyone who may write into the folder may have put something under the
  // name: a read refuses a link, and a write puts its new file under the name
  // itself, so that a link or a named pipe there is replaced, never written
  // through.
  kNever,
};

// Why a file that a reader takes whole was not read.
enum class ReadRefusal { kNone, kCannotOpen, kNotRegularFile, kTooLarge, kReadError, kLink };

// The whole content of a regular file of at most `maxBytes` bytes (at least a
// megabyte). A FIFO or a device (also behind a symbolic link) is refused without
// blocking: the file is opened without waiting for a writer, and what it is is
// taken from the open descriptor itself; a folder counts as a file that cannot
// be opened; with Links::kNever a symbolic link is refused too. Empty, with
// `refusal` set, when it is not read.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                           ReadRefusal* refusal = nullptr, Links links = Links::kFollow);

// FNV-1a, 64 bits, of `bytes`, going on from `hash` (a file's bytes can be
// given in pieces).
inline constexpr std::uint64_t kFnvSeed = 14695981039346656037ull;
inline std::uint64_t Fnv1a64(std::string_view bytes, std::uint64_t hash = kFnvSeed) {
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// What a file's bytes are: their count and their digest (Fnv1a64).
struct FileDigest {
  std::uintmax_t size = 0;
  std::uint64_t digest = kFnvSeed;
  bool operator==(const FileDigest&) const = default;
};
// The digest of a regular file (followed through links unless `links` says
// never, never waiting on a FIFO); empty when it is none or cannot be read.
std::optional<FileDigest> DigestOf(const std::filesystem::path& file, Links links = Links::kFollow);

// Opens `in` (binary) on a regular file of at most `maxBytes` bytes, for the
// readers that go through a file line by line; refuses as ReadRegularFile does,
// without blocking on a FIFO. False, with `refusal` set, when `in` is not open.
bool OpenRegularStream(const std::filesystem::path& file, std::uintmax_t maxBytes, std::ifstream& in,
                       ReadRefusal* refusal = nullptr, Links links = Links::kFollow);

// The user's message for a refusal of ReadRegularFile: "<file> を開けませんでした。"
// and, for a file that is no regular file, a link or too large, why.
std::string ReadRefusalText(const std::filesystem::path& file, ReadRefusal refusal, std::uintmax_t maxBytes);

// A file written in full under a temporary name beside its target, then put in
// place by Commit (a rename). Several staged files can be written first and
// committed together, so a failed write replaces none of them. An uncommitted
// staged file is removed when it goes out of scope. A symbolic link under the
// target's name is replaced by the new file (Links::kNever, a file the programs
// make beside a project), or written through for the user's own documents
// (Links::kFollow: its final target is replaced and the link stays).
// The temporary file is locked while it is being written, so that another
// program's RemoveStagedLeftovers leaves it alone.
class StagedFile {
 public:
  // The temporary file, created and locked; empty (and `error` set) on failure.
  static std::optional<StagedFile> Create(const std::filesystem::path& target, std::string* error = nullptr,
                                          Links links = Links::kNever);
  // Create, Append(bytes), Finish.
  static std::optional<StagedFile> Write(const std::filesystem::path& target, const std::string& bytes,
                                         std::string* error = nullptr, Links links = Links::kNever);
  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&&) = delete;
  StagedFile(const StagedFile&) = delete;
  ~StagedFile();
  // Writes the bytes after those appended before; false once any write failed.
  bool Append(std::string_view bytes);
  // Syncs every appended byte to the disk; false (and `error` set) when a write
  // or the sync failed. A full disk is said to be full.
  bool Finish(std::string* error = nullptr);
  // Refused (false, `error` naming the folder) when the folder is no longer
  // the one the file was begun in (moved away, or replaced under its name).
  // Renames the temporary file over the target, keeping the permission bits
  // (rwx) of a regular file of the user's own that it replaces; in place of
  // anything else the new file has the user's default mode (the umask's). Refused (false, `error` naming the target and
  // why) where a folder stands under the name, or where the folder lets only
  // a file's owner replace it and the file is another user's.
  bool Commit(std::string* error = nullptr);
  // The file being written, under its temporary name (for a path another
  // writer opens by itself: "/proc/self/fd/<n>" names this very file).
  int Descriptor() const { return fd_; }
  const std::filesystem::path& Target() const { return target_; }

 private:
  StagedFile(std::filesystem::path target, std::filesystem::path temp, int fd);
  std::filesystem::path target_, temp_;
  int fd_;
  int failure_ = 0;  // the errno of the first failed write
  std::pair<std::uint64_t, std::uint64_t> folder_{0, 0};  // the folder it was begun in (device, inode)
};

// The file a write of `target` replaces: a symbolic link's final target (which
// need not exist yet), else `target` itself.
std::filesystem::path WriteTarget(const std::filesystem::path& target);

// True when `file` exists and nobody may write it (no write permission bits, or
// this user may not write it).
bool IsReadOnlyFile(const std::filesystem::path& file);

// Why a set-aside was refused.
struct SetAsideRefusal {
  std::filesystem::path file;      // the file that could not be set aside
  std::filesystem::path obstacle;  // what stands where it would go; empty: the folder refused
  bool running = false;            // a run still going (here or in another program) holds the set
  // The file's own name holds a folder or another thing that is no file
  // (a socket, a device): never hidden, whoever's it is.
  bool noFile = false;
};

// The user's message for a refused set-aside: "計算結果ファイル(<name>)を退避
// できません。" and, on a line of its own, what is in the way.
std::string SetAsideRefusalText(const SetAsideRefusal& refusal);

// The previous result files of a data set, set aside while a new run makes its
// own: each existing one is renamed to a hidden name beside it (".name.kept"),
// so that nothing takes it for the new run's result. Settle(true), once the run
// has ended normally, drops them; Settle(false) puts the files back as they were
// before the run (over what the run left, and without what it made where there
// was none: only a file the run noted as it made it, NoteMadeFile, goes; one put
// there since stays). Unsettled ones are put back when the object goes.
//
// A record beside them (".name.aside", named after the first file) says what was
// set aside: the folder (by its inode, which a move or rename keeps), and for
// each file its size and modification time, or that there was none; and, once
// the run has ended normally, that it is settled (then it is renamed
// ".name.settled"). It stays locked (flock) while the object holds it, so that
// RestoreAbandonedFiles can tell the files of a live run from those a killed
// program left behind, and act only on a record of this user's whose kept files
// are the very ones it names: a record's word alone moves or removes nothing.
class SetAsideFiles {
 public:
  // What a killed run of these files left aside comes back first
  // (RestoreAbandonedFiles). Empty, with `refusal` set, when the files cannot
  // be set aside (a run still going holds them, a file this program did not
  // set aside stands where one would go: neither is ever overwritten; or a
  // folder, a socket or a device stands under a file's name: the user's own
  // folder is never hidden); nothing has moved then. A symbolic link or a
  // named pipe under a file's name is set aside as a file is (the run puts its
  // own file there).
  static std::optional<SetAsideFiles> Take(const std::vector<std::filesystem::path>& files,
                                           SetAsideRefusal* refusal = nullptr);
  SetAsideFiles(SetAsideFiles&& other) noexcept;
  SetAsideFiles& operator=(SetAsideFiles&&) = delete;
  SetAsideFiles(const SetAsideFiles&) = delete;
  ~SetAsideFiles();
  // A normal end is settled once the record says so: a program killed while
  // the previous files go keeps the run's files.
  void Settle(bool runEndedNormally);

 private:
  struct Entry {
    std::filesystem::path file;  // as it is spelt on the disk
    bool kept = false;           // false: there was no file before the run
  };
  SetAsideFiles() = default;
  std::filesystem::path first_;  // the first file as named: the record is named after it
  int lock_ = -1;                // the record's descriptor, holding its flock
  std::vector<Entry> entries_;
};

// What RestoreAbandonedFiles found.
struct AbandonedFiles {
  bool idle = true;  // false: a run still going holds the files; nothing was touched
  // Hidden files under set-aside names that this program did not set aside
  // there (planted, another user's, copied in with a folder, from another
  // project, changed since, renamed, or no regular file): left where they are.
  std::vector<std::filesystem::path> foreign;
  // Files under the names of files that were not there before the killed run,
  // which that run did not make (put there since, by the user or another
  // program): kept where they are.
  std::vector<std::filesystem::path> notMade;
  // Of those, the previous results a killed run set aside in a folder that was
  // then copied or moved to another file system (this user's record, naming
  // these files, of the size it says), each with the name it had; and their
  // record. Left as well: the folder is no longer the one the record names.
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> previous;
  std::filesystem::path previousRecord;
};

// The user's message for what a recovery left (RestoreAbandonedFiles): the
// previous results of a copied or moved folder and how to get them back, then
// the other hidden files (ForeignSetAsideText); empty when there are none.
std::string AbandonedFilesText(const AbandonedFiles& found);

// Puts back the files of `files` that a set-aside of this program left hidden
// when the program that ran was killed, each over what is under its name now,
// and removes what that run made where there was none: only a file whose
// identity (device, inode, size, modification time) the run noted in the
// record as it made it (NoteMadeFile). Temporary files of writes killed
// half-way go too (RemoveStagedLeftovers).
AbandonedFiles RestoreAbandonedFiles(const std::vector<std::filesystem::path>& files);

// A run whose previous files `files` are set aside (SetAsideFiles::Take, in
// this process or another one of this user's) notes in the record the file it
// is about to put in place under the name of one of them, before the commit:
// a recovery after a kill then removes that very file and nothing else under
// the name. Nothing is noted where no set-aside of `files` of this user's is
// going (a file made then is kept by a recovery, and named).
void NoteMadeFile(const std::vector<std::filesystem::path>& files, const StagedFile& made);

// The user's message naming hidden files that RestoreAbandonedFiles left.
std::string ForeignSetAsideText(const std::vector<std::filesystem::path>& foreign);
// The user's message naming files that RestoreAbandonedFiles kept because the
// killed run did not make them.
std::string NotMadeFilesText(const std::vector<std::filesystem::path>& kept);

// Copies the regular file `source` to `target` as a staged write with
// Links::kNever; a source that is a symbolic link, a named pipe or a device is
// refused. False, with `error` saying why, when the target was not replaced.
bool CopyRegularFile(const std::filesystem::path& source, const std::filesystem::path& target,
                     std::string* error = nullptr);

// Creates a new empty file "." + name + "." + six letters or digits beside
// `target`, with the permissions of any new file under the umask, and locks it
// (flock) for as long as the descriptor stays open; returns the descriptor
// (open for reading and writing) and sets `temp`, or -1.
int CreateTempBeside(const std::filesystem::path& target, std::filesystem::path& temp);

// Removes the temporary files that staged writes of `target` (with
// Links::kFollow, through a link: of its target) left behind when a program
// was killed before it could commit or remove them. Returns false when one is
// still locked: another save of the same file is being written right now (its
// file is left alone).
bool RemoveStagedLeftovers(const std::filesystem::path& target, Links links = Links::kNever);

// Writes a file through a temporary file beside it, renamed over the target only
// when `fill` returned true and every byte reached the disk. On failure the old
// file is untouched and `error` (when given) says why. Links as StagedFile.
bool WriteFileAtomically(const std::filesystem::path& target, const std::function<bool(std::ostream&)>& fill,
                         std::string* error = nullptr, Links links = Links::kNever);

// The per-user work directory shared by every program (CALC.DAT, PARAINI.DAT,
// plot and hand-over files, ...): $BREL_HOME, else ~/.local/share/brel, else
// (no home) brel-<uid> in the temporary folder. Created (0700) when missing. One
// that is not this user's own directory (or, in the temporary folder, one that
// others may write into) is never used: a fresh private folder is made instead
// and a line on stderr says so. Decided once per process for the directory the
// environment names: every call returns the same folder.
std::filesystem::path StartupDirectory();

// The directory of the running executable.
std::filesystem::path ExecutableDirectory();

// A read-only support file: the work directory's copy first, then the copies
// installed beside the executables. Empty when neither exists.
std::optional<std::filesystem::path> FindSupportFile(const std::string& name);

// At a program's start: the support files shipped with the suite (SYSVER.DAT,
// the help documents) that the work directory lacks are copied into it from the
// installed copies.
// A copy already there, even one the user changed, is kept.
void SeedStartupDirectory();

// Base name of a file: its directory joined with its stem (a dot in a folder
// name is not an extension).
std::filesystem::path BaseName(const std::filesystem::path& file);

}  // namespace brel
