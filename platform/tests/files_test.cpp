#include "platform/files.h"
#include "testsupport/killed_program.h"
#include "testsupport/small_disk.h"

#include <algorithm>
#include <fcntl.h>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace brel {
namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("brel-files-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Touch(const std::string& name, const std::string& content = "") {
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A program that sets `files` aside for a run, does what `run` does, and is
  // killed (SIGKILL) in the middle of it.
  void KillDuringRun(const std::vector<fs::path>& files, const std::function<void()>& run) {
    ASSERT_TRUE(brel::testing::KillWhenReady(dir_ / "ready", [&] {
      std::optional<SetAsideFiles> taken = SetAsideFiles::Take(files);
      if (!taken) return;
      run();
      brel::testing::ReadyToBeKilled(dir_ / "ready");
    }));
  }
  // A run whose previous files `files` are set aside puts `file` in place, as
  // the solver libraries and the marker's writer do.
  static void RunMakes(const std::vector<fs::path>& files, const fs::path& file, const std::string& bytes) {
    std::optional<StagedFile> made = StagedFile::Write(file, bytes);
    ASSERT_TRUE(made);
    NoteMadeFile(files, *made);
    ASSERT_TRUE(made->Commit());
  }
  fs::path dir_;
};

// A save onto a full disk said only "… に書き込めません": the user could not
// tell a full disk from a file they may not write. The write runs on a small
// file system of its own, filled up first, in a child process with its own
// mounts; where no file system may be mounted the test says so and skips.
TEST_F(FilesTest, AWriteOntoAFullDiskSaysTheDiskIsFull) {
  const fs::path small = dir_ / "small";
  fs::create_directory(small);
  brel::testing::SmallDisks disks;
  disks.Run(small, 64 * 1024, [&] {
    brel::testing::FillUp(small);
    std::string error;
    const bool written = WriteFileAtomically(small / "port.brl", [](std::ostream& out) {
      return static_cast<bool>(out << std::string(64 * 1024, 'p'));
    }, &error);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, (small / "port.brl").string() + " に書き込めません（ディスクがいっぱいです）");
    EXPECT_FALSE(fs::exists(small / "port.brl"));
  });
  if (!disks.Skipped().empty()) GTEST_SKIP() << disks.Skipped();
}

TEST_F(FilesTest, CaseInsensitiveLookupPrefersExactMatch) {
  Touch("X.CAL");
  auto found = FindFileNoCase(dir_, "x.cal");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->filename(), "X.CAL");
  Touch("x.cal");
  EXPECT_EQ(FindFileNoCase(dir_, "x.cal")->filename(), "x.cal");
  EXPECT_FALSE(FindFileNoCase(dir_, "y.cal"));
  EXPECT_EQ(ResolveNoCase(dir_ / "y.kka"), dir_ / "y.kka");
}

