#include "main/model/document.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/ui.h"
#include "solver/result_files.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) { return brel::ReadFileBytes(p).value_or(""); }

void WriteFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("brel-doc-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    context_.startupDirectory = dir_;
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(dir_);
  }

  // A project with points, lines of every class, a block, an averaging area, a
  // 3 x 3 digital map with one land corner and a boundary node, a triangulation,
  // a depth-check drawing and result contours carrying one label and one hidden
  // segment.
  void Populate(CBrel_WinDoc& doc) {
    doc.m_Inf.m_dWaveHeight = 2.0;
    doc.m_Inf.m_dWavePeriod = 8.0;
    doc.m_Inf.m_strRemarks = brel::ToCp932("港湾テスト");
    doc.m_Inf.m_nCalcState = 3;
    doc.m_CalArea.SetOrigin(100.0, 200.0);
    doc.m_CalArea.SetPitch(5.0);
    doc.m_CalArea.SetCountX(3);
    doc.m_CalArea.SetCountY(3);
    int p0 = doc.m_Sokuten.AddPoint(0, 0, 0, -5.0, brel::ToCp932("点1"));
    int p1 = doc.m_Sokuten.AddPoint(10, 0, 0, -6.0, {});
    int p2 = doc.m_Sokuten.AddPoint(10, 10, 0, 1.0, {});
    int p3 = doc.m_Sokuten.AddPoint(0, 10, 0, 2.0, {});
    for (int cls = 0; cls < 4; ++cls) {
      const int a = cls % 2 ? p1 : p0, b = cls < 2 ? p2 : p3;
      doc.m_Line.AddLine(0, 0, 0, 0, 0, cls == 1 ? 1 : 0, cls + 1, 0.25, -4.0 - cls, cls, a, b);
    }
    doc.m_Block.AddBlock(5.0, 5.0);
    // Around the grid, which the area rotation of 270 degrees puts at x 90..100,
    // y 200..210 of the model.
    auto polygon = std::make_unique<CPointList>(CPointD(89, 199));
    for (CPointD v : {CPointD(101, 199), CPointD(101, 211), CPointD(89, 211), CPointD(89, 199)}) polygon->AddTail(v);
    doc.m_AveArea.AddArea(std::move(polygon));

    CDigitalMap& map = doc.m_DigitalMap;
    map.SetRowCount(3);
    map.SetColumnCount(3);
    map.SetPitch(5.0);
    map.SetNodeCount(8);
    map.SetWaveHeight(2.0);
    map.AllocNodesAndGrids();
    int n = 0;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        if (r == 2 && c == 2) continue;  // land
        CCalValue v;
        v.SetPoint(c * 5.0f, r * 5.0f);
        v.SetDepth(1.0f + static_cast<float>(n));
        v.SetResult(0.5f + 0.1f * static_cast<float>(n));
        map.SetNode(n, v);
        map.SetNodeIndex(r, c, n++);
      }
    map.SetBoundaryCount(1);
    map.AllocBoundaries();
    CBndValue b;
    b.SetPoint(10.0f, 10.0f);
    b.SetReflectKind(3);
    map.SetBoundary(0, b);
    map.SetNodeBoundary(2, 2, 0);

    doc.m_TriLine.SetCount(3);
    doc.m_TriLine.Alloc();
    doc.m_TriLine.SetAt(0, CTriLineZokusei(0, 1));
    doc.m_TriLine.SetAt(1, CTriLineZokusei(1, 3));
    doc.m_TriLine.SetAt(2, CTriLineZokusei(3, 0));
    doc.AllocTriangles(1, 3);
    const std::int32_t sides[] = {0, 1, 2}, corners[] = {0, 1, 3};
    std::copy(sides, sides + 3, doc.m_pTriEdges.begin());
    std::copy(corners, corners + 3, doc.m_pTriNodes.begin());
    doc.m_pEdgeTriangles = {0, -1, 0, -1, 0, -1};

    doc.m_HCheckPoint.SetCount(2);
    doc.m_HCheckPoint.Alloc();
    doc.m_HCheckPoint.SetPoint(0, CPointF(1, 1));
    doc.m_HCheckPoint.SetPoint(1, CPointF(2, 2));
    doc.m_HCheckLine.SetCount(1);
    doc.m_HCheckLine.Alloc();
    doc.m_HCheckLine.SetStart(0, 0);
    doc.m_HCheckLine.SetEnd(0, 1);

    CContGroup& g = doc.m_ResultContGroup[0];
    g.SetCapacity(10);
    g.SetGrowStep(10);
    g.AllocLines();
    const double levels[] = {0.5, 0.5, 0.8};
    for (int i = 0; i < 3; ++i) {
      g.SetPointCount(i, 4);
      g.AllocPoints(i);
      g.SetLevel(i, levels[i]);
      for (int j = 0; j < 4; ++j) {
        CContPoint v;
        v.point = CPointF(static_cast<float>(j), static_cast<float>(i));
        g.SetPoint(i, j, v);
      }
    }
    g.SetLineCount(3);
    CContPoint labelled = g.GetPoint(1, 2);
    labelled.label = 1;
    g.SetPoint(1, 2, labelled);
    CContPoint hidden = g.GetPoint(2, 0);
    hidden.drawn = 0;
    g.SetPoint(2, 0, hidden);
  }

  fs::path dir_;
  DocumentContext context_;
};

