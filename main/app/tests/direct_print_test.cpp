// The desktop's print command: Brel_Win --print FILE prints each project on the
// default printer (here a PDF file set up by the test) without a window, and
// says by its exit code whether everything printed.
#include <QPrinter>
#include <QPrinterInfo>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "main/shell/defaults_file.h"
#include "platform/files.h"
#include "platform/project_lock.h"
#include "solver/result_files.h"

#include "main/app/tests/app_support.h"

namespace {

TEST_F(AppTest, ThePrintCommandPrintsWithoutAWindowAndReportsByItsExitCode) {
  const QString sample = QString::fromStdString(CopySample(scratch).string());
  std::ofstream(scratch / "broken.zvk") << "not a project";
  const QString broken = QString::fromStdString((scratch / "broken.zvk").string());
  struct Case {
    const char* name;
    QStringList files;
    int code;
    bool pdf;
  } cases[] = {
      {"the sample", {sample}, 0, true},
      {"a file that is no project", {broken}, 1, false},
      {"the sample and a broken file", {sample, broken}, 1, true},
      {"no file", {}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path pdf = scratch / "printed.pdf";
    std::filesystem::remove(pdf);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    app = std::make_unique<CBrel_WinApp>();
    EXPECT_EQ(app->PrintDocuments(c.files, printer), c.code);
    EXPECT_EQ(Head(pdf, 4) == "%PDF", c.pdf);
    bool windowShown = false;
    for (QWidget* w : QApplication::topLevelWidgets()) windowShown = windowShown || w->isVisible();
    EXPECT_FALSE(windowShown);
    app.reset();
  }
}

// On a system without a printer the default printer is a PDF writer with no
// file: the command used to report every project as not printed. Now each
// project's sheet becomes its PDF beside it, one file per project.
TEST_F(AppTest, WithoutAPrinterThePrintCommandWritesEachProjectsPdfBesideIt) {
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "a printer is installed: it would print there";
  const std::filesystem::path harbour = CopySample(scratch);
  const std::filesystem::path bay = CopySample(scratch / "bay", "bay");
  QPrinter printer(QPrinter::HighResolution);
  ASSERT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
  app = std::make_unique<CBrel_WinApp>();
  const QStringList files{QString::fromStdString(harbour.string()),
                          QString::fromStdString(bay.string())};
  EXPECT_EQ(app->PrintDocuments(files, printer), 0);
  app.reset();
  EXPECT_EQ(Head(scratch / "harbour.pdf", 4), "%PDF");
  EXPECT_EQ(Head(scratch / "bay" / "bay.pdf", 4), "%PDF");
  EXPECT_TRUE(printer.outputFileName().isEmpty());
}

// The exit code used to be 1 when every file printed but the defaults file
// could not be written at the end: a print script then took a printed project
// for a failure. The defaults file's own warning still says what went wrong.
TEST_F(AppTest, ThePrintCommandsExitCodeSaysWhetherTheFilesPrintedNotWhetherTheDefaultsWereWritten) {
  const QString sample = QString::fromStdString(CopySample(scratch).string());
  const std::filesystem::path defaults = brel::StartupDirectory() / kDefaultsFileName;
  const std::optional<std::string> kept = brel::ReadFileBytes(defaults);
  std::filesystem::remove(defaults);
  // A folder with something in it cannot be replaced by the file.
  std::filesystem::create_directories(defaults / "in-the-way");
  for (bool printable : {true, false}) {
    SCOPED_TRACE(printable ? "printed" : "not printed");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((scratch / "printed.pdf").string()));
    app = std::make_unique<CBrel_WinApp>();
    const QStringList files{printable ? sample : QString::fromStdString((scratch / "none.zvk").string())};
    EXPECT_EQ(app->PrintDocuments(files, printer), printable ? 0 : 1);
    app.reset();
    bool warned = false;
    for (const auto& message : ui->messages()) warned = warned || message.caption == kDefaultsFileName;
    EXPECT_TRUE(warned);
  }
  std::filesystem::remove_all(defaults);
  if (kept) std::ofstream(defaults, std::ios::binary) << *kept;
}

// What the program run as the desktop runs it did: its exit code, its standard
// error, and whether it had to be killed.
struct PrintRun {
  int code = -1;
  std::string said;
  bool killed = false;
};

// How the print command is started.
enum class Started {
  kOffscreen,  // the offscreen window system chosen
  kNoDisplay,  // no display and no window system chosen: a print service, a remote shell
  kAsNobody,   // as kNoDisplay, by a user who may not write into the project's folder
  kGoneDisplay,  // DISPLAY names a display nobody serves (a closed session's)
};

// The user another user's cases run the program as.
constexpr uid_t kOtherUser = 65534;

// What the dynamic loader of `program` says, run as `uid` with `libraries`
// searched first, without running the program: the list of its libraries
// ("… => not found" for one it cannot reach); empty when the program itself
// cannot be started.
std::string LoaderListAs(uid_t uid, const std::filesystem::path& program, const std::filesystem::path& libraries) {
  int channel[2];
  if (::pipe(channel) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(channel[1], 1);
    ::close(channel[0]);
    if (uid != ::geteuid() && (::setgid(uid) != 0 || ::setuid(uid) != 0)) ::_exit(126);
    ::setenv("LD_TRACE_LOADED_OBJECTS", "1", 1);
    if (!libraries.empty()) ::setenv("LD_LIBRARY_PATH", libraries.c_str(), 1);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(channel[1]);
  std::string said;
  char buffer[4096];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? said : std::string();
}

// Whether user `uid` can start `program` with every library it needs.
bool StartsAs(uid_t uid, const std::filesystem::path& program, const std::filesystem::path& libraries = {}) {
  const std::string said = LoaderListAs(uid, program, libraries);
  return !said.empty() && said.find("not found") == std::string::npos;
}

// The program as another user can start it. A checkout in a folder only its
// owner may enter (a clone into mktemp -d's 0700 folder) keeps the program
// and the libraries built beside it out of that user's reach: then a copy of
// them in `folder` (which that user may enter), with the libraries found
// there first. Empty, with `why` set, when that user cannot start even the copy.
struct Reachable {
  std::filesystem::path program, libraries;
};
std::optional<Reachable> ProgramReachableBy(uid_t uid, const std::filesystem::path& folder, std::string& why) {
  namespace fs = std::filesystem;
  const fs::path program = BREL_WIN_PROGRAM;
  if (StartsAs(uid, program)) return Reachable{program, {}};
  const fs::path bin = folder / "bin", lib = folder / "lib";
  fs::create_directories(bin);
  fs::create_directories(lib);
  fs::copy_file(program, bin / program.filename(), fs::copy_options::overwrite_existing);
  // Every library the loader finds for this user outside the system's folders.
  std::istringstream list(LoaderListAs(::geteuid(), program, {}));
  for (std::string line; std::getline(list, line);) {
    const std::size_t arrow = line.find("=> /");
    if (arrow == std::string::npos) continue;
    const fs::path found = line.substr(arrow + 3, line.find(" (", arrow) - arrow - 3);
    const std::string text = found.string();
    if (text.starts_with("/usr/") || text.starts_with("/lib")) continue;
    fs::copy_file(found, lib / found.filename(), fs::copy_options::overwrite_existing);
  }
  for (const fs::path& dir : {folder, bin, lib})
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                             fs::perms::group_read | fs::perms::others_read);
  if (StartsAs(uid, bin / program.filename(), lib)) return Reachable{bin / program.filename(), lib};
  why = "user " + std::to_string(uid) + " cannot start " + program.string() + " nor a copy of it in " +
        folder.string() + " (the folders above it are closed to that user)";
  return std::nullopt;
}

// Runs `Brel_Win --print project` as the desktop's print action does, with no
// display and the work directory `home`; killed after 60 s. Another user's
// run starts `asOther` (ProgramReachableBy).
PrintRun RunPrintCommand(const std::filesystem::path& project, const std::filesystem::path& home,
                         Started started = Started::kOffscreen, const Reachable& asOther = {}) {
  const std::filesystem::path said = home / "stderr.txt";
  const pid_t child = ::fork();
  if (child == 0) {
    if (started == Started::kOffscreen) {
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    } else {
      for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) ::unsetenv(name);
      if (started == Started::kGoneDisplay) ::setenv("DISPLAY", ":97", 1);
    }
    ::setenv("BREL_HOME", home.c_str(), 1);
    const int err = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(err, 2);
    std::string program = BREL_WIN_PROGRAM;
    if (started == Started::kAsNobody) {
      if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) ::_exit(126);
      program = asOther.program.string();
      if (!asOther.libraries.empty()) ::setenv("LD_LIBRARY_PATH", asOther.libraries.c_str(), 1);
    }
    ::execl(program.c_str(), program.c_str(), "--print", project.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  PrintRun run;
  int status = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      run.killed = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (WIFEXITED(status)) run.code = WEXITSTATUS(status);
  run.said = brel::ReadFileBytes(said).value_or("");
  return run;
}

// Every file of a folder, with its bytes.
std::map<std::string, std::string> FolderBytes(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.is_regular_file()) files[e.path().filename().string()] = brel::ReadFileBytes(e.path()).value_or("");
  return files;
}

