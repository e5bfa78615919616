#include "batch/batch_runner.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>

#include "batch/tests/batch_support.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "solver/result_files.h"
#include "testsupport/killed_program.h"
#include "testsupport/small_disk.h"

namespace {

namespace fs = std::filesystem;
using batch_testing::PnzText;
using batch_testing::ReadBytes;
using batch_testing::StubSolvers;
using batch_testing::WriteBytes;
using brel::MsgAnswer;

struct BatchRunnerTest : ::testing::Test {
  fs::path root, data, home;
  brel::ScriptedUi ui;
  std::unique_ptr<CBatchRunner> runner;
  int fronts = 0;

  void SetUp() override {
    root = batch_testing::ScratchDirectory();
    data = root / "data";
    home = root / "home";
    fs::create_directories(data);
    fs::create_directories(home);
    WriteBytes(home / "CALC.DAT", "0\r\n");
    StubSolvers::Reset();
    Make(StubSolvers::All());
  }
  void TearDown() override { EXPECT_TRUE(ui.Problems().empty()); }

  void Make(SolverEntries entries) {
    runner = std::make_unique<CBatchRunner>(home, entries);
    runner->bringToFront = [this] { ++fronts; };
  }
  fs::path Pnz(const std::string& name, int model = 2, const std::string& period = "8.00") {
    WriteBytes(data / (name + ".pnz"), PnzText(model, "title " + name, period));
    return data / (name + ".pnz");
  }
  // Runs idle steps until the batch goes off.
  void RunBatch() {
    for (int step = 0; runner->BatchOn(); ++step) {
      ASSERT_LT(step, 100) << "the batch never ended";
      runner->RunNextBatchEntry();
    }
  }
  std::vector<std::string> States() const {
    std::vector<std::string> states;
    for (const BatchEntry& e : runner->Entries()) states.push_back(RowStateText(e.state));
    return states;
  }
  std::vector<std::string> Called() const {
    std::vector<std::string> names;
    for (const auto& call : StubSolvers::calls) names.push_back(call.name);
    return names;
  }
  // The batch's end as it is told ("連続計算"): stopped or ended with the rows'
  // counts ("終了：1件　中断：1件　待ち：0件"), then where it stopped and why.
  static std::string End(const std::string& counts, const fs::path& stoppedAt = {}, const std::string& why = {}) {
    const std::string head = stoppedAt.empty() ? "連続計算: 連続計算が終了しました。\n" : "連続計算: 連続計算を中断しました。\n";
    return head + counts + (stoppedAt.empty() ? "" : "\n\n" + stoppedAt.string() + " で中断しました。\n" + why);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& m : ui.messages()) texts.push_back(m.caption + ": " + m.text);
    return texts;
  }
};

TEST_F(BatchRunnerTest, LoadedFilesBecomeWaitingRowsWithTitleAndValues) {
  WriteBytes(data / "quay.pnz", "\"" + brel::ToCp932("港内 A").bytes() + "\"\r\n" + PnzText(1, "").substr(4));
  WriteBytes(data / "bare.pnz", "no quotes\n" + PnzText(0, "").substr(4));
  ASSERT_EQ(runner->LoadPnzFiles({data / "quay.pnz", data / "bare.pnz"}), 2);
  ASSERT_EQ(runner->Entries().size(), 2u);
  const BatchEntry& quay = runner->Entries()[0];
  EXPECT_EQ(quay.BaseName(), "quay");
  EXPECT_EQ(quay.DataDirectory(), data.string() + "/");
  EXPECT_EQ(quay.TitleText(), "港内 A");
  EXPECT_EQ(quay.done, 0);
  EXPECT_EQ(quay.data.solverType, 1);
  const SolverParamBlock c = quay.data.Conditions();
  EXPECT_EQ(c.gridRows, 6);
  EXPECT_EQ(c.gridColumns, 9);
  EXPECT_EQ(c.repetitions, 3);
  EXPECT_EQ(c.stepsPerPeriod, 64);
  EXPECT_EQ(c.period, 8.0f);
  EXPECT_EQ(c.height, 1.25f);
  EXPECT_EQ(c.directionDivisions, 4);
  EXPECT_EQ(c.smax, 25.0f);
  EXPECT_EQ(c.spreadRight, 45.0f);
  EXPECT_EQ(c.spreadLeft, 30.0f);
  EXPECT_EQ(c.splitCount, 5);
  EXPECT_EQ(c.periodOrder, 1);
  EXPECT_EQ(c.fullReflection, 1);
  EXPECT_EQ(runner->Entries()[1].TitleText(), "no quotes");  // LF line ends are read too
  EXPECT_EQ(States(), (std::vector<std::string>{"待ち", "待ち"}));
}