TEST_F(DocumentTest, NewEmptyProjectHasTheRecordSizes) {
  CBrel_WinDoc doc(context_);
  ASSERT_TRUE(doc.OnNewDocument());
  ASSERT_TRUE(doc.OnSaveDocument(dir_ / "empty.zvk"));
  // The records, then the 16 bytes of the stamp that ties the pair together.
  EXPECT_EQ(fs::file_size(dir_ / "empty.zvk"), 942u + 16u);
  EXPECT_EQ(fs::file_size(dir_ / "empty.brl"), 92u + 16u);
  EXPECT_FALSE(fs::exists(dir_ / "empty.cnt"));
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentTest, PopulatedProjectRoundTripsByteForByteWithLabelAndHiddenSegment) {
  brel::ScriptedUi ui;
  CBrel_WinDoc doc(context_);
  Populate(doc);
  ASSERT_TRUE(doc.OnSaveDocument(dir_ / "port.zvk"));
  EXPECT_EQ(doc.m_LabelPos.GetCount(), 0);
  EXPECT_EQ(doc.m_HiddenPos.GetCount(), 0);

  CBrel_WinDoc reopened(context_);
  ASSERT_TRUE(reopened.OnOpenDocument(dir_ / "port.zvk"));
  EXPECT_EQ(reopened.m_ResultContGroup[0].GetPoint(1, 2).label, 1);
  EXPECT_EQ(reopened.m_ResultContGroup[0].GetPoint(2, 0).drawn, 0);
  EXPECT_EQ(reopened.m_ResultContGroup[0].GetPoint(0, 2).label, 0);
  EXPECT_EQ(reopened.m_LabelPos.GetCount(), 0);
  EXPECT_EQ(reopened.m_Inf.m_nCalcState, 3);
  // Lines get their coordinates back from their points.
  EXPECT_EQ(reopened.m_Line.GetAt(0).GetEndPoint(), CPointD(10, 10));
  // Node positions and ranges are rebuilt.
  EXPECT_EQ(reopened.m_DigitalMap.GetNode(4).GetPoint(), CPointF(5.0f, 5.0f));
  EXPECT_EQ(reopened.m_DigitalMap.GetBoundary(0).GetPoint(), CPointF(10.0f, 10.0f));
  EXPECT_FLOAT_EQ(reopened.m_pTriDepthMin[0], 1.0f);
  EXPECT_FLOAT_EQ(reopened.m_pTriDepthMax[0], 4.0f);
  EXPECT_FLOAT_EQ(reopened.m_HCheckLine.GetMaxHeight(), 4.0f);
  EXPECT_FLOAT_EQ(reopened.m_pTriResultMax[0], 0.8f);
  EXPECT_NE(reopened.m_AveArea.GetValue(0), 0.0);  // averages recomputed in state 3

  ASSERT_TRUE(reopened.OnSaveDocument(dir_ / "again.zvk"));
  EXPECT_EQ(ReadFile(dir_ / "port.zvk"), ReadFile(dir_ / "again.zvk"));
  EXPECT_EQ(ReadFile(dir_ / "port.brl"), ReadFile(dir_ / "again.brl"));
  EXPECT_TRUE(ui.Problems().empty());
}

