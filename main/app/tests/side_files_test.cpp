// The files a wave run makes beside a project, in a folder others may write
// into: whatever stands under their names (a link to another user's file, a
// named pipe), the run writes its own files there and nothing anywhere else,
// and nothing waits. Another user's link in such a folder used to have the
// run overwrite the linked files (the solver input, the data set, the table,
// the summary, the marker) outside the folder.
#include <QTest>

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "main/app/tests/app_support.h"
#include "main/compute/wave_computation.h"
#include "platform/files.h"
#include "solver/result_files.h"
#include "solver/result_run.h"
#include "testsupport/killed_program.h"

namespace {

namespace fs = std::filesystem;

// The side files a run makes, by extension.
constexpr const char* kSideFiles[] = {".cal", ".pnz", ".kka", ".elm", ".yno"};

std::map<std::string, std::string> Bytes(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(folder))
    files[e.path().filename().string()] = brel::ReadFileBytes(e.path()).value_or("?");
  return files;
}

TEST_F(AppTest, ARunWritesItsSideFilesUnderTheirOwnNamesWhateverStandsThere) {
  const fs::path folder = scratch / "shared", elsewhere = scratch / "elsewhere";
  fs::create_directories(elsewhere);
  struct Case {
    const char* name;
    std::function<void(const fs::path& side, const fs::path& outside)> plant;
  };
  const Case cases[] = {
      {"links to another user's files",
       [](const fs::path& side, const fs::path& outside) { fs::create_symlink(outside, side); }},
      {"dangling links", [](const fs::path& side, const fs::path& outside) {
         fs::create_symlink(outside.string() + ".none", side);
       }},
      {"named pipes", [](const fs::path& side, const fs::path&) { ASSERT_EQ(::mkfifo(side.c_str(), 0666), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder);
    for (const auto& e : fs::directory_iterator(elsewhere)) fs::remove(e.path());
    const fs::path project = CopySample(folder);
    for (const char* extension : kSideFiles)
      std::ofstream(elsewhere / (std::string("victim") + extension), std::ios::binary) << "the victim's " << extension;
    const std::map<std::string, std::string> outside = Bytes(elsewhere);

    Start({QString::fromStdString(project.string())});
    CBrel_WinView* view = frame().ActiveView();
    ASSERT_NE(view, nullptr);
    ui->Answer(brel::MsgAnswer::Ok);  // "水深計算を開始します。"
    ASSERT_TRUE(frame().RunCommand("DepthComputation"));
    // Planted once the project is open, as another user of the folder would.
    for (const char* extension : kSideFiles)
      c.plant(folder / (std::string("harbour") + extension), elsewhere / (std::string("victim") + extension));

    view->doc().m_Inf.m_nRepetitions = 1;  // a short run
    GoOnWithItsPitch(*view);
    ui->Answer(brel::MsgAnswer::Ok);  // "波浪計算を開始します。"
    ASSERT_TRUE(frame().RunCommand("WaveComputation"));
    ASSERT_NE(view->waveComputation().Holder(), nullptr);
    view->waveComputation().Holder()->Wait();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->doc().m_Inf.m_nCalcState == 2; }, 10000));

    EXPECT_EQ(Bytes(elsewhere), outside);
    for (const char* extension : kSideFiles) {
      const fs::path side = brel::ResolveNoCase(folder / (std::string("harbour") + extension));
      EXPECT_EQ(fs::symlink_status(side).type(), fs::file_type::regular) << side;
    }
    // The run's own table, vouched for by its own marker, is what the import takes.
    EXPECT_EQ(view->doc().ResultMarkerBeside(nullptr, view->waveComputation().ProjectConditions()),
              ResultMarker::kVouches);
    ui->Answer(brel::MsgAnswer::Ok);  // "計算結果を読み込みました。ﾃﾞｰﾀﾌｧｲﾙに保存します。"
    EXPECT_EQ(view->waveComputation().ImportWaveResults(), 0);
    EXPECT_EQ(view->doc().m_Inf.m_nCalcState, 3);
    view->doc().SetModifiedFlag(false);
    app->ExitInstance();
    app.reset();
    Settle();
  }
}

// A first run (no table before it) killed after it had made its table and
// summary; the user then copied a table and summary in from a backup. The
// open deleted both without a word. Now it removes only the files the killed
// run made, by the identity the run noted as it made each one, and names what
// it keeps.
TEST_F(AppTest, ATablePutBackAfterAKilledFirstRunSurvivesTheOpen) {
  for (const bool putBack : {true, false}) {
    SCOPED_TRACE(putBack ? "put back from a backup" : "left as the run made them");
    fs::remove_all(scratch);
    const fs::path project = CopySample(scratch);
    const std::vector<fs::path> files = ResultFiles(scratch, "harbour");
    ASSERT_TRUE(brel::testing::KillWhenReady(scratch / "ready", [&] {
      static std::optional<brel::ResultRun> run = brel::ResultRun::Begin(scratch, "harbour", nullptr);
      // As the solver library puts each of its files in place.
      for (const fs::path& file : {files[0], files[1]}) {
        std::optional<brel::StagedFile> made = brel::StagedFile::Write(file, "the killed run's " + file.extension().string());
        if (!made) return;
        brel::NoteMadeFile(files, *made);
        made->Commit();
      }
    }));
    ASSERT_EQ(brel::ReadFileBytes(files[0]).value_or(""), "the killed run's .kka");
    if (putBack)
      for (const fs::path& file : {files[0], files[1]})
        std::ofstream(file, std::ios::binary) << "the backup's " << file.extension().string() << " of last week";
    const std::size_t before = ui->messages().size();
    Start({QString::fromStdString(project.string())});
    ASSERT_NE(frame().ActiveView(), nullptr);
    for (const fs::path& file : {files[0], files[1]})
      EXPECT_EQ(brel::ReadFileBytes(file), putBack ? std::optional<std::string>("the backup's " + file.extension().string() + " of last week")
                                                   : std::nullopt);
    EXPECT_FALSE(fs::exists(scratch / ".harbour.kka.aside"));
    const auto messages = ui->messages();
    const bool named = std::any_of(messages.begin() + static_cast<std::ptrdiff_t>(before), messages.end(), [&](const auto& m) {
      return m.text == brel::NotMadeFilesText({files[1], files[0]}) || m.text == brel::NotMadeFilesText({files[0], files[1]});
    });
    EXPECT_EQ(named, putBack);
    app->ExitInstance();
    app.reset();
    Settle();
  }
}

}  // namespace