TEST_F(FilesTest, AtomicWriteReplacesOnSuccess) {
  Touch("p.zvk", "old");
  ASSERT_TRUE(WriteFileAtomically(dir_ / "p.zvk", [](std::ostream& o) { o << "new"; return true; }));
  EXPECT_EQ(Read("p.zvk"), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, AtomicWriteThatFailsHalfWayLeavesTheOldFile) {
  Touch("p.zvk", "old");
  std::string error;
  bool ok = WriteFileAtomically(dir_ / "p.zvk", [](std::ostream& o) {
    o << "half";
    o.setstate(std::ios::badbit);  // the stream breaks mid-way
    return true;
  }, &error);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Read("p.zvk"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  EXPECT_FALSE(WriteFileAtomically(dir_ / "p.zvk", [](std::ostream& o) { o << "x"; return false; }));
  EXPECT_EQ(Read("p.zvk"), "old");
}

TEST_F(FilesTest, AtomicWriteIntoMissingDirectoryFails) {
  EXPECT_FALSE(WriteFileAtomically(dir_ / "no" / "p.zvk", [](std::ostream&) { return true; }));
}

TEST_F(FilesTest, StartupDirectoryComesFromTheEnvironmentAndIsCreated) {
  const char* old = std::getenv("BREL_HOME");
  std::string saved = old ? old : "";
  setenv("BREL_HOME", (dir_ / "home").c_str(), 1);
  EXPECT_EQ(StartupDirectory(), dir_ / "home");
  EXPECT_TRUE(fs::is_directory(dir_ / "home"));
  if (old) setenv("BREL_HOME", saved.c_str(), 1); else unsetenv("BREL_HOME");
}

// A file the programs make beside a project was written through a link under
// its name (another user's, in a shared folder): a run overwrote the linked
// files wherever they were. Now the new file takes the name itself: a link, a
// dangling one or a named pipe there is replaced and nothing else is written; a
// folder there, or another user's file in a folder where only a file's owner
// may replace it, is refused with a message naming it. The user's own
// documents (Links::kFollow) are still written through their links, and a
// reader of a side file refuses a link.
TEST_F(FilesTest, ASideFileIsWrittenUnderItsOwnNameNeverThroughALink) {
  const fs::path outside = dir_ / "outside";
  fs::create_directory(outside);
  struct Case {
    const char* name;
    std::function<void(const fs::path& side)> plant;
    Links links;
    bool written;     // the write succeeds
    const char* why;  // in the refusal
    std::map<std::string, std::string> outsideAfter;
  };
  const std::map<std::string, std::string> untouched{{"victim", "the victim's file"}};
  const Case cases[] = {
      {"a link", [&](const fs::path& side) { fs::create_symlink(outside / "victim", side); }, Links::kNever, true, "",
       untouched},
      {"a dangling link", [&](const fs::path& side) { fs::create_symlink(outside / "none", side); }, Links::kNever,
       true, "", untouched},
      {"a named pipe", [](const fs::path& side) { ASSERT_EQ(::mkfifo(side.c_str(), 0666), 0); }, Links::kNever, true,
       "", untouched},
      {"a folder", [](const fs::path& side) { fs::create_directory(side); }, Links::kNever, false,
       " はフォルダーのため置き換えられません", untouched},
      {"the user's own document through its link",
       [&](const fs::path& side) { fs::create_symlink(outside / "victim", side); }, Links::kFollow, true, "",
       {{"victim", "new"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path side = dir_ / "port.cal";
    fs::remove_all(side);
    Touch("outside/victim", "the victim's file");
    c.plant(side);
    std::string error;
    const bool written = WriteFileAtomically(side, [](std::ostream& out) { return static_cast<bool>(out << "new"); },
                                             &error, c.links);
    EXPECT_EQ(written, c.written) << error;
    std::map<std::string, std::string> after;
    for (const auto& e : fs::directory_iterator(outside)) after[e.path().filename().string()] = Read("outside/" + e.path().filename().string());
    EXPECT_EQ(after, c.outsideAfter);
    if (c.written && c.links == Links::kNever) {
      EXPECT_EQ(fs::symlink_status(side).type(), fs::file_type::regular);
      EXPECT_EQ(Read("port.cal"), "new");
    }
    if (!c.written) {
      EXPECT_EQ(error, side.string() + c.why);
    }
    // No temporary file is left behind.
    for (const auto& e : fs::directory_iterator(dir_))
      EXPECT_FALSE(e.path().filename().string().starts_with(".port.cal.")) << e.path();
  }

  // Read: a side file's reader refuses a link, and says so.
  fs::remove_all(dir_ / "port.cal");
  fs::create_symlink(outside / "victim", dir_ / "port.cal");
  ReadRefusal refusal = ReadRefusal::kNone;
  EXPECT_FALSE(ReadRegularFile(dir_ / "port.cal", 1 << 20, &refusal, Links::kNever));
  EXPECT_EQ(refusal, ReadRefusal::kLink);
  EXPECT_NE(ReadRefusalText(dir_ / "port.cal", refusal, 1 << 20).find("シンボリックリンクです"), std::string::npos);
  EXPECT_FALSE(DigestOf(dir_ / "port.cal", Links::kNever));
  EXPECT_TRUE(ReadRegularFile(dir_ / "port.cal", 1 << 20, nullptr, Links::kFollow));

  // A sticky folder (as /tmp) where another user planted a link: a user who is
  // not its owner may not replace it, and nothing goes through it either.
  if (::geteuid() != 0) GTEST_SKIP() << "the other user's link needs root to plant";
  const fs::path sticky = dir_ / "sticky";
  fs::create_directory(sticky);
  fs::permissions(sticky, fs::perms::all | fs::perms::sticky_bit);
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  Touch("outside/victim", "the victim's file");
  fs::create_symlink(outside / "victim", sticky / "port.cal");  // root's link
  const pid_t child = ::fork();
  if (child == 0) {
    // The victim, an ordinary user.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    std::string why;
    const bool done = WriteFileAtomically(sticky / "port.cal", [](std::ostream& out) { return static_cast<bool>(out << "new"); }, &why);
    ::_exit(!done && why == (sticky / "port.cal").string() + " を置き換えられません（使用者 root のファイルで、このフォルダーではその使用者しか置き換えられません）" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Read("outside/victim"), "the victim's file");
  EXPECT_TRUE(fs::is_symlink(sticky / "port.cal"));
  for (const auto& e : fs::directory_iterator(sticky)) EXPECT_EQ(e.path().filename(), "port.cal");
}

// A folder renamed while a file was being written in it, and a link to
// another folder put under its name, had the commit land in that other
// folder. The commit is refused, naming the folder, and nothing changes there.
TEST_F(FilesTest, ACommitIntoAFolderSwappedSinceTheWriteBeganIsRefused) {
  fs::create_directories(dir_ / "project");
  fs::create_directories(dir_ / "victim");
  Touch("victim/harbour.kka", "the victim's table");
  std::optional<StagedFile> table = StagedFile::Write(dir_ / "project" / "harbour.kka", "the run's table");
  ASSERT_TRUE(table);
  fs::rename(dir_ / "project", dir_ / "moved");
  fs::create_directory_symlink(dir_ / "victim", dir_ / "project");
  std::string why;
  EXPECT_FALSE(table->Commit(&why));
  EXPECT_EQ(why, (dir_ / "project").string() +
                     " は、harbour.kka を書き始めたときのフォルダーではなくなっています（移動されたか、別のフォルダーやリンクに置き換えられています）。そこには置きません");
  table.reset();
  EXPECT_EQ(Read("victim/harbour.kka"), "the victim's table");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "victim"), fs::directory_iterator()), 1);
  // Written through the folder held open, it lands in the folder itself.
  const int held = ::open((dir_ / "moved").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  fs::rename(dir_ / "moved", dir_ / "moved-again");
  std::optional<StagedFile> again =
      StagedFile::Write(fs::path("/proc/self/fd/" + std::to_string(held)) / "harbour.kka", "the run's table");
  ASSERT_TRUE(again && again->Commit());
  ::close(held);
  EXPECT_EQ(Read("moved-again/harbour.kka"), "the run's table");
}

// A FIFO as a project file blocked the program for ever in open(), and
// /dev/zero or a huge file was read whole before anything looked at it.
TEST_F(FilesTest, OnlyRegularFilesWithinTheCapAreReadWhole) {
  const std::uintmax_t cap = std::uintmax_t{1} << 20;
  Touch("plain.txt", "abc");
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  fs::create_directory_symlink(dir_, dir_ / "folder-link");
  fs::create_symlink("/dev/zero", dir_ / "zero-link");
  fs::create_symlink(dir_ / "pipe", dir_ / "pipe-link");
  Touch("huge.bin");
  fs::resize_file(dir_ / "huge.bin", std::uintmax_t{2} << 30);  // sparse
  Touch("at-cap.bin", std::string(cap, 'x'));
  struct Case {
    const char* name;
    std::optional<std::string> bytes;
    ReadRefusal refusal;
  } cases[] = {
      {"plain.txt", "abc", ReadRefusal::kNone},
      {"at-cap.bin", std::string(cap, 'x'), ReadRefusal::kNone},
      {"pipe", std::nullopt, ReadRefusal::kNotRegularFile},
      {"pipe-link", std::nullopt, ReadRefusal::kNotRegularFile},
      {"zero-link", std::nullopt, ReadRefusal::kNotRegularFile},
      {"huge.bin", std::nullopt, ReadRefusal::kTooLarge},
      {"folder-link", std::nullopt, ReadRefusal::kCannotOpen},
      {"missing", std::nullopt, ReadRefusal::kCannotOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadRefusal refusal = ReadRefusal::kReadError;
    EXPECT_EQ(ReadRegularFile(dir_ / c.name, cap, &refusal), c.bytes);
    EXPECT_EQ(refusal, c.refusal);
  }
  EXPECT_EQ(ReadRefusalText(dir_ / "pipe", ReadRefusal::kNotRegularFile, cap),
            (dir_ / "pipe").string() + " を開けませんでした。\n通常のファイルではありません（デバイスや名前付きパイプなど）。");
  EXPECT_EQ(ReadRefusalText(dir_ / "huge.bin", ReadRefusal::kTooLarge, cap),
            (dir_ / "huge.bin").string() + " を開けませんでした。\nファイルが大きすぎます（上限 1 MB）。");
  EXPECT_EQ(ReadFileBytes(dir_ / "pipe"), std::nullopt);
}

TEST(BaseNameTest, DotInFolderIsNoExtension) {
  EXPECT_EQ(BaseName("/data/v1.2/harbour.zvk"), fs::path("/data/v1.2/harbour"));
  EXPECT_EQ(BaseName("/data/v1.2/harbour"), fs::path("/data/v1.2/harbour"));
}

// New files were always 0644 whatever the umask (and the QRD output set its
// mode through a racy umask round trip); a replaced file keeps its own mode.
// A replaced file took every mode bit along, another user's too: where another
// user's 6777 file stood in a shared folder, the user's new file came out
// -rwsrwsrwx. Only the permission bits of a file of the user's own stay.
TEST_F(FilesTest, NewFilesHonourTheUmaskAndReplacedOnesKeepOnlyTheirOwnersPermissions) {
  const mode_t previous = ::umask(027);
  const fs::perms byUmask = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  struct Case {
    const char* name;
    bool before;          // a file stands under the name
    fs::perms mode;       // its mode
    uid_t owner;          // its owner (another user's: root only)
    fs::perms expected;   // the new file's
  } cases[] = {
      {"a new file", false, fs::perms::none, ::geteuid(), byUmask},
      {"the user's own 0600", true, fs::perms::owner_read | fs::perms::owner_write, ::geteuid(),
       fs::perms::owner_read | fs::perms::owner_write},
      {"the user's own 6777", true, fs::perms::all | fs::perms::set_uid | fs::perms::set_gid, ::geteuid(),
       fs::perms::all},
      {"another user's 6777", true, fs::perms::all | fs::perms::set_uid | fs::perms::set_gid, 65534, byUmask},
      {"another user's 0600", true, fs::perms::owner_read | fs::perms::owner_write, 65534, byUmask},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.owner != ::geteuid() && ::geteuid() != 0) continue;  // another user's file needs root to plant
    const fs::path file = dir_ / "harbour.cal";
    fs::remove(file);
    if (c.before) {
      Touch("harbour.cal", "before");
      ASSERT_EQ(::chown(file.c_str(), c.owner, c.owner), 0);
      fs::permissions(file, c.mode);  // after the chown, which drops set-id bits
    }
    EXPECT_TRUE(WriteFileAtomically(file, [](std::ostream& out) { return static_cast<bool>(out << "x"); }));
    EXPECT_EQ(fs::status(file).permissions(), c.expected);
    EXPECT_EQ(Read("harbour.cal"), "x");
  }
  ::umask(previous);
}

// Without a home the work directory lay in the shared temporary folder under a
// fixed name, used whoever had made it.
TEST_F(FilesTest, AStartupDirectoryOthersCanWriteIntoIsNeverUsed) {
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  const std::string savedBrel = std::getenv("BREL_HOME") ? std::getenv("BREL_HOME") : "";
  const std::string savedTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  unsetenv("HOME");
  unsetenv("BREL_HOME");
  setenv("TMPDIR", dir_.c_str(), 1);
  const fs::path own = dir_ / ("brel-" + std::to_string(::geteuid()));
  EXPECT_EQ(StartupDirectory(), own);
  EXPECT_EQ(fs::status(own).permissions(), fs::perms::owner_all);
  fs::permissions(own, fs::perms::all);  // as if another user had made it for everyone
  const fs::path instead = StartupDirectory();
  EXPECT_NE(instead, own);
  EXPECT_EQ(instead.parent_path(), dir_);
  EXPECT_EQ(fs::status(instead).permissions(), fs::perms::owner_all);
  // One start used to make a fresh folder at every call (four of them), with the
  // settings and CALC.DAT in one and SYSVER.DAT in another: the process keeps
  // the one it decided on.
  for (int call = 0; call < 3; ++call) EXPECT_EQ(StartupDirectory(), instead);
  int folders = 0;
  for (const auto& e : fs::directory_iterator(dir_)) folders += e.path().filename().string().starts_with("brel-");
  EXPECT_EQ(folders, 2);  // the refused one and the one used instead
  setenv("HOME", savedHome.c_str(), 1);
  if (!savedBrel.empty()) setenv("BREL_HOME", savedBrel.c_str(), 1);
  if (savedTmp.empty()) unsetenv("TMPDIR");
  else setenv("TMPDIR", savedTmp.c_str(), 1);
}


// A user's folder under a result's name ("harbour.yno/notes.txt") was renamed
// to the hidden ".harbour.yno.kept" by the set-aside and stayed hidden for
// good. A folder, a socket or a device under a result's name is refused,
// named, and nothing moves; a link or a named pipe there is set aside as a
// file is (the run puts its own file in its place).
TEST_F(FilesTest, ASetAsideRefusesAFolderOrAnotherThingThatIsNoFileNamingIt) {
  const std::vector<fs::path> files{dir_ / "h.kka", dir_ / "h.elm", dir_ / "h.yno"};
  auto listing = [this] {
    std::map<std::string, fs::file_type> names;
    for (const auto& e : fs::recursive_directory_iterator(dir_))
      names[fs::relative(e.path(), dir_).string()] = e.symlink_status().type();
    return names;
  };
  const std::string refused = "計算結果ファイル(h.yno)を退避できません。\n" + (dir_ / "h.yno").string();
  const std::string advice = "計算結果の名前にあるものは計算の間だけ隠れた名前に移しますが、ファイルでないものは移しません。"
                             "中身を確かめて、別の名前に移すか削除してください。";
  struct Case {
    const char* name;
    std::function<void()> plant;  // under h.yno
    const char* said;             // nullptr: set aside
  } cases[] = {
      {"a folder with the user's notes", [&] {
         fs::create_directory(dir_ / "h.yno");
         Touch("h.yno/notes.txt", "the user's notes");
       }, " はフォルダーです。"},
      {"a socket", [&] {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strncpy(address.sun_path, (dir_ / "h.yno").c_str(), sizeof address.sun_path - 1);
         ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
       }, " は通常のファイルではありません（ソケットやデバイスなど）。"},
      {"a link", [&] { fs::create_symlink(dir_ / "elsewhere", dir_ / "h.yno"); }, nullptr},
      {"a named pipe", [&] { ASSERT_EQ(::mkfifo((dir_ / "h.yno").c_str(), 0600), 0); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    Touch("h.kka", "previous table");
    c.plant();
    const auto before = listing();
    SetAsideRefusal refusal;
    std::optional<SetAsideFiles> taken = SetAsideFiles::Take(files, &refusal);
    EXPECT_EQ(taken.has_value(), c.said == nullptr);
    if (!c.said) {
      EXPECT_EQ(fs::symlink_status(dir_ / ".h.yno.kept").type(), before.at("h.yno"));
      taken->Settle(false);  // a stop: everything back as it was
      EXPECT_EQ(listing(), before);
      continue;
    }
    EXPECT_TRUE(refusal.noFile);
    EXPECT_EQ(SetAsideRefusalText(refusal), refused + c.said + advice);
    EXPECT_EQ(listing(), before);  // nothing moved, nothing hidden
    EXPECT_EQ(Read("h.kka"), "previous table");
  }
}

// A program killed in the middle of a run left the previous results hidden
// (".name.kept"), and nothing put them back; the next set-aside renamed the
// killed run's partial files over them, and the previous results were lost.
TEST_F(FilesTest, SetAsideFilesStayLockedAreNeverOverwrittenAndComeBackOnceAbandoned) {
  Touch("r.kka", "previous table");
  std::optional<SetAsideFiles> taken = SetAsideFiles::Take({dir_ / "r.kka", dir_ / "r.elm", dir_ / "r.yno"});
  ASSERT_TRUE(taken);
  EXPECT_FALSE(fs::exists(dir_ / "r.kka"));
  EXPECT_EQ(Read(".r.kka.kept"), "previous table");
  Touch("r.kka", "new table");
  RunMakes({dir_ / "r.kka", dir_ / "r.elm", dir_ / "r.yno"}, dir_ / "r.elm", "new summary");
  Touch("r.yno", "the user's own, put there while the run went");
  // While its run goes (its holder alive) it is left alone, and a second
  // set-aside is refused rather than overwrite it.
  EXPECT_FALSE(RestoreAbandonedFiles({dir_ / "r.kka", dir_ / "r.elm"}).idle);
  EXPECT_EQ(Read(".r.kka.kept"), "previous table");
  SetAsideRefusal refusal;
  EXPECT_FALSE(SetAsideFiles::Take({dir_ / "r.kka", dir_ / "r.elm"}, &refusal));
  EXPECT_TRUE(refusal.running);
  EXPECT_EQ(SetAsideRefusalText(refusal), "計算結果ファイル(r.kka)を退避できません。\n同じデータの計算が実行中です。");
  EXPECT_EQ(Read("r.elm"), "new summary");
  EXPECT_EQ(Read("r.kka"), "new table");
  // A stop puts the previous table back and takes away what the run made; a
  // file under a name that had none before, which the run did not make, stays
  // (a live stop removed whatever stood there).
  taken->Settle(false);
  EXPECT_EQ(Read("r.kka"), "previous table");
  EXPECT_FALSE(fs::exists(dir_ / "r.elm"));
  EXPECT_EQ(Read("r.yno"), "the user's own, put there while the run went");
  fs::remove(dir_ / "r.yno");

  // What a killed program left: nobody holds it, so it comes back over the
  // killed run's files, in the case it was spelt in; what the run made where
  // there was none goes, and so does a table it was still writing. A directory
  // under a hidden name is nobody's result: it stays, and is named.
  Touch("s.KKA", "previous table");
  fs::create_directories(dir_ / ".s.elm.kept");
  const std::vector<fs::path> files{dir_ / "s.kka", dir_ / "s.elm", dir_ / "s.yno"};
  KillDuringRun(files, [&] {
    Touch("s.kka", "partial");
    RunMakes(files, dir_ / "s.elm", "partial summary");
    static std::optional<StagedFile> table = StagedFile::Create(dir_ / "s.kka");
    if (table) table->Append("half a tab");
  });
  const AbandonedFiles found = RestoreAbandonedFiles(files);
  EXPECT_TRUE(found.idle);
  EXPECT_EQ(found.foreign, std::vector<fs::path>{dir_ / ".s.elm.kept"});
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_))
    if (e.path().filename().string().find("s.") != std::string::npos) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".s.elm.kept", "s.KKA"}));
  EXPECT_EQ(Read("s.KKA"), "previous table");
}

// A hidden copy is put back only while it is the very file that was set aside:
// one written over since (its size or time differ) is named and left alone,
// and so is its record: the files it says the run made stay as well.
TEST_F(FilesTest, ASetAsideFileChangedSinceIsNotPutBack) {
  Touch("u.kka", "previous table");
  const std::vector<fs::path> files{dir_ / "u.kka", dir_ / "u.elm", dir_ / "u.yno"};
  KillDuringRun(files, [&] {
    Touch("u.kka", "partial");
    Touch("u.elm", "partial summary");
  });
  Touch(".u.kka.kept", "another table, longer than the first");
  const AbandonedFiles found = RestoreAbandonedFiles(files);
  EXPECT_EQ(found.foreign, (std::vector<fs::path>{dir_ / ".u.kka.aside", dir_ / ".u.kka.kept"}));
  EXPECT_EQ(Read("u.kka"), "partial");
  EXPECT_EQ(Read("u.elm"), "partial summary");
  EXPECT_EQ(Read(".u.kka.kept"), "another table, longer than the first");
}

// A record that is not whole, as no set-aside of this program leaves it, says
// nothing of what was set aside: it and the hidden copy are named and left as
// they are, and so is what the killed run left under the file's own name.
TEST_F(FilesTest, ARecordThatIsNotWholeIsNamedAndNothingComesBack) {
  const std::vector<fs::path> files{dir_ / "v.kka", dir_ / "v.elm", dir_ / "v.yno"};
  const fs::path record = dir_ / ".v.kka.aside", kept = dir_ / ".v.kka.kept";
  const std::string header = "brel set-aside 3\n";
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> spoil;  // the record as it is found
  };
  const Case cases[] = {
      {"empty", [](const std::string&) { return std::string(); }},
      {"an earlier header", [](const std::string& whole) { return "brel set-aside 1" + whole.substr(16); }},
      {"cut in the settle line", [&](const std::string& whole) { return whole.substr(0, header.size() + 6); }},
      {"cut in the last file's name", [](const std::string& whole) { return whole.substr(0, whole.size() - 3); }},
      {"a settle that is neither 0 nor 1",
       [&](const std::string& whole) {
         std::string spoilt = whole;
         spoilt.replace(spoilt.find("settled 0"), 9, "settled 2");
         return spoilt;
       }},
      {"a name's length beyond the end",
       [](const std::string& whole) {
         std::string spoilt = whole;
         const std::size_t name = spoilt.find("kept ");
         const std::size_t length = spoilt.find('\n', name) + 1;
         spoilt.replace(length, spoilt.find('\n', length) - length, "99999");
         return spoilt;
       }},
      {"a file neither kept nor missing",
       [](const std::string& whole) {
         std::string spoilt = whole;
         spoilt.replace(spoilt.find("kept "), 4, "lost");
         return spoilt;
       }},
      {"bytes after its end", [](const std::string& whole) { return whole + "none\n"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    Touch("v.kka", "previous table");
    KillDuringRun(files, [&] { Touch("v.kka", "partial"); });
    const std::string whole = Read(record.filename().string());
    ASSERT_TRUE(whole.starts_with(header));
    Touch(record.filename().string(), c.spoil(whole));
    const AbandonedFiles found = RestoreAbandonedFiles(files);
    EXPECT_TRUE(found.idle);
    EXPECT_EQ(found.foreign, (std::vector<fs::path>{record, kept}));
    EXPECT_EQ(Read("v.kka"), "partial");
    EXPECT_EQ(Read(kept.filename().string()), "previous table");
  }
}

// A program killed while the previous files of a normal end were going away
// left them hidden beside the new ones; the next opening put the previous table
// back over the new one.
TEST_F(FilesTest, ANormalEndStaysOnceItIsSettled) {
  Touch("t.kka", "previous table");
  Touch("t.yno", "2\r\n");
  const std::vector<fs::path> files{dir_ / "t.kka", dir_ / "t.elm", dir_ / "t.yno"};
  // The settle marks the record, then renames it: a kill may come after either.
  for (const bool renamed : {true, false}) {
    SCOPED_TRACE(renamed ? "marked and renamed" : "marked");
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    Touch("t.kka", "previous table");
    Touch("t.yno", "2\r\n");
    KillDuringRun(files, [&] {
      Touch("t.kka", "new table");
      Touch("t.elm", "new summary");
      Touch("t.yno", "2\r\n");
      // Settled, and killed before the previous files are gone.
      std::string record = Read(".t.kka.aside");
      record.replace(record.find("settled 0"), 9, "settled 1");
      std::ofstream(dir_ / ".t.kka.aside", std::ios::binary | std::ios::in) << record;
      std::error_code ec;
      if (renamed) fs::rename(dir_ / ".t.kka.aside", dir_ / ".t.kka.settled", ec);
    });
    ASSERT_TRUE(fs::exists(dir_ / ".t.kka.kept"));
    const AbandonedFiles found = RestoreAbandonedFiles(files);
    EXPECT_TRUE(found.idle);
    EXPECT_TRUE(found.foreign.empty());
    EXPECT_EQ(Read("t.kka"), "new table");
    EXPECT_EQ(Read("t.elm"), "new summary");
    EXPECT_EQ(Read("t.yno"), "2\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);
  }
}

// Only a record of this user's, of this folder, whose kept files are the very
// ones it names, moves anything. A record another user wrote into a shared
// folder (mode 1777: its owner alone may remove it) used to delete the
// project's own table on the word "none"; a genuine record renamed to the
// settled name made the opening delete the kept previous table. Each is named
// and everything is left as it is.
TEST_F(FilesTest, ARecordMovesNothingUnlessItIsThisUsersAndItsFilesMatchIt) {
  const std::vector<fs::path> files{dir_ / "w.kka", dir_ / "w.elm", dir_ / "w.yno"};
  const fs::path record = dir_ / ".w.kka.aside", settled = dir_ / ".w.kka.settled", kept = dir_ / ".w.kka.kept";
  struct Case {
    const char* name;
    std::function<void()> make;  // leaves the folder as the opening finds it
    std::vector<fs::path> named;
    bool needsRoot = false;  // another user's file can be made by root only
  };
  const Case cases[] = {
      {"a genuine record renamed to the settled name",
       [&] {
         Touch("w.kka", "own table");
         KillDuringRun(files, [&] { Touch("w.kka", "partial"); });
         fs::rename(record, settled);
       },
       {settled, kept}},
      {"another user's record of a run that made the table",
       [&] {
         Touch("w.kka", "own table");
         // What a run of the other user's that found no table would have left.
         const fs::path elsewhere = dir_ / "elsewhere";
         fs::create_directory(elsewhere);
         std::optional<SetAsideFiles> run = SetAsideFiles::Take(
             {elsewhere / "w.kka", elsewhere / "w.elm", elsewhere / "w.yno"});
         fs::copy_file(elsewhere / ".w.kka.aside", record);
         std::string bytes = Read(".w.kka.aside");
         const std::string folder = "folder ";
         const std::size_t at = bytes.find(folder) + folder.size();
         struct stat st {};
         ASSERT_EQ(::stat(dir_.c_str(), &st), 0);
         bytes.replace(at, bytes.find('\n', at) - at, std::to_string(st.st_ino));
         Touch(".w.kka.aside", bytes);
         ASSERT_EQ(::chown(record.c_str(), 4321, 4321), 0);
         run.reset();
         fs::remove_all(elsewhere);
       },
       {record}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && ::geteuid() != 0) {
      std::cout << "skipped \"" << c.name << "\": only root can give a file to another user\n";
      continue;
    }
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    ::chmod(dir_.c_str(), 01777);
    c.make();
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(dir_)) before[e.path().filename().string()] = Read(e.path().filename().string());
    const AbandonedFiles found = RestoreAbandonedFiles(files);
    EXPECT_TRUE(found.idle);
    EXPECT_EQ(found.foreign, c.named);
    std::map<std::string, std::string> after;
    for (const auto& e : fs::directory_iterator(dir_)) after[e.path().filename().string()] = Read(e.path().filename().string());
    EXPECT_EQ(after, before);
    // A run cannot set its files aside there; of another user's record, which
    // the user cannot remove, it says whose it is instead of "remove it".
    SetAsideRefusal refusal;
    EXPECT_FALSE(SetAsideFiles::Take(files, &refusal));
    const std::string said = SetAsideRefusalText(refusal);
    EXPECT_EQ(said.find("その使用者かフォルダーの管理者に") != std::string::npos, c.needsRoot) << said;
    EXPECT_EQ(said.find("不要なら削除してください") != std::string::npos, !c.needsRoot) << said;
  }
}

// The open after a killed first run (nothing there before it) removes only the
// files the run made, by the identity the run noted as it made each one: a
// table and summary the user put back from a backup since (copied over the
// run's, or where the run had made none yet) stay, and are named. A record of
// the version before, which noted nothing, removes nothing.
TEST_F(FilesTest, AKilledFirstRunTakesAwayOnlyWhatItMade) {
  const std::vector<fs::path> files{dir_ / "w.kka", dir_ / "w.elm", dir_ / "w.yno"};
  const auto backup = [&](const char* name) { Touch(name, std::string("backup of ") + name); };
  struct Case {
    const char* name;
    std::function<void()> run;    // what the run did before it was killed
    std::function<void()> after;  // what the user did after the kill
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {"the run's files, untouched",
       [&] {
         RunMakes(files, dir_ / "w.kka", "the run's table");
         RunMakes(files, dir_ / "w.elm", "the run's summary");
       },
       [] {}, {}},
      {"copied over the run's files",
       [&] {
         RunMakes(files, dir_ / "w.kka", "the run's table");
         RunMakes(files, dir_ / "w.elm", "the run's summary");
       },
       [&] {
         backup("w.kka");
         backup("w.elm");
       },
       {"w.elm", "w.kka"}},
      {"put where the run had made none yet", [] {},
       [&] {
         backup("w.kka");
         backup("w.elm");
       },
       {"w.elm", "w.kka"}},
      {"moved over the run's table, of the same size",
       [&] { RunMakes(files, dir_ / "w.kka", "the run's table"); },
       [&] {
         Touch("elsewhere", "the old table!!");
         fs::rename(dir_ / "elsewhere", dir_ / "w.kka");
       },
       {"w.kka"}},
      {"a record of the version before",
       [&] {
         RunMakes(files, dir_ / "w.kka", "the run's table");
         const std::string record = Read(".w.kka.aside");
         Touch(".w.kka.aside", "brel set-aside 2\n" + record.substr(record.find('\n') + 1, record.find("made ") - record.find('\n') - 1));
       },
       [] {}, {"w.kka"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    KillDuringRun(files, c.run);
    c.after();
    std::map<std::string, std::string> before;
    for (const std::string& name : c.kept) before[name] = Read(name);
    const AbandonedFiles found = RestoreAbandonedFiles(files);
    EXPECT_TRUE(found.idle);
    EXPECT_TRUE(found.foreign.empty());
    std::vector<fs::path> named;
    for (const std::string& name : c.kept) named.push_back(dir_ / name);
    std::vector<fs::path> notMade = found.notMade;
    std::sort(notMade.begin(), notMade.end());
    EXPECT_EQ(notMade, named);
    std::map<std::string, std::string> left;
    for (const auto& e : fs::directory_iterator(dir_)) left[e.path().filename().string()] = Read(e.path().filename().string());
    EXPECT_EQ(left, before);  // the record is gone, and so is all the run made
    if (!notMade.empty()) {
      const std::string text = NotMadeFilesText(notMade);
      for (const fs::path& file : notMade) EXPECT_NE(text.find(file.string()), std::string::npos);
    }
  }
}

// Kept files that match their record come back wherever the folder now is:
// moved, renamed or reached by another path. A copy of the folder (or a move
// to another file system) is another folder: its hidden files are named and
// left, and the kept ones are said to be the previous results, with how to
// get them back; the open used to advise "不要なら削除してください" for them.
TEST_F(FilesTest, AKilledRunsFilesComeBackInTheFolderWhereverItNowIs) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& from, const fs::path& to)> move;
    bool back;
  };
  const Case cases[] = {
      {"renamed", [](const fs::path& from, const fs::path& to) { fs::rename(from, to); }, true},
      {"reached through a link",
       [](const fs::path& from, const fs::path& to) { fs::create_directory_symlink(from, to); }, true},
      {"copied with its times",
       [](const fs::path& from, const fs::path& to) {
         fs::create_directory(to);
         for (const auto& e : fs::directory_iterator(from)) {
           fs::copy_file(e.path(), to / e.path().filename());
           fs::last_write_time(to / e.path().filename(), fs::last_write_time(e.path()));
         }
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    const fs::path first = dir_ / "first", now = dir_ / "now";
    fs::create_directory(first);
    std::ofstream(first / "m.kka", std::ios::binary) << "previous table";
    KillDuringRun({first / "m.kka", first / "m.elm"}, [&] {
      std::ofstream(first / "m.kka", std::ios::binary) << "partial";
      RunMakes({first / "m.kka", first / "m.elm"}, first / "m.elm", "partial summary");
    });
    c.move(first, now);
    const AbandonedFiles found = RestoreAbandonedFiles({now / "m.kka", now / "m.elm"});
    EXPECT_TRUE(found.idle);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(now)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    if (c.back) {
      EXPECT_TRUE(found.foreign.empty());
      EXPECT_EQ(left, std::vector<std::string>{"m.kka"});
      std::ifstream in(now / "m.kka", std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "previous table");
    } else {
      EXPECT_EQ(found.foreign, (std::vector<fs::path>{now / ".m.kka.aside", now / ".m.kka.kept"}));
      EXPECT_EQ(left, (std::vector<std::string>{".m.kka.aside", ".m.kka.kept", "m.elm", "m.kka"}));
      using Renamed = std::pair<fs::path, fs::path>;
      EXPECT_EQ(found.previous, (std::vector<Renamed>{{now / ".m.kka.kept", now / "m.kka"}}));
      EXPECT_EQ(found.previousRecord, now / ".m.kka.aside");
      const std::string said = AbandonedFilesText(found);
      EXPECT_EQ(said,
                "次のファイルは、強制終了された計算がその間だけ退避した前回の計算結果です。フォルダーがその後に別の場所へ"
                "コピーまたは移動されたため、自動では元に戻していません。\n前回の結果に戻すには、それぞれの名前を → の右の"
                "名前に変え（同じ名前のファイルは置き換えます）、記録ファイル " +
                    (now / ".m.kka.aside").string() + " を削除してください。\n" + (now / ".m.kka.kept").string() +
                    " → m.kka");
      // Done as it says, the previous table is back, and the next opening finds nothing.
      fs::rename(now / ".m.kka.kept", now / "m.kka");
      fs::remove(now / ".m.kka.aside");
      std::ifstream in(now / "m.kka", std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "previous table");
      EXPECT_TRUE(RestoreAbandonedFiles({now / "m.kka", now / "m.elm"}).foreign.empty());
    }
  }
}

}  // namespace
}  // namespace brel