TEST_F(DocumentTest, ContourTextWhenSwitchedOn) {
  context_.contourTextSwitch = 1;
  CBrel_WinDoc doc(context_);
  Populate(doc);
  doc.m_Inf.m_dAreaRotation = 90.0;
  ASSERT_TRUE(doc.OnSaveDocument(dir_ / "port.zvk"));
  std::string text = ReadFile(dir_ / "port.cnt");
  // 12 vertices, one hidden: 11 lines, each "X,Y,level" with CR LF.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11);
  EXPECT_EQ(text.find("\r\n"), text.find('\n') - 1);
  // Vertex (1, 0) turned by 90 degrees: X = y + X0, Y = -x + Y0.
  EXPECT_NE(text.find("100.000000,199.000000,0.500000\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find(",2.000000,0.800000"), std::string::npos);  // the hidden first vertex of line 2
}

TEST_F(DocumentTest, FailedSaveLeavesThePreviousFilesIntact) {
  brel::ScriptedUi ui;
  CBrel_WinDoc doc(context_);
  Populate(doc);
  ASSERT_TRUE(doc.OnSaveDocument(dir_ / "port.zvk"));
  const std::string zvk = ReadFile(dir_ / "port.zvk"), brl = ReadFile(dir_ / "port.brl");
  doc.m_Inf.m_dWaveHeight = 9.0;
  doc.SetModifiedFlag();

  if (geteuid() != 0) {
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(doc.OnSaveDocument(dir_ / "port.zvk"));
    fs::permissions(dir_, fs::perms::owner_all);
  }
  // A directory in the way of the project file: the companion archive must not be
  // replaced either, or it would no longer match the project file.
  fs::rename(dir_ / "port.zvk", dir_ / "keep.zvk");
  fs::create_directory(dir_ / "port.zvk");
  fs::create_directory(dir_ / "port.zvk" / "x");
  EXPECT_FALSE(doc.OnSaveDocument(dir_ / "port.zvk"));
  EXPECT_EQ(ReadFile(dir_ / "port.brl"), brl);
  EXPECT_EQ(ReadFile(dir_ / "keep.zvk"), zvk);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_FALSE(ui.messages().empty());
  // No temporary files are left behind.
  int files = 0;
  for (auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 2);
}

// A kill between the save's two renames used to leave a new companion archive
// beside the old project file, and the pair opened silently with a grid that
// did not fit the area. Temporary files of killed saves stayed for ever.
TEST_F(DocumentTest, APairNotSavedTogetherIsNotTakenAndLeftoversOfKilledSavesGo) {
  brel::ScriptedUi ui;
  {
    CBrel_WinDoc doc(context_);
    Populate(doc);
    ASSERT_TRUE(doc.OnSaveDocument(dir_ / "port.zvk"));
    doc.m_DigitalMap.SetRowCount(2);  // another grid, saved elsewhere
    ASSERT_TRUE(doc.OnSaveDocument(dir_ / "newer.zvk"));
  }
  const std::string pairedCompanion = ReadFile(dir_ / "port.brl");
  fs::copy_file(dir_ / "newer.brl", dir_ / "port.brl", fs::copy_options::overwrite_existing);
  {
    CBrel_WinDoc doc(context_);
    ASSERT_TRUE(doc.OnOpenDocument(dir_ / "port.zvk"));
    EXPECT_EQ(doc.m_Inf.m_nCalcState, 0);
    EXPECT_EQ(doc.m_DigitalMap.GetNodeCount(), 0);
    EXPECT_EQ(doc.m_Sokuten.GetCount(), 4);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text,
              (dir_ / "port.brl").string() + " はこのデータファイルと一緒に保存されたものではありません。水深計算からやり直してください。");
  }
  // The pair as saved together opens whole.
  WriteFile(dir_ / "port.brl", pairedCompanion);
  {
    CBrel_WinDoc doc(context_);
    ASSERT_TRUE(doc.OnOpenDocument(dir_ / "port.zvk"));
    EXPECT_EQ(doc.m_Inf.m_nCalcState, 3);
    EXPECT_EQ(ui.messages().size(), 1u);
  }
  // Leftovers of killed saves of this project go with the next save; other files stay.
  for (const char* name : {".port.zvk.a1B2c3", ".port.brl.XyZ789", ".port.zvk.keep", ".other.zvk.a1B2c3"})
    WriteFile(dir_ / name, "left over");
  CBrel_WinDoc doc(context_);
  Populate(doc);
  ASSERT_TRUE(doc.OnSaveDocument(dir_ / "port.zvk"));
  EXPECT_FALSE(fs::exists(dir_ / ".port.zvk.a1B2c3"));
  EXPECT_FALSE(fs::exists(dir_ / ".port.brl.XyZ789"));
  EXPECT_TRUE(fs::exists(dir_ / ".port.zvk.keep"));
  EXPECT_TRUE(fs::exists(dir_ / ".other.zvk.a1B2c3"));
}

// A save used to replace a read-only (0444) project silently, and to replace
// symbolic links with plain files while their targets kept the old data.
TEST_F(DocumentTest, ReadOnlyProjectsAreRefusedAndLinksAreSavedThrough) {
  brel::ScriptedUi ui;
  CBrel_WinDoc doc(context_);
  Populate(doc);
  ASSERT_TRUE(doc.OnSaveDocument(dir_ / "port.zvk"));
  for (const char* locked : {"port.zvk", "port.brl"}) {
    SCOPED_TRACE(locked);
    const std::string zvk = ReadFile(dir_ / "port.zvk"), brl = ReadFile(dir_ / "port.brl");
    fs::permissions(dir_ / locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    doc.m_Inf.m_dWaveHeight += 1.0;
    const std::size_t before = ui.messages().size();
    EXPECT_FALSE(doc.OnSaveDocument(dir_ / "port.zvk"));
    ASSERT_EQ(ui.messages().size(), before + 1);
    EXPECT_EQ(ui.messages().back().text,
              (dir_ / locked).string() + " は読み取り専用のため保存できません。名前を付けて保存してください。");
    EXPECT_EQ(ReadFile(dir_ / "port.zvk"), zvk);
    EXPECT_EQ(ReadFile(dir_ / "port.brl"), brl);
    fs::permissions(dir_ / locked, fs::perms::owner_read | fs::perms::owner_write);
  }

  // Links (one relative, one absolute) to files in another folder.
  fs::create_directory(dir_ / "real");
  fs::rename(dir_ / "port.zvk", dir_ / "real" / "port.zvk");
  fs::rename(dir_ / "port.brl", dir_ / "real" / "port.brl");
  fs::create_symlink("real/port.zvk", dir_ / "port.zvk");
  fs::create_symlink(dir_ / "real" / "port.brl", dir_ / "port.brl");
  doc.m_Inf.m_dWaveHeight = 7.5;
  ASSERT_TRUE(doc.OnSaveDocument(dir_ / "port.zvk"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "port.zvk"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "port.brl"));
  CBrel_WinDoc reopened(context_);
  ASSERT_TRUE(reopened.OnOpenDocument(dir_ / "real" / "port.zvk"));
  EXPECT_EQ(reopened.m_Inf.m_dWaveHeight, 7.5);
  EXPECT_EQ(reopened.m_Inf.m_nCalcState, 3);  // the pair stayed a pair
}

// With two programs saving one project, each save used to delete the other's
// temporary files as leftovers: about half the saves failed "cannot replace".
TEST_F(DocumentTest, ASaveAnotherProgramIsWritingIsLeftAloneAndReported) {
  brel::ScriptedUi ui;
  CBrel_WinDoc doc(context_);
  Populate(doc);
  ASSERT_TRUE(doc.OnSaveDocument(dir_ / "port.zvk"));
  const std::string zvk = ReadFile(dir_ / "port.zvk");
  std::optional<brel::StagedFile> other = brel::StagedFile::Create(dir_ / "port.brl");  // being written elsewhere
  ASSERT_TRUE(other);
  WriteFile(dir_ / ".port.zvk.Stale1", "left over by a killed save");
  doc.m_Inf.m_dWaveHeight = 3.0;
  EXPECT_FALSE(doc.OnSaveDocument(dir_ / "port.zvk"));
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, (dir_ / "port.zvk").string() +
                                       " は別のウィンドウかプログラムが保存している最中です。しばらくしてから保存し直してください。");
  EXPECT_EQ(ReadFile(dir_ / "port.zvk"), zvk);
  int temporaries = 0;
  for (const auto& e : fs::directory_iterator(dir_)) temporaries += e.path().filename().string().starts_with(".port.brl.");
  EXPECT_EQ(temporaries, 1);  // the other program's file is still there
  // Once the other save is done, this one goes through and the leftover goes.
  ASSERT_TRUE(other->Commit());
  EXPECT_TRUE(doc.OnSaveDocument(dir_ / "port.zvk"));
  EXPECT_FALSE(fs::exists(dir_ / ".port.zvk.Stale1"));
}

TEST_F(DocumentTest, OpenWithoutCompanionKeepsTerrainAndDropsToStateZero) {
  brel::ScriptedUi ui;
  {
    CBrel_WinDoc doc(context_);
    Populate(doc);
    ASSERT_TRUE(doc.OnSaveDocument(dir_ / "port.zvk"));
  }
  fs::remove(dir_ / "port.brl");
  CBrel_WinDoc doc(context_);
  ASSERT_TRUE(doc.OnOpenDocument(dir_ / "port.zvk"));
  EXPECT_EQ(doc.m_Sokuten.GetCount(), 4);
  EXPECT_EQ(doc.m_Inf.m_nCalcState, 0);
  EXPECT_EQ(doc.m_DigitalMap.GetNodeCount(), 0);
  ASSERT_EQ(ui.messages().size(), 1u);
}

// A damaged project file is refused; a damaged companion archive never refuses
// the project: it opens with a warning, without derived data, at calc state 0.
TEST_F(DocumentTest, DamagedProjectFilesAreRefusedDamagedCompanionsOnlyDropped) {
  {
    CBrel_WinDoc doc(context_);
    Populate(doc);
    ASSERT_TRUE(doc.OnSaveDocument(dir_ / "port.zvk"));
  }
  const std::string zvk = ReadFile(dir_ / "port.zvk"), brl = ReadFile(dir_ / "port.brl");
  std::mt19937 random(7);
  int refused = 0;
  auto tryOpen = [&](const std::string& z, const std::string& b) {
    WriteFile(dir_ / "f.zvk", z);
    WriteFile(dir_ / "f.brl", b);
    brel::ScriptedUi ui;
    CBrel_WinDoc doc(context_);
    const bool opened = doc.OnOpenDocument(dir_ / "f.zvk");
    if (!opened) {
      ++refused;
      EXPECT_NE(z, zvk);
      EXPECT_FALSE(ui.messages().empty());
    } else if (!ui.messages().empty()) {
      EXPECT_EQ(doc.m_Inf.m_nCalcState, 0);
      EXPECT_EQ(doc.m_DigitalMap.GetNodeCount(), 0);
      EXPECT_EQ(doc.m_nTriangles, 0);
      EXPECT_EQ(doc.m_ResultContGroup[0].GetLineCount(), 0);
    }
  };
  for (size_t cut = 0; cut < zvk.size(); cut += 7) tryOpen(zvk.substr(0, cut), brl);
  for (size_t cut = 0; cut < brl.size(); cut += 5) tryOpen(zvk, brl.substr(0, cut));
  for (int i = 0; i < 1500; ++i) {
    std::string z = zvk, b = brl;
    std::string& target = i % 2 ? z : b;
    for (int flips = 0; flips < 3; ++flips)
      target[random() % target.size()] ^= static_cast<char>(1u << (random() % 8));
    tryOpen(z, b);
  }
  EXPECT_GT(refused, 100);
}

// A NaN depth in the companion archive used to load: the wave command then
// cleared the old results and wrote "nan" into the solver's input. A companion
// that could not be read refused the whole project, and a project file that had
// lost its last bytes was said not to belong to its companion.
TEST_F(DocumentTest, CompanionThatCannotBeTakenOpensTheProjectWithAWarning) {
  struct Case {
    const char* name;
    std::function<void(CBrel_WinDoc&)> beforeSave;
    std::function<void()> afterSave;
    std::string message;
  };
  const std::string port = (dir_ / "port.zvk").string(), companion = (dir_ / "port.brl").string();
  auto cutEnd = [this](const char* name, std::size_t bytes) {
    const std::string all = ReadFile(dir_ / name);
    WriteFile(dir_ / name, all.substr(0, all.size() - bytes));
  };
  // The save writes no such number any more: a pair of files without their
  // stamps (as older saves wrote them) gets one in a node of the companion, whose
  // records start with the schema, three counts and the pitch (24 bytes) and
  // hold each node as depth and result (two floats).
  auto poisonNode = [&](std::size_t offset, float value) {
    cutEnd("port.zvk", 16);
    cutEnd("port.brl", 16);
    std::string brl = ReadFile(dir_ / "port.brl");
    std::memcpy(brl.data() + offset, &value, sizeof value);
    WriteFile(dir_ / "port.brl", brl);
  };
  const Case cases[] = {
      {"NaN depth", [](CBrel_WinDoc&) {}, [&] { poisonNode(24 + 8 + 0, std::nanf("")); },
       companion + " は壊れています（数値が有限の値ではありません）。"},
      {"infinite result", [](CBrel_WinDoc&) {}, [&] { poisonNode(24 + 0 + 4, INFINITY); },
       companion + " は壊れています（数値が有限の値ではありません）。"},
      {"companion records cut short", [](CBrel_WinDoc&) {}, [&] {
         const std::string all = ReadFile(dir_ / "port.brl");
         WriteFile(dir_ / "port.brl", all.substr(0, all.size() - 36) + all.substr(all.size() - 16));
       },
       companion + " は壊れています（個数が記録の終わりを越えています）。"},
      {"project lost one byte", [](CBrel_WinDoc&) {}, [&] { cutEnd("port.zvk", 1); },
       port + " は壊れています（ファイルの終わりが欠けています）。"},
      {"project lost its stamp", [](CBrel_WinDoc&) {}, [&] { cutEnd("port.zvk", 16); },
       port + " は壊れています（ファイルの終わりが欠けています）。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      CBrel_WinDoc doc(context_);
      Populate(doc);
      c.beforeSave(doc);
      ASSERT_TRUE(doc.OnSaveDocument(dir_ / "port.zvk"));
    }
    c.afterSave();
    brel::ScriptedUi ui;
    CBrel_WinDoc doc(context_);
    ASSERT_TRUE(doc.OnOpenDocument(dir_ / "port.zvk"));
    EXPECT_EQ(doc.m_Sokuten.GetCount(), 4);
    EXPECT_EQ(doc.m_Inf.m_nCalcState, 0);
    EXPECT_EQ(doc.m_DigitalMap.GetNodeCount(), 0);
    EXPECT_EQ(doc.m_nTriangles, 0);
    EXPECT_EQ(doc.m_TriLine.GetCount(), 0);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, c.message + "水深計算からやり直してください。");
  }
}