// The print command waited for ever on "…読み取り専用で開きますか？" while
// another program held the project, and printed a sheet without results, with
// exit code 0, when a run had ended that was not read in yet. Now a held
// project prints from its file with no question, and a project whose results
// are pending is refused on stderr, naming ｺﾝﾀｰ発生, with exit code 1. Nothing
// of the project's folder changes but the PDF.
TEST_F(AppTest, ThePrintCommandAsksNothingAndPrintsNoSheetWithoutItsResults) {
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "a printer is installed: it would print there";
  const std::filesystem::path folder = scratch / "project", home = scratch / "home";
  std::filesystem::create_directories(home);
  // The sample with its depths computed: a wave run's results can be pending.
  const std::filesystem::path computed = CopySample(scratch / "computed");
  Start({QString::fromStdString(computed.string())});
  ui->Answer(brel::MsgAnswer::Ok);  // "水深計算を開始します。"
  ASSERT_TRUE(frame().RunCommand("DepthComputation"));
  ASSERT_EQ(frame().ActiveView()->doc().m_Inf.m_nCalcState, 1);
  ASSERT_TRUE(frame().ActiveView()->doc().Save());
  frame().RunCommand("FileClose");
  Settle();
  struct Case {
    const char* name;
    bool held;
    const char* marker;  // nullptr: none; "" a marker of the table; else these bytes
    int code;
    const char* said;  // on stderr
  } cases[] = {
      {"held by another program", true, nullptr, 0, nullptr},
      {"a run ended, its results not read in", false, "", 1, "ｺﾝﾀｰ発生"},
      {"held, and a run ended", true, "", 1, "ｺﾝﾀｰ発生"},
      {"a marker that vouches for nothing", false, "junk\r\n", 0, "計算結果は読み込みません。"},
      {"a marker of an earlier version", false, "2\r\n", 0, "以前の版のプログラムが書いた目印"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const char* file : {"harbour.zvk", "harbour.brl"})
      std::filesystem::copy_file(computed.parent_path() / file, folder / file);
    const std::filesystem::path project = folder / "harbour.zvk";
    if (c.marker) {
      std::ofstream(folder / "harbour.kka", std::ios::binary) << "the table of a run that ended";
      std::ofstream(folder / "harbour.cal", std::ios::binary) << "the conditions it ran with";
      std::ofstream(folder / "harbour.pnz", std::ios::binary) << "\"title\"\r\n2\r\n";
      if (*c.marker) {
        std::ofstream(folder / "harbour.yno", std::ios::binary) << c.marker;
      } else {
        ASSERT_TRUE(WriteResultMarker(folder, "harbour", ConditionsOnDisk(folder, "harbour")));
      }
    }
    brel::ProjectLock otherProgram;
    if (c.held) {
      ASSERT_EQ(otherProgram.Take(project), brel::ProjectLock::Outcome::kTaken);
    }
    const std::map<std::string, std::string> before = FolderBytes(folder);

    const PrintRun run = RunPrintCommand(project, home);
    EXPECT_FALSE(run.killed) << "it waited: " << run.said;
    EXPECT_EQ(run.code, c.code) << run.said;
    EXPECT_EQ(run.said.find("読み取り専用で開きますか"), std::string::npos) << run.said;
    if (c.said) {
      EXPECT_NE(run.said.find(c.said), std::string::npos) << run.said;
    }
    std::map<std::string, std::string> after = FolderBytes(folder);
    EXPECT_EQ(Head(folder / "harbour.pdf", 4) == "%PDF", c.code == 0);
    after.erase("harbour.pdf");
    EXPECT_EQ(after, before);
  }
}

