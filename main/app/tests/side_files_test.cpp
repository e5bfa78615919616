// The files a wave run makes beside a project, in a folder others may write
// into: whatever stands under their names (a link to another user's file, a
// named pipe), the run writes its own files there and nothing anywhere else,
// and nothing waits. Another user's link in such a folder used to have the
// run overwrite the linked files (the solver input, the data set, the table,
// the summary, the marker) outside the folder.
#include <QTest>

#include <sys/stat.h>

#include <map>

#include "main/app/tests/app_support.h"
#include "main/compute/wave_computation.h"
#include "platform/files.h"
#include "solver/result_files.h"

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

}  // namespace