// A project holding NaN or an infinity where a number must be finite used to load
// and then crash the depth computation, an angle of 1e300 to overflow an int in
// drawing; the load now refuses them.
// A model the loader would refuse used to be saved all the same: the project
// then no longer opened, and every earlier edit in it was out of reach. The save
// refuses it with the loader's own reason and keeps the files it would replace;
// the loader still refuses such a project file written by anything else. The
// companion archive is checked as its loader checks it: every number finite
// and every index of the grid and the triangulation naming something there.
TEST_F(DocumentTest, WhatTheLoaderWouldRefuseIsRefusedBySaveAndOpen) {
  const double nan = std::nan(""), inf = INFINITY;
  struct Case {
    const char* name;
    std::function<void(CBrel_WinDoc&)> damage;
    const char* reason;
    bool inProjectFile;  // else in the companion archive
  };
  const char* notFinite = "数値が有限の値ではありません";
  const Case cases[] = {
      {"point coordinate", [&](CBrel_WinDoc& d) { d.m_Sokuten.AddPoint(nan, 0, 0, 0, {}); }, notFinite, true},
      {"point height", [&](CBrel_WinDoc& d) { d.m_Sokuten.AddPoint(5, 5, 0, -inf, {}); }, notFinite, true},
      {"line height", [&](CBrel_WinDoc& d) { d.m_Line.AddLine(0, 0, 10, 0, 0, 0, 1, 0.25, nan, 2, 0, 1); },
       notFinite, true},
      {"area origin", [&](CBrel_WinDoc& d) { d.m_CalArea.SetOrigin(inf, 0); }, notFinite, true},
      {"pitch", [&](CBrel_WinDoc& d) { d.m_CalArea.SetPitch(nan); }, notFinite, true},
      {"wave period", [&](CBrel_WinDoc& d) { d.m_Inf.m_dWavePeriod = inf; }, notFinite, true},
      {"design tide", [&](CBrel_WinDoc& d) { d.m_Inf.m_dDesignTide = nan; }, notFinite, true},
      {"averaging polygon vertex",
       [&](CBrel_WinDoc& d) {
         auto polygon = std::make_unique<CPointList>(CPointD(0, 0));
         for (CPointD v : {CPointD(inf, 0), CPointD(1, 1), CPointD(0, 1), CPointD(0, 0)}) polygon->AddTail(v);
         d.m_AveArea.AddArea(std::move(polygon));
       },
       notFinite, true},
      {"area rotation", [&](CBrel_WinDoc& d) { d.m_Inf.m_dAreaRotation = nan; }, notFinite, true},
      {"area rotation of 1e300", [&](CBrel_WinDoc& d) { d.m_Inf.m_dAreaRotation = 1e300; },
       "角度が100万度を超えています", true},
      {"direction beyond a million degrees", [&](CBrel_WinDoc& d) { d.m_Inf.m_dDirection = -1000000.5; },
       "角度が100万度を超えています", true},
      {"period divisions", [&](CBrel_WinDoc& d) { d.m_Inf.m_nPeriodDivisions = 31; }, "が0～30の範囲にありません",
       true},
      {"line end outside the point table",
       [&](CBrel_WinDoc& d) { d.m_Line.AddLine(0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 9999); },
       "が測点の表にない点を指しています", true},
      {"node depth",
       [](CBrel_WinDoc& d) {
         CCalValue v = d.m_DigitalMap.GetNode(0);
         v.SetDepth(std::nanf(""));
         d.m_DigitalMap.SetNode(0, v);
       },
       notFinite, false},
      {"contour level", [](CBrel_WinDoc& d) { d.m_ResultContGroup[0].SetLevel(0, INFINITY); }, notFinite, false},
      {"grid node index", [](CBrel_WinDoc& d) { d.m_DigitalMap.SetNodeIndex(0, 1, 8); }, "節点番号 8 が範囲外です",
       false},
      {"triangle corner", [](CBrel_WinDoc& d) { d.m_pTriNodes[1] = 8; }, "三角形の頂点が節点の表の外を指しています",
       false},
      {"depth-check segment", [](CBrel_WinDoc& d) { d.m_HCheckLine.SetEnd(0, 2); },
       "水深ﾁｪｯｸの線分が頂点の表の外を指しています", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    brel::ScriptedUi ui;
    CBrel_WinDoc doc(context_);
    Populate(doc);
    ASSERT_TRUE(doc.OnSaveDocument(dir_ / "bad.zvk"));
    const std::string zvk = ReadFile(dir_ / "bad.zvk"), brl = ReadFile(dir_ / "bad.brl");
    c.damage(doc);
    doc.SetModifiedFlag();
    EXPECT_FALSE(doc.OnSaveDocument(dir_ / "bad.zvk"));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadFile(dir_ / "bad.zvk"), zvk);
    EXPECT_EQ(ReadFile(dir_ / "bad.brl"), brl);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text.rfind((dir_ / "bad.zvk").string() + " を保存できませんでした。\n", 0), 0u);
    EXPECT_NE(ui.messages()[0].text.find(c.reason), std::string::npos) << ui.messages()[0].text;
    // The positions gathered for the companion's records are not left behind.
    EXPECT_EQ(doc.m_LabelPos.GetCount(), 0);
    EXPECT_EQ(doc.m_HiddenPos.GetCount(), 0);
    CBrel_WinDoc kept(context_);
    EXPECT_TRUE(kept.OnOpenDocument(dir_ / "bad.zvk"));
    if (!c.inProjectFile) continue;

    // The same model in a project file written without the check.
    CArchive unchecked = CArchive::ForStoring();
    doc.Serialize(unchecked);
    WriteFile(dir_ / "raw.zvk", unchecked.Bytes());
    CBrel_WinDoc reopened(context_);
    EXPECT_FALSE(reopened.OnOpenDocument(dir_ / "raw.zvk"));
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_NE(ui.messages()[1].text.find(c.reason), std::string::npos) << ui.messages()[1].text;
    fs::remove(dir_ / "raw.zvk");
  }
  // No temporary files are left behind.
  int files = 0;
  for (auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 2);
}