// The print command aborted without a display (exit 134, the window system's
// plug-in error); it replaced an existing PDF without a word and never said
// where the PDF went; it wrote through another user's link under the PDF's
// name and waited for ever on a named pipe there; a folder it could not write
// gave only "QPainter::begin(): Returned false". Now it prints without a
// display, writes the PDF under its own name, says on stderr where it went and
// what it replaced, and says why a print failed, in Japanese, with exit code 1.
TEST_F(AppTest, ThePrintCommandWithoutADisplaySaysWhereThePdfWentAndWhyItDidNot) {
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "a printer is installed: it would print there";
  namespace fs = std::filesystem;
  const fs::path folder = scratch / "shared", elsewhere = scratch / "elsewhere", home = scratch / "home";
  const fs::path pdf = folder / "harbour.pdf", victim = elsewhere / "victim.pdf";
  // The sample with its sheet moved off the model.
  const fs::path offSheet = CopySample(scratch / "off-sheet");
  Start({QString::fromStdString(offSheet.string())});
  frame().ActiveView()->doc().m_Inf.m_dCenterX += 1.0e6;
  ASSERT_TRUE(frame().ActiveView()->doc().Save());
  app->ExitInstance();
  app.reset();
  Settle();
  const std::string printedTo = "を " + pdf.string() + " に印刷しました。";
  const std::string notPrinted = " は印刷しませんでした。";
  struct Case {
    const char* name;
    std::function<void()> plant;  // what stands in the folder before the print
    Started started;
    int code;
    std::vector<std::string> said;  // on stderr
    bool sheetOff = false;
  };
  const Case cases[] = {
      {"nothing under the PDF's name", [] {}, Started::kNoDisplay, 0, {printedTo}},
      // The toolkit aborted where it could not reach the display DISPLAY named.
      {"a display that cannot be reached", [] {}, Started::kGoneDisplay, 0, {printedTo}},
      {"a PDF printed before", [&] { std::ofstream(pdf) << "%PDF of before"; }, Started::kNoDisplay, 0,
       {"既存の " + pdf.string() + " を置き換えました。", printedTo}},
      {"another user's link", [&] { fs::create_symlink(victim, pdf); }, Started::kNoDisplay, 0,
       {pdf.string() + " にあったシンボリックリンクを、リンク先には書かずに新しいファイルで置き換えました。", printedTo}},
      {"a named pipe", [&] { ASSERT_EQ(::mkfifo(pdf.c_str(), 0666), 0); }, Started::kOffscreen, 0,
       {pdf.string() + " にあった通常のファイルではないもの（名前付きパイプなど）を新しいファイルで置き換えました。",
        printedTo}},
      {"a folder under the PDF's name", [&] { fs::create_directory(pdf); }, Started::kNoDisplay, 1,
       {"[印刷] " + pdf.string() + " はフォルダーのため置き換えられません\n印刷できませんでした。", notPrinted}},
      {"a folder the user may not write", [] {}, Started::kAsNobody, 1,
       {"[印刷] " + pdf.string() + " の隣に一時ファイルを作れません（このフォルダーに書き込む権限がありません）",
        notPrinted}},
      {"a sheet with no model on it", [] {}, Started::kNoDisplay, 1, {"図面の範囲にモデルがありません。", notPrinted},
       true},
  };
  // Another user's case runs the program as that user, who must be able to
  // reach it wherever the checkout lies (a copy where it cannot).
  std::optional<Reachable> asOther;
  std::string unreachable;
  if (::geteuid() == 0) {
    fs::permissions(scratch, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    asOther = ProgramReachableBy(kOtherUser, scratch / "program", unreachable);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.started == Started::kAsNobody && ::geteuid() != 0) continue;  // root starts it as nobody
    if (c.started == Started::kAsNobody && !asOther) continue;  // said at the end
    for (const fs::path& dir : {folder, elsewhere, home}) {
      fs::remove_all(dir);
      fs::create_directories(dir);
    }
    for (const char* file : {"harbour.zvk", "harbour.brl"})
      fs::copy_file((c.sheetOff ? offSheet : CopySample(scratch / "sample")).parent_path() / file, folder / file);
    std::ofstream(victim) << "the victim's file";
    if (c.started == Started::kAsNobody) {
      // Readable by all, writable by its owner only; the work directory is the user's.
      fs::permissions(scratch, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
      ASSERT_EQ(::chown(home.c_str(), 65534, 65534), 0);
    }
    c.plant();
    std::map<std::string, std::string> before = FolderBytes(folder);
    before.erase("harbour.pdf");

    const PrintRun run = RunPrintCommand(folder / "harbour.zvk", home, c.started, asOther.value_or(Reachable{}));
    EXPECT_FALSE(run.killed) << "it waited: " << run.said;
    EXPECT_EQ(run.code, c.code) << run.said;
    for (const std::string& line : c.said) EXPECT_NE(run.said.find(line), std::string::npos) << line << "\n" << run.said;
    EXPECT_EQ(run.said.find("QPainter"), std::string::npos) << run.said;
    EXPECT_EQ(run.said.find("was not printed"), std::string::npos) << run.said;
    EXPECT_EQ(brel::ReadFileBytes(victim).value_or(""), "the victim's file");
    EXPECT_EQ(fs::directory_iterator(elsewhere)->path(), victim);
    if (c.code == 0) {
      EXPECT_EQ(fs::symlink_status(pdf).type(), fs::file_type::regular);
      EXPECT_EQ(Head(pdf, 4), "%PDF");
    }
    std::map<std::string, std::string> after = FolderBytes(folder);
    after.erase("harbour.pdf");
    EXPECT_EQ(after, before);
  }
  if (!unreachable.empty()) GTEST_SKIP() << "the case \"a folder the user may not write\" was not run: " << unreachable;
}

}  // namespace
