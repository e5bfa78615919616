/*
 * Tests of importing the sibling programs' .hqw and .eqj archives into a project document. Each
 * case builds an archive with the Hqw or Eqj fixture, writes it to a scratch file, imports it with
 * ImportHqwFile or ImportEqjFile, and checks the document's conditions, points, lines, blocks and
 * areas, along with the messages a ScriptedUi records. An accepted archive replaces what the
 * document held and returns 0. A refused or missing one returns −1, shows one message and leaves
 * the document as it was. Truncated and bit-flipped archives are swept to check that no import
 * leaves a line to a missing point.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "main/edit/archive_import.h"
#include "main/edit/tests/archive_fixture.h"
#include "main/edit/tests/import_test_support.h"
#include "main/model/archive.h"
#include "platform/ui.h"

namespace {

using Strings = std::vector<std::string>;

class ArchiveImportTest : public ::testing::Test {
 protected:
  // The scratch name matters: a .pvx companion is looked up beside the archive by its stem, so
  // tests that place one pass a matching name.
  int ImportHqw(const Hqw& hqw, const std::string& name = "site.hqw") {
    return ImportHqwFile(doc_, ScratchFile(name, hqw.Bytes()));
  }

  // Declared before doc_ because members are built in declaration order and doc_ is constructed
  // from context_.
  DocumentContext context_;
  CBrel_WinDoc doc_{context_};
  brel::ScriptedUi ui_;
};


// The point at (500, 500) and calc state 3 set first must not survive, which shows the import
// replaces terrain and conditions rather than adding to them.
TEST_F(ArchiveImportTest, HqwReplacesConditionsAndTerrain) {
  doc_.m_Sokuten.AddPoint(500.0, 500.0, 0, 0.0, brel::Cp932String());
  doc_.m_Inf.m_nCalcState = 3;
  ASSERT_EQ(ImportHqw(SampleHqw()), 0);
  const CBrel_Inf& inf = doc_.m_Inf;
  EXPECT_EQ(inf.m_nPaperSize, 3);
  EXPECT_EQ(inf.m_nOrientation, 1);
  EXPECT_EQ(inf.m_nMarginTop, 11);
  EXPECT_EQ(inf.m_nMarginLeft, 14);
  // The fixture writes a drawable height of 257; the document holds 10 more.
  EXPECT_EQ(inf.m_nDrawHeight, 267);
  EXPECT_EQ(inf.m_nDrawWidth, 380);
  EXPECT_EQ(inf.m_dCenterY, 2500.0);
  EXPECT_EQ(inf.m_nScale, 500);
  EXPECT_EQ(inf.m_dRotation, 30.0);
  EXPECT_EQ(brel::ToUtf8(inf.m_strRemarks), "備考");
  EXPECT_EQ(inf.m_nShowReflectivity, 1);
  EXPECT_EQ(inf.m_nMouseTolerance, 6);
  EXPECT_EQ(inf.m_dTabletTolerance, 2.5);
  // The fixture writes i % 10 + 1 for the 17 line styles, so index 9 gives 10 and index 16 gives
  // 7.
  EXPECT_EQ(inf.m_nLineStyle[9], 10);
  EXPECT_EQ(inf.m_nLineStyle[16], 7);
  // The ten reflectivities are written as 0.05 * i + 0.5, so index 9 is 0.95.
  EXPECT_DOUBLE_EQ(inf.m_dReflectivity[9], 0.95);
  EXPECT_EQ(inf.m_nResultDrawing, 3);
  EXPECT_EQ(inf.m_nColorCount, 0);
  // Wave model 1 in the archive is stored as 2.
  EXPECT_EQ(inf.m_nWaveModel, 2);
  EXPECT_EQ(inf.m_dWaveHeight, 2.5);
  EXPECT_EQ(inf.m_dWavePeriod, 8.0);
  EXPECT_EQ(inf.m_dDesignTide, 1.2);
  EXPECT_EQ(inf.m_dBreakGroundHeight, -12.0);
  // Both heights take the −12 ground value; the −99 written after it reaches neither.
  EXPECT_EQ(inf.m_dDeepGroundHeight, -12.0);
  EXPECT_EQ(inf.m_dMagneticNorth, 7.0);
  EXPECT_EQ(brel::ToUtf8(inf.m_strCompass), "SSW");
  EXPECT_EQ(inf.m_nDirectionMode, 0);
  EXPECT_EQ(inf.m_dSmax, 25.0);
  EXPECT_EQ(inf.m_dSpreadRight, 45.0);
  EXPECT_EQ(inf.m_dSpreadLeft, 40.0);
  EXPECT_EQ(inf.m_nDirectionDivisions, 12);
  EXPECT_EQ(inf.m_nPeriodDivisions, 5);
  EXPECT_EQ(inf.m_nAverageMethod, 2);
  EXPECT_EQ(inf.m_dMapTextSize, 1.5);
  EXPECT_EQ(inf.m_nLegendCount, 4);
  EXPECT_EQ(inf.m_ptNorthArrow, CPointD(10.0, 20.0));
  EXPECT_EQ(inf.m_ptIncidentInfo, CPointD(30.0, 40.0));
  // The archive's direction of 0.0 gives an area rotation of 270.
  EXPECT_EQ(inf.m_dAreaRotation, 270.0);
  EXPECT_EQ(inf.m_nCalcState, 0);

  // The old point is gone; slots stay as written.
  EXPECT_EQ(PointList(doc_), (Strings{"0.000,0.000", "10.000,0.000", "10.000,10.000"}));
  // The capacity is the fixed .hqw slot count, not the three points written.
  EXPECT_EQ(doc_.m_Sokuten.GetCapacity(), kHqwPointSlots);
  EXPECT_EQ(doc_.m_Sokuten.GetAt(7).GetPoint(), CPointD(10.0, 10.0));
  // Class 2 becomes a terrain line with boundary, class 3 a plain line, and the
  // line whose extra int is 2 is dropped.
  ASSERT_EQ(LineList(doc_), (Strings{"0.000,0.000-10.000,0.000", "10.000,0.000-10.000,10.000"}));
  // Slot 0 is the class-2 line from slot 0 to slot 3, written with reflection 4 and transmissivity
  // 0.25.
  CLineZokusei terrain = doc_.m_Line.GetAt(0);
  EXPECT_EQ(terrain.GetLineClass(), kTerrainLine);
  EXPECT_EQ(terrain.GetBoundaryMode(), kBoundaryValid);
  EXPECT_EQ(terrain.GetReflectionKind(), 4);
  EXPECT_EQ(terrain.GetTransmissivity(), 0.25);
  EXPECT_EQ(terrain.GetEndPoint(), CPointD(10.0, 0.0));
  CLineZokusei plain = doc_.m_Line.GetAt(1);
  EXPECT_EQ(plain.GetLineClass(), kPlainLine);
  EXPECT_EQ(plain.GetBoundaryMode(), kGroundHeightLine);
  EXPECT_EQ(plain.GetReflectionKind(), 9);
  // Blocks of kinds 1 and 2 only.
  ASSERT_EQ(doc_.m_Block.GetCount(), 2);
  EXPECT_EQ(doc_.m_Block.GetAt(1).GetPoint(), CPointD(5.0, 6.0));
  // These come from the five values written last: origin 100, 200, pitch 5, counts 40 and 30.
  EXPECT_EQ(doc_.m_CalArea.GetOrigin(), CPointD(100.0, 200.0));
  EXPECT_EQ(doc_.m_CalArea.GetPitch(), 5.0);
  EXPECT_EQ(doc_.m_CalArea.GetCountX(), 40);
  EXPECT_EQ(doc_.m_CalArea.GetCountY(), 30);
  // site.hqw has no .pvx beside it, so no averaging polygon comes in.
  EXPECT_EQ(doc_.m_AveArea.GetPolygonCount(), 0);
  EXPECT_TRUE(doc_.IsModified());
  EXPECT_TRUE(ui_.messages().empty());
}

// Each case rewrites the sample's first int, wave model and direction. A first int of 2 means
// schema 0, which writes no variant, no reflectivities and no per-line extra int, so all three
// lines come in. Schema 2 writes the extra int, and the third line, whose extra is 2, is dropped.
// The rotations trace 270 → 0, 0 → 270 and 90 → 180.
TEST_F(ArchiveImportTest, HqwSchemasAndMappings) {
  const CBrel_Inf defaults;
  struct Case {
    const char* name;
    int first, waveModel;
    double direction;
    int paper, waveModelStored;
    double rotation;
    bool reflectivitiesRead;
    std::size_t lines;
  } cases[] = {
      {"first int 0 or more is the paper of schema 0", 2, 0, 270.0, 2, 0, 0.0, false, 3},
      {"schema 1 has no variant flag", -1, 1, 0.0, 3, 2, 270.0, true, 3},
      {"schema 2 has the variant flag", -2, 1, 90.0, 3, 2, 180.0, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hqw h = SampleHqw();
    h.first = c.first;
    h.waveModel = c.waveModel;
    h.direction = c.direction;
    CBrel_WinDoc doc(context_);
    ASSERT_EQ(ImportHqwFile(doc, ScratchFile("case.hqw", h.Bytes())), 0);
    EXPECT_EQ(doc.m_Inf.m_nPaperSize, c.paper);
    EXPECT_EQ(doc.m_Inf.m_nWaveModel, c.waveModelStored);
    EXPECT_DOUBLE_EQ(doc.m_Inf.m_dAreaRotation, c.rotation);
    // No case reaches schema 4, the first to write the show-reflectivity flag, so the flag keeps
    // its default.
    EXPECT_EQ(doc.m_Inf.m_nShowReflectivity, defaults.m_nShowReflectivity);
    // Differs from the default only when the ten reflectivities were read, and only schema 1 and
    // up write them.
    EXPECT_EQ(doc.m_Inf.m_dReflectivity[3] != defaults.m_dReflectivity[3], c.reflectivitiesRead);
    EXPECT_EQ(LineList(doc).size(), c.lines);
  }
}

TEST_F(ArchiveImportTest, HqwCompanionBringsAveragingAreas) {
  CArchive pvx = CArchive::ForStoring();
  pvx << 3 << 2;                 // schema, polygon count
  pvx << 5;                      // a square, closed
  for (CPointD p : {CPointD(0, 0), CPointD(4, 0), CPointD(4, 2), CPointD(0, 2), CPointD(0, 0)}) pvx << p.x << p.y;
  pvx << 0;                      // an empty entry
  ScratchFile("areas.pvx", pvx.Bytes());
  ASSERT_EQ(ImportHqw(SampleHqw(), "areas.hqw"), 0);
  // The empty entry yields no polygon; the square's label sits at its centre (2, 1).
  EXPECT_EQ(doc_.m_AveArea.GetPolygonCount(), 1);
  EXPECT_EQ(doc_.m_AveArea.GetCount(), 2);
  EXPECT_EQ(doc_.m_AveArea.GetLabelPos(0), CPointD(2.0, 1.0));

  // The companion is found whatever the letter case of either name; an
  // upper-case BAY.PVX used to be missed beside BAY.HQW.
  struct Names {
    const char* archive;
    const char* companion;
  } names[] = {{"BAY1.HQW", "BAY1.PVX"}, {"bay2.hqw", "BAY2.PVX"}, {"BAY3.HQW", "bay3.pvx"}, {"Bay4.Hqw", "bAY4.pVx"}};
  // Each companion differs from its archive's name only in letter case and is written before the
  // import.
  for (const Names& n : names) {
    SCOPED_TRACE(n.archive);
    ScratchFile(n.companion, pvx.Bytes());
    CBrel_WinDoc doc(context_);
    ASSERT_EQ(ImportHqwFile(doc, ScratchFile(n.archive, SampleHqw().Bytes())), 0);
    EXPECT_EQ(doc.m_AveArea.GetPolygonCount(), 1);
  }

  // A damaged companion is reported and the terrain still comes in.
  ScratchFile("broken.pvx", pvx.Bytes().substr(0, 30));
  brel::ScriptedUi ui;
  CBrel_WinDoc doc(context_);
  // A damaged companion does not refuse the archive: the import still returns 0.
  ASSERT_EQ(ImportHqwFile(doc, ScratchFile("broken.hqw", SampleHqw().Bytes())), 0);
  EXPECT_EQ(doc.m_AveArea.GetPolygonCount(), 0);
  EXPECT_EQ(PointList(doc).size(), 3u);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].caption, "HQW");
}

TEST_F(ArchiveImportTest, EqjSchemas) {
  struct Case {
    const char* name;
    int schema;
    double rotation;
    std::vector<double> heights;  // per point, slot order
    int boundaryMode;
  } cases[] = {
      {"schema 9 reads heights and boundary modes", 9, 15.0, {-3.0, -4.0, -5.0}, 2},
      {"schema 6 reads heights, then lines give theirs", 6, 15.0, {-8.0, -8.0, -5.0}, 0},
      {"schema 5 takes heights from the first attached line", 5, CBrel_Inf().m_dRotation, {-8.0, -8.0, 0.0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Eqj e;
    e.schema = c.schema;
    e.points = {{2, 0.0, 0.0, 0, -3.0}, {5, 6.0, 0.0, 0, -4.0}, {19, 9.0, 9.0, 0, -5.0}};
    e.lines = {{2, 5, 0, 2, 0, 0.0, -8.0, 4}, {5, 2, -1, 0, 0, 0.0, -1.0, 2}};
    e.blocks = {CPointD(1.0, 1.0)};
    CBrel_WinDoc doc(context_);
    // A pitch set beforehand, which must not survive the import.
    doc.m_CalArea.SetPitch(7.0);
    ASSERT_EQ(ImportEqjFile(doc, ScratchFile("site.eqj", e.Bytes())), 0);
    EXPECT_EQ(doc.m_Inf.m_nMouseTolerance, 7);
    EXPECT_EQ(doc.m_Inf.m_dTabletTolerance, 1.5);
    EXPECT_EQ(doc.m_Inf.m_dMagneticNorth, 33.0);
    EXPECT_EQ(doc.m_Inf.m_dRotation, c.rotation);
    EXPECT_EQ(doc.m_Inf.m_dAreaRotation, CBrel_Inf().m_dAreaRotation);
    EXPECT_EQ(doc.m_CalArea.GetPitch(), 1.0);  // the archive's areas are not taken
    // The capacity is the archive's slot count of 20.
    EXPECT_EQ(doc.m_Sokuten.GetCapacity(), 20);
    std::vector<double> heights;
    doc.m_Sokuten.ForEachInUse([&](int, const CSokutenZokusei& p) { heights.push_back(p.GetHeight()); });
    EXPECT_EQ(heights, c.heights);
    ASSERT_EQ(LineList(doc), Strings{"0.000,0.000-6.000,0.000"});
    CLineZokusei line = doc.m_Line.GetAt(0);
    // The class-4 line comes in as a plain line with reflection kind 0; .eqj line records carry no
    // reflection.
    EXPECT_EQ(line.GetLineClass(), kPlainLine);
    EXPECT_EQ(line.GetBoundaryMode(), c.boundaryMode);
    EXPECT_EQ(line.GetLineHeight(), -8.0);
    EXPECT_EQ(line.GetReflectionKind(), 0);
    ASSERT_EQ(doc.m_Block.GetCount(), 1);
    EXPECT_EQ(doc.m_Inf.m_nCalcState, 0);
  }
}

// An .eqj slot count up to INT_MAX used to be taken, and the project saved from
// it could not be opened again.
TEST_F(ArchiveImportTest, WhatAnEqjImportTakesTheProjectFileOpensAgain) {
  // Each case writes one point at slot 0 and sets the slot count around SlotTable's kMaxSlots. An
  // accepted import is saved as a project and opened again, and must give back the same capacity
  // and point. A count above kMaxSlots is refused with −1.
  struct Case {
    const char* name;
    int slotCount;
    bool imported;
  };
  const Case cases[] = {
      {"one slot", 1, true},
      {"the most slots a project holds", SlotTable<CSokutenZokusei>::kMaxSlots, true},
      {"one slot more", SlotTable<CSokutenZokusei>::kMaxSlots + 1, false},
      {"INT_MAX slots", INT_MAX, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Eqj e;
    e.slotCount = c.slotCount;
    e.points = {{0, 1.0, 2.0, 0, -3.0}};
    brel::ScriptedUi ui;
    CBrel_WinDoc doc(context_);
    doc.OnNewDocument();
    ASSERT_EQ(ImportEqjFile(doc, ScratchFile("site.eqj", e.Bytes())), c.imported ? 0 : -1);
    if (!c.imported) continue;
    // The empty scratch file only supplies the path that OnSaveDocument writes over.
    const std::filesystem::path project = ScratchFile("site.zvk", "");
    ASSERT_TRUE(doc.OnSaveDocument(project));
    CBrel_WinDoc reopened(context_);
    ASSERT_TRUE(reopened.OnOpenDocument(project));
    EXPECT_EQ(reopened.m_Sokuten.GetCapacity(), c.slotCount);
    EXPECT_EQ(PointList(reopened), Strings{"1.000,2.000"});
  }
}

// Each case breaks one rule of a sound archive. All cases share doc_, so every refusal must leave
// the point at (1, 2), the wave height 3.25 and the unmodified flag in place for the next case.
TEST_F(ArchiveImportTest, RefusedArchivesLeaveTheProjectAsItWas) {
  Hqw badSlot = SampleHqw();
  // One past the last slot of the .hqw table.
  badSlot.points[1].slot = kHqwPointSlots;
  Hqw badReflection = SampleHqw();
  // Kinds run 0 to 9; 10 is one too many.
  badReflection.lines[0].reflection = 10;
  Hqw danglingLine = SampleHqw();
  // The sample's points sit in slots 0, 3 and 7, so slot 8 is empty.
  danglingLine.lines[1].end = 8;
  Hqw twiceOneSlot = SampleHqw();
  // Puts the third point in slot 3, already taken by the second.
  twiceOneSlot.points[2].slot = 3;
  Eqj eqjBeyondSlots;
  // The default slot count is 20, so slot 20 lies past it.
  eqjBeyondSlots.points = {{20, 0.0, 0.0, 0, 0.0}};
  struct Case {
    const char* name;
    std::string bytes;
    const char* suffix;
    const char* message;
  } cases[] = {
      {"truncated", SampleHqw().Bytes().substr(0, SampleHqw().Bytes().size() / 2), ".hqw", "波高データファイルが壊れています。読み込みを中止します。"},
      {"point slot beyond the table", badSlot.Bytes(), ".hqw", "波高データファイルが壊れています。読み込みを中止します。"},
      {"reflection kind beyond the ten", badReflection.Bytes(), ".hqw",
       "波高データファイルが壊れています。読み込みを中止します。"},
      {"line to a missing point", danglingLine.Bytes(), ".hqw", "波高データファイルが壊れています。読み込みを中止します。"},
      {"two points in one slot", twiceOneSlot.Bytes(), ".hqw", "波高データファイルが壊れています。読み込みを中止します。"},
      {"eqj slot beyond its slot count", eqjBeyondSlots.Bytes(), ".eqj",
       "エネ法データファイルが壊れています。読み込みを中止します。"},
  };
  doc_.m_Sokuten.AddPoint(1.0, 2.0, 0, 0.0, brel::Cp932String());
  doc_.m_Inf.m_dWaveHeight = 3.25;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    brel::ScriptedUi ui;
    std::filesystem::path path = ScratchFile(std::string("bad") + c.suffix, c.bytes);
    int result = std::string(c.suffix) == ".hqw" ? ImportHqwFile(doc_, path) : ImportEqjFile(doc_, path);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(PointList(doc_), Strings{"1.000,2.000"});
    EXPECT_EQ(doc_.m_Inf.m_dWaveHeight, 3.25);
    EXPECT_FALSE(doc_.IsModified());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, c.message);
  }
}

TEST_F(ArchiveImportTest, MissingArchivesAreReported) {
  // Both failures are reported to ui_ in call order; the .eqj message also carries the caption
  // "HQW".
  EXPECT_EQ(ImportHqwFile(doc_, "/nonexistent/a.hqw"), -1);
  EXPECT_EQ(ImportEqjFile(doc_, "/nonexistent/a.eqj"), -1);
  auto messages = ui_.messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, "波高データファイルをオープンできません");
  EXPECT_EQ(messages[1].text, "エネ法データファイルをオープンできません");
  EXPECT_EQ(messages[1].caption, "HQW");
  EXPECT_FALSE(doc_.IsModified());
}

// Every truncation and random bit flips of sound archives either import or are
// refused; none may crash or leave lines to missing points.
TEST_F(ArchiveImportTest, DamagedArchivesNeverCorruptTheModel) {
  // Every third truncation, from the empty file up, and 400 single-bit flips of each sound archive
  // are imported into a document that already holds one point.
  Eqj eqj;
  eqj.points = {{2, 0.0, 0.0, 0, -3.0}, {5, 6.0, 0.0, 0, -4.0}};
  eqj.lines = {{2, 5, 0, 1, 0, 0.0, -8.0, 2}};
  eqj.blocks = {CPointD(1.0, 1.0)};
  for (const auto& [good, eqjFile] : {std::pair{SampleHqw().Bytes(), false}, std::pair{eqj.Bytes(), true}}) {
    std::vector<std::string> damaged;
    for (std::size_t cut = 0; cut < good.size(); cut += 3) damaged.push_back(good.substr(0, cut));
    // A fixed seed makes the flips the same on every run.
    unsigned seed = 777;
    for (int i = 0; i < 400; ++i) {
      std::string copy = good;
      // One step of a linear congruential generator; unsigned arithmetic wraps modulo 2^32.
      seed = seed * 1103515245u + 12345u;
      // Bits from 8 up choose the byte; bits from 4 up choose which of its 8 bits flips.
      copy[(seed >> 8) % copy.size()] ^= static_cast<char>(1u << ((seed >> 4) % 8));
      damaged.push_back(copy);
    }
    for (const std::string& bytes : damaged) {
      brel::ScriptedUi ui;
      CBrel_WinDoc doc(context_);
      doc.m_Sokuten.AddPoint(1.0, 2.0, 0, 0.0, brel::Cp932String());
      std::filesystem::path path = ScratchFile(eqjFile ? "fuzz.eqj" : "fuzz.hqw", bytes);
      int result = eqjFile ? ImportEqjFile(doc, path) : ImportHqwFile(doc, path);
      // A refused import must leave the prior point and show exactly one message.
      if (result != 0) {
        EXPECT_EQ(PointList(doc), Strings{"1.000,2.000"});
        EXPECT_EQ(ui.messages().size(), 1u);
      }
      // Whether the import was accepted or refused, each line's ends must be points with a
      // non-negative state, and its reflection kind must lie below kReflectKinds.
      doc.m_Line.ForEachInUse([&](int, const CLineZokusei& l) {
        EXPECT_GE(doc.m_Sokuten.GetAt(l.GetStartIndex()).GetState(), 0);
        EXPECT_GE(doc.m_Sokuten.GetAt(l.GetEndIndex()).GetState(), 0);
        EXPECT_LT(l.GetReflectionKind(), kReflectKinds);
      });
    }
  }
}

}  // namespace