// A computation area of 2 147 483 647 rows used to open silently and freeze the
// grid display; counts the solvers cannot take are refused with the reason, by
// the open and, before anything is written, by the save.
TEST_F(DocumentTest, AreaCountsBeyondTheSolversAreRefused) {
  struct Case {
    int x, y;
    bool opens;
  } cases[] = {{99999, 21475, true}, {0, 0, true}, {3, 2147483647, false}, {100000, 2, false},
               {99999, 21476, false}, {-1, 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " x " + std::to_string(c.y));
    brel::ScriptedUi ui;
    CBrel_WinDoc doc(context_);
    doc.m_CalArea.SetCountX(c.x);
    doc.m_CalArea.SetCountY(c.y);
    EXPECT_EQ(doc.OnSaveDocument(dir_ / "area.zvk"), c.opens);
    CArchive unchecked = CArchive::ForStoring();
    doc.Serialize(unchecked);
    WriteFile(dir_ / "raw.zvk", unchecked.Bytes());
    CBrel_WinDoc reopened(context_);
    EXPECT_EQ(reopened.OnOpenDocument(dir_ / "raw.zvk"), c.opens);
    if (!c.opens) {
      ASSERT_EQ(ui.messages().size(), 2u);
      for (const auto& message : ui.messages())
        EXPECT_NE(message.text.find(kAreaCountsTooLargeText), std::string::npos);
    }
  }
}

// A FIFO as the project file, or as the companion beside an intact project,
// blocked the program for ever in open(); /dev/zero behind a link or a huge
// file was read whole on the window's thread before the refusal.
TEST_F(DocumentTest, OnlyRegularFilesOfAProjectsSizeAreOpened) {
  {
    CBrel_WinDoc doc(context_);
    Populate(doc);
    ASSERT_TRUE(doc.OnSaveDocument(dir_ / "port.zvk"));
  }
  ASSERT_EQ(::mkfifo((dir_ / "pipe.zvk").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir_ / "zero.zvk");
  std::ofstream(dir_ / "huge.zvk") << "x";
  fs::resize_file(dir_ / "huge.zvk", std::uintmax_t{2} << 30);  // sparse
  struct Case {
    const char* file;
    const char* why;
  } refused[] = {
      {"pipe.zvk", "通常のファイルではありません"},
      {"zero.zvk", "通常のファイルではありません"},
      {"huge.zvk", "ファイルが大きすぎます"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.file);
    brel::ScriptedUi ui;
    CBrel_WinDoc doc(context_);
    EXPECT_FALSE(doc.OnOpenDocument(dir_ / c.file));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text.rfind((dir_ / c.file).string() + " を開けませんでした。", 0), 0u);
    EXPECT_NE(ui.messages()[0].text.find(c.why), std::string::npos);
  }
  // The terrain of an intact project opens beside a companion that is a FIFO.
  fs::remove(dir_ / "port.brl");
  ASSERT_EQ(::mkfifo((dir_ / "port.brl").c_str(), 0600), 0);
  brel::ScriptedUi ui;
  CBrel_WinDoc doc(context_);
  EXPECT_TRUE(doc.OnOpenDocument(dir_ / "port.zvk"));
  EXPECT_EQ(doc.m_Sokuten.GetCount(), 4);
  EXPECT_EQ(doc.m_DigitalMap.GetNodeCount(), 0);
  EXPECT_EQ(doc.m_Inf.m_nCalcState, 0);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_NE(ui.messages()[0].text.find("通常のファイルではありません"), std::string::npos);
}