TEST_F(BatchRunnerTest, AFileThatCannotBeReadEndsTheLoadingWithAMessage) {
  const std::string good = PnzText(2, "t");
  auto withLine = [&good](int line, const std::string& text) {
    std::string bytes;
    std::istringstream in(good);
    std::string l;
    for (int k = 1; std::getline(in, l); ++k) bytes += (k == line ? text : l) + "\n";
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;  // empty with `missing`: no such file
    bool missing;
    std::string message;
    void (*make)(const fs::path&) = nullptr;  // what stands there instead
  };
  const std::vector<Case> cases = {
      {"missing", "", true, "が開けません。"},
      {"a named pipe", "", true, "が開けません。", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      // It was read, as far as its lines went.
      {"larger than any data set", "", true, "が開けません。",
       [](const fs::path& p) {
         WriteBytes(p, PnzText(2, "t"));
         fs::resize_file(p, brel::kMaxSmallFileBytes + 1);
       }},
      {"empty", "", false, "の1行目が正しくありません。"},
      {"short", good.substr(0, good.rfind("    1\r\n")), false, "の17行目が正しくありません。"},
      {"one spread", withLine(13, "      45.0"), false, "の13行目が正しくありません。"},
      {"blank model", withLine(2, ""), false, "の2行目が正しくありません。"},
      {"real count", withLine(5, "2.5"), false, "の5行目が正しくありません。"},
      {"huge count", withLine(6, "99999999999"), false, "の6行目が正しくありません。"},
      {"word height", withLine(10, "high"), false, "の10行目が正しくありません。"},
      {"beyond float", withLine(9, "1e40"), false, "の9行目が正しくありません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StubSolvers::Reset();
    Make(StubSolvers::All());
    const fs::path bad = data / "bad.pnz";
    fs::remove(bad);
    if (!c.missing) WriteBytes(bad, c.bytes);
    if (c.make) c.make(bad);
    const size_t before = ui.messages().size();
    // The first file loads, the bad one stops the loading, the third is not read.
    EXPECT_EQ(runner->LoadPnzFiles({Pnz("first"), bad, Pnz("third")}), 1);
    ASSERT_EQ(runner->Entries().size(), 1u);
    EXPECT_EQ(runner->Entries()[0].BaseName(), "first");
    ASSERT_EQ(ui.messages().size(), before + 1);
    EXPECT_EQ(ui.messages().back().text, bad.string() + " " + c.message);
  }
}

// The solver is handed absolute directories, whatever the current directory.
TEST_F(BatchRunnerTest, ChosenPathIsTakenAbsoluteWithItsExtensionInAnyCase) {
  WriteBytes(data / "upper.PNZ", PnzText(0, "u"));
  const fs::path before = fs::current_path();
  fs::current_path(data);
  const int loaded = runner->LoadPnzFiles({"upper.PNZ"});
  fs::current_path(before);
  ASSERT_EQ(loaded, 1);
  EXPECT_EQ(runner->Entries()[0].BaseName(), "upper");
  EXPECT_EQ(runner->Entries()[0].DataDirectory(), data.string() + "/");
}

// Adding a data set twice gave two rows reading the same name that would be
// computed twice into one set of result files.
TEST_F(BatchRunnerTest, ADataSetAlreadyListedIsRefusedAndTheLoadingGoesOn) {
  const fs::path other = root / "other";
  fs::create_directories(other);
  WriteBytes(other / "harbour.pnz", PnzText(2, "other harbour"));
  const fs::path harbour = Pnz("harbour");
  ASSERT_EQ(runner->LoadPnzFiles({harbour}), 1);
  // The same file again (by another spelling of its path), then a data set of
  // the same name from another folder, then a new one.
  EXPECT_EQ(runner->LoadPnzFiles({data / "." / "harbour.pnz", other / "harbour.pnz", Pnz("quay")}), 2);
  ASSERT_EQ(runner->Entries().size(), 3u);
  EXPECT_EQ(runner->Entries()[1].DataDirectory(), other.string() + "/");
  EXPECT_EQ(runner->Entries()[2].BaseName(), "quay");
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, harbour.string() + " は既に登録されています。");
}

TEST_F(BatchRunnerTest, EachEntryRunsQuietlyThroughItsModelsLibrary) {
  // A library type the window never writes (7) is refused: see
  // TheBatchRefusesWhatTheWindowRefusesInTheWindowsWords.
  runner->LoadPnzFiles({Pnz("reg", 0, "5.00"), Pnz("hcls", 1, "6.00"), Pnz("pdir", 2, "7.00"), Pnz("odd", 2, "9.00")});
  WriteBytes(data / "reg.KKA", "old table\r\n");
  runner->StartBatch();
  ASSERT_TRUE(runner->BatchOn());
  RunBatch();
  ASSERT_EQ(StubSolvers::calls.size(), 4u);
  const std::vector<std::pair<std::string, float>> expected = {
      {"REGBREL", 5.0f}, {"IRGBRELH", 6.0f}, {"IRGBRELT", 7.0f}, {"IRGBRELT", 9.0f}};
  for (size_t k = 0; k < expected.size(); ++k) {
    const auto& call = StubSolvers::calls[k];
    SCOPED_TRACE(call.name);
    EXPECT_EQ(call.library, expected[k].first);
    EXPECT_EQ(call.block.period, expected[k].second);
    EXPECT_EQ(call.directory, data.string() + "/");
    EXPECT_EQ(call.startup, home.string());
    EXPECT_EQ(call.block.quietEnd, 1);
    EXPECT_EQ(call.block.gridRows, 6);
    EXPECT_EQ(call.block.spreadLeft, 30.0f);
    EXPECT_FALSE(call.tableExisted);       // the old table was set aside for the call
    EXPECT_EQ(call.marker, "");            // no marker before the run has ended normally
    // Then it is there, and stays: "2" and the table it stands for.
    EXPECT_TRUE(ReadBytes(data / (call.name + ".yno")).starts_with("2\r\n"));
    EXPECT_EQ(CheckResultMarker(data, call.name), ResultMarker::kVouches);
  }
  EXPECT_FALSE(fs::exists(data / "reg.KKA"));
  EXPECT_EQ(States(), (std::vector<std::string>(4, "終了")));
  EXPECT_EQ(fronts, 4);
  EXPECT_EQ(Texts(), std::vector<std::string>{End("終了：4件　中断：0件　待ち：0件")});  // the end alone
}

TEST_F(BatchRunnerTest, StoppedEntryHaltsTheBatchAndANewStartResumesThere) {
  runner->LoadPnzFiles({Pnz("one"), Pnz("two"), Pnz("three")});
  StubSolvers::results = {0, 1};
  runner->StartBatch();
  RunBatch();
  EXPECT_EQ(Called(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(States(), (std::vector<std::string>{"終了", "中断", "待ち"}));
  EXPECT_EQ(runner->CurrentIndex(), 1);
  EXPECT_EQ(runner->Entries()[1].done, 0);
  EXPECT_EQ(fronts, 1);

  runner->StartBatch();
  RunBatch();
  EXPECT_EQ(Called(), (std::vector<std::string>{"one", "two", "two", "three"}));
  EXPECT_EQ(States(), (std::vector<std::string>(3, "終了")));
}

// A data set whose run diverged held the batch on the library's modal "Error"
// box until a click, and its end then said "中断：1件" as for the user's cancel,
// naming neither the data set nor the cause. The library's report now waits
// for the batch's end (no box during the run, which could be unattended), and
// the end names the data set and why: the report and the component that
// diverged, or the user's cancel.
TEST_F(BatchRunnerTest, TheEndSaysWhichDataSetStoppedAndWhyWithoutWaitingOnAClick) {
  const std::string diverged = "計算が発散しました. 時間間隔Δtを小さくして計算し直してください.";
  struct Case {
    const char* what;
    std::function<void()> run;  // what the library does in its call, which then stops
    std::string why;
    std::vector<std::string> askedDuring;
  };
  const std::vector<Case> cases = {
      {"diverged",
       [&] {
         brel::LeaveNote("周期 7.61 s、波向 +15.0° の成分波で発散しました.");
         brel::ShowMessage(diverged, "Error", brel::MsgButtons::Ok, brel::MsgIcon::Error);
       },
       diverged + "\n周期 7.61 s、波向 +15.0° の成分波で発散しました.", {}},
      // The progress box's question is the user's to answer, and is asked.
      {"cancelled",
       [] { brel::ShowMessage("処理を中断しますか？", "実行中断", brel::MsgButtons::YesNo, brel::MsgIcon::Warning); },
       "計算はキャンセルされました。", {"実行中断: 処理を中断しますか？"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StubSolvers::Reset();
    Make(StubSolvers::All());
    runner->LoadPnzFiles({Pnz("one"), Pnz("two"), Pnz("three")});
    StubSolvers::results = {0, 1};
    const std::vector<std::string> before = Texts();
    const auto since = [&] {
      const std::vector<std::string> all = Texts();
      return std::vector<std::string>(all.begin() + static_cast<long>(before.size()), all.end());
    };
    std::vector<std::string> shownDuring;
    StubSolvers::during = [&] {
      if (StubSolvers::calls.back().name != "two") return;
      c.run();
      shownDuring = since();
    };
    ui.Answer(MsgAnswer::Yes);
    runner->StartBatch();
    RunBatch();
    EXPECT_EQ(States(), (std::vector<std::string>{"終了", "中断", "待ち"}));  // the rows as before
    EXPECT_EQ(runner->Entries()[1].told, c.why);  // kept on the row after the end message
    EXPECT_EQ(shownDuring, c.askedDuring);
    std::vector<std::string> told = c.askedDuring;
    told.push_back(End("終了：1件　中断：1件　待ち：1件", data / "two.pnz", c.why));
    EXPECT_EQ(since(), told);
  }
}

// A run that made shore of water its grid could not carry leaves a note for
// the program (the solver's end message is quiet in a batch): the batch tells
// the notes of its runs in its end message, by data set, also when it stops at
// an entry; a batch whose runs left none tells only its end.
TEST_F(BatchRunnerTest, NotesOfTheRunsAreToldWhenTheBatchGoesOff) {
  runner->LoadPnzFiles({Pnz("one"), Pnz("two"), Pnz("three"), Pnz("four")});
  StubSolvers::during = [] {
    if (StubSolvers::calls.back().name != "two") brel::LeaveNote("shore of " + StubSolvers::calls.back().name);
  };
  StubSolvers::results = {0, 0, 1};
  runner->StartBatch();
  RunBatch();
  EXPECT_EQ(Called(), (std::vector<std::string>{"one", "two", "three"}));
  // Three stopped with nothing said: the user's cancel.
  EXPECT_EQ(Texts(), std::vector<std::string>{End("終了：2件　中断：1件　待ち：1件", data / "three.pnz",
                                                  "計算はキャンセルされました。\nshore of three") +
                                              "\n\none.pnz:\nshore of one"});

  EXPECT_EQ(runner->Entries()[0].told, "shore of one");  // each row keeps its own
  EXPECT_EQ(runner->Entries()[1].told, "");

  StubSolvers::during = nullptr;
  runner->StartBatch();
  RunBatch();
  EXPECT_EQ(States(), (std::vector<std::string>(4, "終了")));
  EXPECT_EQ(runner->Entries()[2].told, "");  // its new run left nothing
  EXPECT_EQ(Texts().back(), End("終了：4件　中断：0件　待ち：0件"));
}

TEST_F(BatchRunnerTest, BusyMarkerRefusesStartAndDeleteAll) {
  runner->LoadPnzFiles({Pnz("one")});
  struct Case {
    const char* what;
    std::string calcDat;  // empty: no CALC.DAT
    bool lockHeld;
    std::string start, deleteAll;
  };
  const std::vector<Case> cases = {
      {"cannot be opened", "", false, "", ""},
      {"running", "1\r\n" + brel::ToCp932("外港").bytes() + "\r\n", false, "現在【外港】を計算中です",
       "現在この操作を行うことはできません."},
      {"being marked", "0\r\n", true, "現在【】を計算中です", "現在この操作を行うことはできません."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home / "CALC.DAT");
    if (!c.calcDat.empty()) WriteBytes(home / "CALC.DAT", c.calcDat);
    int fd = -1;
    if (c.lockHeld || !c.calcDat.empty()) {
      // The lock of a run, not the text, says busy.
      fd = open((home / "CALC.DAT").c_str(), O_RDWR);
      ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    } else {
      fs::create_directories(home / "CALC.DAT" / "in");
    }
    // What stands there instead of the file is said.
    const std::string cannotOpen = (home / "CALC.DAT").string() +
                                   " がオープンできません\n通常のファイルではありません（フォルダーや名前付きパイプなど）。"
                                   "中身を確かめて、別の名前に移すか削除してください。";
    const std::string start = c.start.empty() ? cannotOpen : c.start;
    const std::string deleteAll = c.deleteAll.empty() ? cannotOpen : c.deleteAll;
    const size_t before = ui.messages().size();
    runner->StartBatch();
    runner->DeleteAllBatchEntries();
    if (fd >= 0) close(fd);
    EXPECT_FALSE(runner->BatchOn());
    EXPECT_EQ(runner->Entries().size(), 1u);
    ASSERT_EQ(ui.messages().size(), before + 2);
    EXPECT_EQ(ui.messages()[before].text, start);
    EXPECT_EQ(ui.messages()[before].caption, "波浪変形計算");
    EXPECT_EQ(ui.messages()[before + 1].text, deleteAll);
  }
  fs::remove_all(home / "CALC.DAT");
  EXPECT_TRUE(StubSolvers::calls.empty());
}

// A killed run left "1" with no lock behind, and a fresh start-up directory has
// no CALC.DAT at all: both used to refuse every start for ever. The killed
// run's mark names its owner, a process that has ended: it is cleared, and the
// user told whose run it was.
TEST_F(BatchRunnerTest, AStaleOrMissingMarkerIsIdle) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string self = brel::CalcFlagOwnerRecord();
  const std::string killedOwner = std::to_string(child) + self.substr(self.find(' '));
  const char* names[] = {"one", "two"};
  int round = 0;
  for (const std::string& calcDat : {"1\r\nkilled\r\n" + killedOwner + "\r\n", std::string()}) {
    SCOPED_TRACE(calcDat);
    fs::remove(home / "CALC.DAT");
    if (!calcDat.empty()) WriteBytes(home / "CALC.DAT", calcDat);
    runner->LoadPnzFiles({Pnz(names[round++])});
    runner->StartBatch();
    RunBatch();
    EXPECT_EQ(ReadBytes(home / "CALC.DAT"), "0\r\n");
  }
  EXPECT_EQ(Called(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(States(), (std::vector<std::string>{"終了", "終了"}));
  ASSERT_EQ(Texts().size(), 3u);  // the note, and each batch's end
  EXPECT_EQ(Texts()[0], "波浪変形計算: CALC.DAT は計算【killed】（プロセス番号 " + std::to_string(child) +
                            "）の計算中のままでしたが、その計算は強制終了などで終わっています。\n"
                            "計算中の印を消しました。【killed】の結果は計算し直してください。");
}

// Another program's run took CALC.DAT after the batch had started. The batch
// used to delete the data set's table and write its "new results" marker before
// the solver refused: the data set was left with no result and a false marker.
TEST_F(BatchRunnerTest, ARunStartedElsewhereMeanwhileLeavesTheNextDataSetAlone) {
  runner->LoadPnzFiles({Pnz("one"), Pnz("two")});
  WriteBytes(data / "two.kka", "kept\r\n");
  int fd = -1;
  StubSolvers::during = [&] {
    WriteBytes(home / "CALC.DAT", "1\r\nother\r\n");
    fd = open((home / "CALC.DAT").c_str(), O_RDWR);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  };
  runner->StartBatch();
  RunBatch();
  close(fd);
  EXPECT_EQ(Called(), std::vector<std::string>{"one"});
  EXPECT_EQ(States(), (std::vector<std::string>{"終了", "中断"}));
  EXPECT_EQ(ReadBytes(data / "two.kka"), "kept\r\n");
  EXPECT_FALSE(fs::exists(data / "two.yno"));
  EXPECT_EQ(Texts(), std::vector<std::string>{
                         End("終了：1件　中断：1件　待ち：0件", data / "two.pnz", "現在【other】を計算中です")});

  // A run that stops leaves no marker of new results either.
  StubSolvers::Reset();
  StubSolvers::results.push_back(1);
  runner->StartBatch();
  RunBatch();
  EXPECT_EQ(Called(), std::vector<std::string>{"two"});
  EXPECT_FALSE(fs::exists(data / "two.yno"));
}

// The batch used to delete a data set's result table before its run: a run that
// stopped or failed left the data set with no result at all. The previous table
// and summary now stay until the new run has ended normally.
TEST_F(BatchRunnerTest, PreviousResultsStayUntilTheNewRunEndsNormally) {
  for (const int result : {1, 0}) {
    SCOPED_TRACE(result);
    StubSolvers::Reset();
    StubSolvers::results.push_back(result);
    WriteBytes(data / "one.KKA", "old table\r\n");
    WriteBytes(data / "one.elm", "old summary\r\n");
    StubSolvers::during = [this] {
      // What a solver writes: its summary at the start, the table at a normal end.
      WriteBytes(data / "one.elm", "new summary\r\n");
      WriteBytes(data / "one.kka", "new table\r\n");
    };
    runner->LoadPnzFiles({Pnz("one")});
    runner->StartBatch();
    RunBatch();
    const bool normal = result == 0;
    EXPECT_EQ(ReadBytes(brel::ResolveNoCase(data / "one.kka")), normal ? "new table\r\n" : "old table\r\n");
    EXPECT_EQ(ReadBytes(data / "one.elm"), normal ? "new summary\r\n" : "old summary\r\n");
    int files = 0;
    for (const auto& e : fs::directory_iterator(data)) files += e.path().filename().string().starts_with(".");
    EXPECT_EQ(files, 0) << "nothing set aside stays";
    fs::remove(brel::ResolveNoCase(data / "one.kka"));
    Make(StubSolvers::All());
  }
}

TEST_F(BatchRunnerTest, RowsTheBatchHasPassedCannotBeDeleted) {
  runner->LoadPnzFiles({Pnz("one"), Pnz("two"), Pnz("three")});
  runner->DeleteBatchEntry(-1);  // nothing selected: nothing happens
  runner->DeleteBatchEntry(1);
  ASSERT_EQ(runner->Entries().size(), 2u);
  EXPECT_EQ(runner->Entries()[1].BaseName(), "three");
  EXPECT_TRUE(ui.messages().empty());

  runner->StartBatch();
  RunBatch();
  runner->DeleteBatchEntry(0);
  runner->DeleteBatchEntry(1);
  EXPECT_EQ(runner->Entries().size(), 2u);
  // With the reason: the rows have been computed.
  const std::string refused = "削除: 指定したデータは削除できません\n計算が終わったデータです。"
                              "一覧から消すには全削除で一覧を空にしてください。";
  EXPECT_EQ(Texts(), (std::vector<std::string>{End("終了：2件　中断：0件　待ち：0件"), refused, refused}));
}

TEST_F(BatchRunnerTest, DeleteAllAsksFirst) {
  runner->LoadPnzFiles({Pnz("one"), Pnz("two")});
  runner->StartBatch();
  RunBatch();
  const size_t ended = ui.messages().size();  // the batch's end
  ui.Answer(MsgAnswer::Cancel);
  runner->DeleteAllBatchEntries();
  EXPECT_EQ(runner->Entries().size(), 2u);
  ui.Answer(MsgAnswer::Ok);
  runner->DeleteAllBatchEntries();
  EXPECT_TRUE(runner->Entries().empty());
  EXPECT_EQ(runner->CurrentIndex(), 0);
  ASSERT_EQ(ui.messages().size(), ended + 2);
  EXPECT_EQ(ui.messages()[ended].text, "登録されているデータを全て削除します.よろしいですか？");
  EXPECT_EQ(ui.messages()[ended].caption, "確認");
  EXPECT_EQ(ui.messages()[ended].buttons, brel::MsgButtons::OkCancel);
  EXPECT_EQ(ui.messages()[ended].icon, brel::MsgIcon::Warning);

  runner->DeleteAllBatchEntries();  // an empty list asks nothing
  EXPECT_EQ(ui.messages().size(), ended + 2);
}

// The user's commands arrive while a computation runs. Before, a Start or a
// Delete all that got past a CALC.DAT not yet marked busy reset the list under
// the running entry, whose result then went to a row that no longer existed.
TEST_F(BatchRunnerTest, CommandsDuringAComputationLeaveTheRunningEntryAlone) {
  runner->LoadPnzFiles({Pnz("one"), Pnz("two")});
  StubSolvers::during = [this] {
    if (StubSolvers::calls.size() != 1) return;
    runner->StartBatch();
    runner->DeleteAllBatchEntries();
    runner->DeleteBatchEntry(0);
    runner->RunNextBatchEntry();  // a second idle step inside the call does nothing
    runner->LoadPnzFiles({Pnz("late")});
    runner->DeleteBatchEntry(1);  // not reached yet: may go
  };
  runner->StartBatch();
  RunBatch();
  EXPECT_EQ(Called(), (std::vector<std::string>{"one", "late"}));
  EXPECT_EQ(States(), (std::vector<std::string>{"終了", "終了"}));
  // Told at once, not held with the run's reports for the batch's end.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"波浪変形計算: 現在【one】を計算中です",
                                               "波浪変形計算: 現在この操作を行うことはできません.",
                                               "削除: 指定したデータは削除できません\n計算中のデータです。",
                                               End("終了：2件　中断：0件　待ち：0件")}));
}

TEST_F(BatchRunnerTest, AnEntryThatCannotStartStopsTheBatchWithoutTouchingItsFiles) {
  struct Case {
    const char* what;
    std::function<void()> damage, repair;
    bool withoutLibrary;
    std::string message;
    bool smallDisk = false;  // the data folder is a small file system of its own
  };
  fs::path filler;
  const std::vector<Case> cases = {
      {"no library", [] {}, [] {}, true, "この計算方法の計算ライブラリがありません。"},
      // The disk fills up once the first entry has ended: no room for the
      // record of what the second's run sets aside.
      {"full disk", [&] { runner->bringToFront = [&] { filler = brel::testing::FillUp(data); }; },
       [&] {
         runner->bringToFront = [this] { ++fronts; };
         fs::remove(filler);
       },
       false, "計算結果ファイル(two.kka)を退避できません。\n" + data.string() + " に書き込めません。", true},
      // It used to say nothing of what was in the way.
      {"old table",
       [this] {
         WriteBytes(data / "two.kka", "kept\r\n");
         fs::create_directories(data / ".two.kka.kept" / "in");  // where it would be set aside
       },
       [this] { fs::remove_all(data / ".two.kka.kept"); }, false,
       "計算結果ファイル(two.kka)を退避できません。\n退避先に、このプログラムが退避したものではない " +
           (data / ".two.kka.kept").string() + " があります。中身を確かめて、不要なら削除してください。"},
  };
  const auto run = [&](const Case& c) {
      StubSolvers::Reset();
      SolverEntries entries = StubSolvers::All();
      if (c.withoutLibrary) entries.irregularH = nullptr;
      Make(entries);
      const size_t before = ui.messages().size();
      runner->LoadPnzFiles({Pnz("one", 0), Pnz("two", 1), Pnz("three", 0)});
      fs::remove(data / "two.yno");
      if (c.withoutLibrary) WriteBytes(data / "two.kka", "kept\r\n");
      c.damage();
      runner->StartBatch();
      RunBatch();
      EXPECT_EQ(Called(), std::vector<std::string>{"one"});
      EXPECT_EQ(States(), (std::vector<std::string>{"終了", "中断", "待ち"}));
      ASSERT_EQ(ui.messages().size(), before + 1);
      EXPECT_EQ(Texts().back(), End("終了：1件　中断：1件　待ち：1件", data / "two.pnz", c.message));
      if (c.withoutLibrary || std::string(c.what) == "old table") {
        EXPECT_FALSE(fs::exists(data / "two.yno"));
        EXPECT_EQ(ReadBytes(data / "two.kka"), "kept\r\n");
      }
      if (c.withoutLibrary) return;

      c.repair();
      runner->StartBatch();
      RunBatch();
      EXPECT_EQ(Called(), (std::vector<std::string>{"one", "two", "three"})) << "a new start tries it again";
  };
  brel::testing::SmallDisks disks;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.smallDisk)
      disks.Run(data, 256 * 1024, [&] { run(c); });
    else
      run(c);
  }
  if (!disks.Skipped().empty()) GTEST_SKIP() << "the case on a full disk: " << disks.Skipped();
}


// A stopped re-run deleted the marker of the previous good run, so the main
// program no longer took in a table that was still new to it; and a batch
// killed in the middle of a run left that table hidden for good.
TEST_F(BatchRunnerTest, TheMarkerGoesWithItsTableAndAKilledRunsFilesComeBack) {
  const auto files = [this] {
    std::map<std::string, std::string> found;
    for (const auto& e : fs::directory_iterator(data))
      if (e.path().extension() != ".pnz") found[e.path().filename().string()] = ReadBytes(e.path());
    found.erase(".one.kka.aside");  // the record of what is set aside
    return found;
  };
  const std::map<std::string, std::string> previous{
      {"one.kka", "good table\r\n"}, {"one.elm", "good summary\r\n"}, {"one.yno", "2\r\n"}};
  for (const auto& [name, bytes] : previous) WriteBytes(data / name, bytes);
  runner->LoadPnzFiles({Pnz("one")});
  // The run sees no table and no marker; the previous files wait aside.
  const std::map<std::string, std::string> aside{
      {".one.kka.kept", "good table\r\n"}, {".one.elm.kept", "good summary\r\n"}, {".one.yno.kept", "2\r\n"}};
  for (const bool killedBefore : {false, true}) {
    SCOPED_TRACE(killedBefore);
    if (killedBefore) {
      // A batch killed during this data set's run, after its partial summary.
      StubSolvers::during = [this] {
        WriteBytes(data / "one.elm", "partial\r\n");
        brel::testing::ReadyToBeKilled(root / "ready");
      };
      ASSERT_TRUE(brel::testing::KillWhenReady(root / "ready", [this] {
        runner->StartBatch();
        runner->RunNextBatchEntry();
      }));
      std::map<std::string, std::string> left = aside;
      left["one.elm"] = "partial\r\n";
      ASSERT_EQ(files(), left);
    }
    StubSolvers::Reset();
    StubSolvers::results = {1};
    StubSolvers::during = [&] {
      EXPECT_EQ(files(), aside);
      WriteBytes(data / "one.elm", "new summary\r\n");
    };
    runner->StartBatch();
    RunBatch();
    EXPECT_EQ(States(), std::vector<std::string>{"中断"});
    EXPECT_EQ(files(), previous);
  }
}

// A run that ended normally but whose marker could not be written is no new
// result: the previous files come back and the entry stops. The marker used to
// be written before the run, so a batch killed mid-run left one for a table
// that was never computed.
TEST_F(BatchRunnerTest, AMarkerThatCannotBeWrittenStopsTheEntryWithItsPreviousFiles) {
  brel::testing::SmallDisks disks;
  disks.Run(data, 256 * 1024, [this] {
    WriteBytes(data / "one.kka", "previous table\r\n");
    fs::path filler;
    StubSolvers::during = [&] {
      WriteBytes(data / "one.kka", "new table\r\n");
      filler = brel::testing::FillUp(data);  // the disk is full by the end of the run
    };
    runner->LoadPnzFiles({Pnz("one"), Pnz("two")});
    runner->StartBatch();
    RunBatch();
    fs::remove(filler);
    EXPECT_EQ(Called(), std::vector<std::string>{"one"});
    EXPECT_EQ(States(), (std::vector<std::string>{"中断", "待ち"}));
    EXPECT_EQ(Texts(), std::vector<std::string>{End("終了：0件　中断：1件　待ち：1件", data / "one.pnz",
                                                    "YNO：ファイル作成に失敗しました")});
    EXPECT_EQ(ReadBytes(data / "one.kka"), "previous table\r\n");
    EXPECT_FALSE(fs::exists(data / "one.yno"));
    EXPECT_EQ(fronts, 0);
  });
  if (!disks.Skipped().empty()) GTEST_SKIP() << disks.Skipped();
}

}  // namespace