TEST_F(DocumentTest, SaveAsCopiesTheSideFilesOnlyToANewBase) {
  CBrel_WinDoc doc(context_);
  Populate(doc);
  ASSERT_TRUE(doc.SaveAs(dir_ / "a.zvk"));  // untitled before: nothing to copy
  for (const char* ext : {".cal", ".pnz", ".KKA", ".elm"}) WriteFile(dir_ / (std::string("a") + ext), ext);
  fs::create_directory(dir_ / "v1.2");
  ASSERT_TRUE(doc.SaveAs(dir_ / "v1.2" / "b.zvk"));
  EXPECT_EQ(doc.m_strPath, (dir_ / "v1.2" / "b.zvk").string());
  EXPECT_EQ(ReadFile(dir_ / "v1.2" / "b.cal"), ".cal");
  EXPECT_EQ(ReadFile(dir_ / "v1.2" / "b.kka"), ".KKA");
  EXPECT_EQ(ReadFile(dir_ / "v1.2" / "b.elm"), ".elm");  // the table's summary goes with it
  EXPECT_FALSE(fs::exists(dir_ / "v1.2" / "b.yno"));
  ASSERT_TRUE(doc.SaveAs(dir_ / "v1.2" / "b.zvk"));  // same base: nothing copied onto itself
  EXPECT_EQ(ReadFile(dir_ / "v1.2" / "b.cal"), ".cal");
}

// A project named with a newline ran to its end, and then its own result
// marker, which holds the name on a line of its own, was refused for good. A
// name with a line end or another control character is refused before
// anything is written, naming the character; spaces and non-ASCII names stay.
TEST_F(DocumentTest, SaveAsRefusesANameItsDataSetCannotCarry) {
  CBrel_WinDoc doc(context_);
  Populate(doc);
  ASSERT_TRUE(doc.SaveAs(dir_ / "a.zvk"));
  WriteFile(dir_ / "a.cal", "input");
  struct Case {
    std::string name;
    const char* said;  // nullptr: saved
  } cases[] = {
      {"harbour\n1.zvk", "ﾌｧｲﾙ名 harbour<0x0A>1.zvk に改行 (LF, 0x0A) が含まれています。"},
      {"harbour\r.zvk", "ﾌｧｲﾙ名 harbour<0x0D>.zvk に改行 (CR, 0x0D) が含まれています。"},
      {"harbour\t2.zvk", "ﾌｧｲﾙ名 harbour<0x09>2.zvk にタブ (0x09) が含まれています。"},
      {"har\x1b\x7f.zvk", "ﾌｧｲﾙ名 har<0x1B><0x7F>.zvk に制御文字 (0x1B) が含まれています。"},
      {"harbour 3.zvk", nullptr},
      {"\xe6\xb8\xaf.zvk", nullptr},  // 港 in UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said ? c.said : c.name);
    brel::ScriptedUi ui;
    ASSERT_TRUE(doc.SaveAs(dir_ / "a.zvk"));
    EXPECT_EQ(doc.SaveAs(dir_ / c.name), c.said == nullptr);
    if (!c.said) {
      EXPECT_TRUE(ui.messages().empty());
      EXPECT_EQ(ReadFile(fs::path(dir_ / c.name).replace_extension(".cal")), "input");
      continue;
    }
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, "名前を付けて保存");
    EXPECT_EQ(ui.messages()[0].text,
              std::string(c.said) +
                  "計算結果の目印と計算中の印にはﾃﾞｰﾀ名を1行で書くため、この名前はそのまま書けません。\n"
                  "この名前では保存しません。改行や制御文字を含まない名前を付けてください。");
    EXPECT_EQ(doc.m_strPath, (dir_ / "a.zvk").string());
    for (const auto& e : fs::directory_iterator(dir_)) EXPECT_NE(e.path().stem(), fs::path(c.name).stem());
  }
}

// Save As copied the old name's side files with whatever stood under their
// names: another user's link (a shared folder) had its target copied into the
// new project, a named pipe held the save. Only regular files are copied; any
// other is named, and why.
TEST_F(DocumentTest, SaveAsCopiesNoSideFileThroughALinkOrFromAPipe) {
  brel::ScriptedUi ui;
  CBrel_WinDoc doc(context_);
  Populate(doc);
  ASSERT_TRUE(doc.SaveAs(dir_ / "a.zvk"));
  fs::create_directories(dir_ / "elsewhere");
  WriteFile(dir_ / "elsewhere" / "secret", "another user's file");
  fs::create_symlink(dir_ / "elsewhere" / "secret", dir_ / "a.cal");
  ASSERT_EQ(::mkfifo((dir_ / "a.kka").c_str(), 0600), 0);
  WriteFile(dir_ / "a.pnz", "own data set");
  fs::create_directory(dir_ / "new");
  ASSERT_TRUE(doc.SaveAs(dir_ / "new" / "b.zvk"));
  EXPECT_FALSE(fs::exists(dir_ / "new" / "b.cal"));
  EXPECT_FALSE(fs::exists(dir_ / "new" / "b.kka"));
  EXPECT_EQ(ReadFile(dir_ / "new" / "b.pnz"), "own data set");
  ASSERT_EQ(ui.messages().size(), 2u);
  EXPECT_EQ(ui.messages()[0].text, (dir_ / "a.cal").string() + " をコピーできませんでした。\n" + (dir_ / "a.cal").string() +
                                       " を開けませんでした。\nシンボリックリンクです。計算のファイルはリンクの先を読みません。");
  EXPECT_EQ(ui.messages()[1].text, (dir_ / "a.kka").string() + " をコピーできませんでした。\n" + (dir_ / "a.kka").string() +
                                       " を開けませんでした。\n通常のファイルではありません（デバイスや名前付きパイプなど）。");
}

// The marker of pending results names its data set and table: a copy of it
// under the new name would vouch for nothing there, and the new project would
// lose the pending table. The new name gets a marker of its own for the copied
// table; a marker that vouches for no table of the old name is not carried.
TEST_F(DocumentTest, SaveAsGivesPendingResultsAMarkerOfTheNewName) {
  for (const bool vouches : {true, false}) {
    SCOPED_TRACE(vouches ? "a marker of the table" : "a bare \"2\"");
    fs::remove_all(dir_ / "new");
    fs::create_directory(dir_ / "new");
    CBrel_WinDoc doc(context_);
    Populate(doc);
    ASSERT_TRUE(doc.SaveAs(dir_ / "a.zvk"));
    WriteFile(dir_ / "a.KKA", "the pending table");
    WriteFile(dir_ / "a.cal", "the solver input");
    WriteFile(dir_ / "a.pnz", "\"title\"\r\n2\r\n");
    if (vouches) {
      ASSERT_TRUE(WriteResultMarker(dir_, "a", ConditionsOnDisk(dir_, "a")));
    } else {
      WriteFile(dir_ / "a.yno", "2\r\n");
    }
    ASSERT_EQ(CheckResultMarker(dir_, "a"), vouches ? ResultMarker::kVouches : ResultMarker::kEarlierVersion);
    ASSERT_TRUE(doc.SaveAs(dir_ / "new" / "b.zvk"));
    EXPECT_EQ(ReadFile(dir_ / "new" / "b.kka"), "the pending table");
    EXPECT_EQ(CheckResultMarker(dir_ / "new", "b"), vouches ? ResultMarker::kVouches : ResultMarker::kNone);
    EXPECT_EQ(ReadFile(dir_ / "new" / "b.yno").find("\r\nb\r\n") != std::string::npos, vouches);
  }
}

// Save As used to leave another project's result table and batch marker beside
// the new name, and the new project then showed that result as its own; the
// summary of that result goes as well.
TEST_F(DocumentTest, SaveAsClearsSideFilesTheProjectDoesNotHave) {
  for (const bool titled : {true, false}) {
    SCOPED_TRACE(titled);
    fs::create_directories(dir_ / "other");
    for (const char* name : {"c.KKA", "c.ELM", "c.yno", "c.cal"}) WriteFile(dir_ / "other" / name, "another project's");
    CBrel_WinDoc doc(context_);
    Populate(doc);
    if (titled) {
      ASSERT_TRUE(doc.OnSaveDocument(dir_ / "a.zvk"));
      doc.SetPathName((dir_ / "a.zvk").string());
      WriteFile(dir_ / "a.cal", "own input");
    }
    ASSERT_TRUE(doc.SaveAs(dir_ / "other" / "c.zvk"));
    EXPECT_FALSE(fs::exists(brel::ResolveNoCase(dir_ / "other" / "c.kka")));
    EXPECT_FALSE(fs::exists(brel::ResolveNoCase(dir_ / "other" / "c.elm")));
    EXPECT_FALSE(fs::exists(dir_ / "other" / "c.yno"));
    EXPECT_EQ(ReadFile(dir_ / "other" / "c.cal"), titled ? "own input" : "");
    fs::remove_all(dir_ / "other");
  }
}

// Another program saves the project this document has open: this document's
// save asks first, and No keeps the other program's work.
TEST_F(DocumentTest, ASaveAsksBeforeOverwritingWhatAnotherProgramWroteSince) {
  brel::ScriptedUi ui;
  const fs::path project = dir_ / "port.zvk";
  const auto remarksIn = [&] {
    CBrel_WinDoc reader(context_);
    EXPECT_TRUE(reader.OnOpenDocument(project));
    return reader.m_Inf.m_strRemarks.bytes();
  };
  {
    CBrel_WinDoc made(context_);
    ASSERT_TRUE(made.OnNewDocument());
    ASSERT_TRUE(made.OnSaveDocument(project));
  }
  CBrel_WinDoc doc(context_);
  ASSERT_EQ(doc.Open(project), CBrel_WinDoc::OpenOutcome::kOpened);
  EXPECT_FALSE(doc.ReadOnly());
  doc.m_Inf.m_strRemarks = brel::Cp932String::FromBytes("mine");

  // An unchanged file is saved without a question, also after the document
  // saved itself (as the wave computation does).
  ASSERT_TRUE(doc.OnSaveDocument(project));
  doc.SetModifiedFlag();
  EXPECT_TRUE(doc.Save());
  EXPECT_TRUE(ui.messages().empty());

  // Another program, which keeps no lock, changes the remarks and saves.
  {
    CBrel_WinDoc other(context_);
    ASSERT_TRUE(other.OnOpenDocument(project));
    other.m_Inf.m_strRemarks = brel::Cp932String::FromBytes("theirs");
    ASSERT_TRUE(other.OnSaveDocument(project));
  }
  ASSERT_EQ(remarksIn(), "theirs");

  doc.SetModifiedFlag();
  ui.Answer(brel::MsgAnswer::No);
  EXPECT_FALSE(doc.Save());
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages().back().caption, "上書き保存");
  EXPECT_EQ(ui.messages().back().buttons, brel::MsgButtons::YesNo);
  EXPECT_EQ(ui.messages().back().text,
            project.string() +
                " は、このウィンドウで開いた後に他のプログラムによって書き換えられています。\n"
                "上書きすると、その変更は失われます。上書きしますか？");
  EXPECT_EQ(remarksIn(), "theirs");
  EXPECT_TRUE(doc.IsModified());

  ui.Answer(brel::MsgAnswer::Yes);
  EXPECT_TRUE(doc.Save());
  EXPECT_EQ(remarksIn(), "mine");
  EXPECT_FALSE(doc.IsModified());
  // Its own save is this document's from now on: no question again.
  doc.SetModifiedFlag();
  EXPECT_TRUE(doc.Save());
  EXPECT_EQ(ui.messages().size(), 2u);
  EXPECT_TRUE(ui.Problems().empty());
}

TEST_F(DocumentTest, NewDocumentTakesTheStartupDefaultsItShould) {
  context_.startupDefaults.m_dWaveHeight = 3.5;
  context_.startupDefaults.m_nRepetitions = 77;    // not taken
  context_.startupDefaults.m_dAreaRotation = 10.0;  // not taken
  context_.startupDefaults.m_dReflectivity[9] = 0.95;
  context_.startupDefaults.m_nLineStyle[12] = 5;    // not taken (entries 10..16)
  context_.defaultArea.SetPitch(2.5);
  context_.defaultArea.SetCountX(40);
  CBrel_WinDoc doc(context_);
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(doc.m_Inf.m_dWaveHeight, 3.5);
  EXPECT_EQ(doc.m_Inf.m_nRepetitions, CBrel_Inf().m_nRepetitions);
  EXPECT_EQ(doc.m_Inf.m_dAreaRotation, 270.0);
  EXPECT_EQ(doc.m_Inf.m_dReflectivity[9], 0.95);
  EXPECT_EQ(doc.m_Inf.m_nLineStyle[12], CBrel_Inf().m_nLineStyle[12]);
  EXPECT_EQ(doc.m_CalArea.GetPitch(), 2.5);
  EXPECT_EQ(doc.m_CalArea.GetCountX(), 40);
  EXPECT_TRUE(doc.IsUntitled());
}

TEST(DocumentUpkeep, NormalizeDirection) {
  DocumentContext context;
  CBrel_WinDoc doc(context);
  struct Row { int mode; double north, direction, expected; } rows[] = {
      {0, 0, 270, 0},
      {0, 0, -90 - 5e-7, -5e-7},
      {0, 0, -90 - 2e-6, -2e-6},
      {1, 0, 0, 270},
      {2, 0, 0, 270},
      {1, 10, 30, 310},
      {2, 10, 30, 250},
      {0, 0, 1e12, std::fmod(1e12 + 90.0, 360.0)},
  };
  for (const Row& r : rows) {
    doc.m_Inf.m_nDirectionMode = r.mode;
    doc.m_Inf.m_dMagneticNorth = r.north;
    doc.m_Inf.m_dDirection = r.direction;
    EXPECT_NEAR(doc.NormalizeDirection(), r.expected, 1e-9) << r.mode << " " << r.direction;
  }
}

TEST(DocumentUpkeep, PointLinksKeepTheFirstEightPassingLines) {
  DocumentContext context;
  CBrel_WinDoc doc(context);
  int hub = doc.m_Sokuten.AddPoint(0, 0, 0, 0, {});
  for (int i = 0; i < 10; ++i) {
    int other = doc.m_Sokuten.AddPoint(i + 1.0, 1.0, 0, 0, {});
    doc.m_Line.AddLine(0, 0, i + 1.0, 1.0, 0, 0, 0, 0, 0, i == 0 ? 0 : 1, hub, other);
  }
  doc.RebuildPointLinks(1);  // terrain lines only: slots 1..9, nine lines
  CSokutenZokusei p = doc.m_Sokuten.GetAt(hub);
  ASSERT_EQ(p.GetLinkCount(), 8);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(p.GetLink(k), k + 1);
  EXPECT_EQ(doc.m_Sokuten.GetAt(1).GetLinkCount(), 0);  // its only line is plain
  doc.RebuildPointLinks(3);  // auxiliary only: none
  EXPECT_EQ(doc.m_Sokuten.GetAt(hub).GetLinkCount(), 0);
}

TEST_F(DocumentTest, InvalidateResultsDropsTheBatchMarkerOnlyOfATitledProject) {
  WriteFile(dir_ / "yno", "x");
  CBrel_WinDoc doc(context_);
  Populate(doc);
  doc.InvalidateResults();
  EXPECT_EQ(doc.m_Inf.m_nCalcState, 0);
  EXPECT_EQ(doc.m_DigitalMap.GetNodeCount(), 0);
  EXPECT_EQ(doc.m_nTriangles, 0);
  EXPECT_TRUE(doc.m_pTriNodes.empty());

  doc.SetPathName((dir_ / "port.zvk").string());
  WriteFile(dir_ / "port.YNO", "x");
  doc.InvalidateResults();
  EXPECT_FALSE(fs::exists(dir_ / "port.YNO"));
  EXPECT_TRUE(fs::exists(dir_ / "yno"));
}

TEST_F(DocumentTest, ClearWaveResultsKeepsDepthsAndState) {
  CBrel_WinDoc doc(context_);
  Populate(doc);
  doc.m_pTriResultMax.assign(1, 3.0f);
  doc.ClearWaveResults();
  EXPECT_EQ(doc.m_DigitalMap.GetNode(3).GetResult(0, 0), 0.0);
  EXPECT_EQ(doc.m_DigitalMap.GetNode(3).GetDepth(), 4.0f);
  EXPECT_EQ(doc.m_DigitalMap.GetWaveHeight(), 0.0);
  EXPECT_EQ(doc.m_pTriResultMax[0], 0.0f);
  EXPECT_EQ(doc.m_ResultContGroup[0].GetLineCount(), 0);
  EXPECT_EQ(doc.m_Inf.m_nCalcState, 3);
}

TEST_F(DocumentTest, RestoredPositionsFollowTheLevelsAndAreDroppedWhenTheLineIsGone) {
  CBrel_WinDoc doc(context_);
  Populate(doc);
  doc.CollectContourLabels(0);
  ASSERT_EQ(doc.m_LabelPos.GetCount(), 1);
  EXPECT_EQ(doc.m_LabelPos.GetLevel(0), 0.5);
  EXPECT_EQ(doc.m_LabelPos.GetLineNo(0), 1);  // second line of level 0.5
  EXPECT_EQ(doc.m_LabelPos.GetPointNo(0), 2);

  // Regenerated contours where level 0.5 now has one line only: the label is dropped.
  CContGroup& g = doc.m_ResultContGroup[0];
  g.SetLevel(1, 0.8);
  CContPoint plain = g.GetPoint(1, 2);
  plain.label = 0;
  g.SetPoint(1, 2, plain);
  doc.RestoreContourLabels(0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(g.GetPoint(i, j).label, 0) << i << "," << j;
  EXPECT_EQ(doc.m_LabelPos.GetCount(), 0);

  // Nothing qualifies: the list is emptied, not left stale.
  doc.m_LabelPos.SetCount(1);
  doc.m_LabelPos.Alloc();
  CBrel_WinDoc empty(context_);
  empty.m_LabelPos.SetCount(2);
  empty.m_LabelPos.Alloc();
  empty.CollectContourLabels(0);
  EXPECT_EQ(empty.m_LabelPos.GetCount(), 0);
  empty.m_LabelPos.SetCount(2);
  empty.m_LabelPos.Alloc();
  empty.RestoreContourLabels(1);
  EXPECT_EQ(empty.m_LabelPos.GetCount(), 0);
}

}  // namespace
