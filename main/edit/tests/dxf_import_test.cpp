/*
 * Tests DXF terrain import. ReadDxfTerrain reads a file, asks for a unit through an AskDxfUnit
 * callback, and adds points to m_Sokuten and plain lines to m_Line, returning 0 on success or -1
 * on refusal. DxfStatedUnit reads only the header's unit. Each test builds DXF text with Dxf,
 * writes it through ScratchFile, and compares PointList and LineList, which print coordinates to
 * three decimals. Refusals must leave the document as it was and show exactly one message
 * captioned "DXF", or none when the unit question is cancelled.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "main/edit/terrain_import.h"
#include "main/edit/tests/import_test_support.h"
#include "platform/ui.h"

namespace {

using Strings = std::vector<std::string>;

// A DXF text from blank-separated tokens, one token a line (group code, value, ...).
std::string Dxf(const std::string& tokens) {
  // Extraction with >> splits on any whitespace, so no token built here can hold a blank, and a
  // run of several blanks separates tokens just like one.
  std::istringstream in(tokens);
  std::string token;
  // Every token, the last one included, ends with CRLF; an empty or all-blank argument yields an
  // empty string.
  std::string out;
  while (in >> token) out += token + "\r\n";
  return out;
}

// The callback never cancels and gives the same unit on every call.
AskDxfUnit Answer(DxfUnit unit) {
  return [unit] { return std::optional<DxfUnit>(unit); };
}

// Tests that use the fixture's document read messages from ui_, while looping tests make their own
// brel::ScriptedUi so that each case's messages are counted apart.
class DxfImportTest : public ::testing::Test {
 protected:
  // The default of metres leaves coordinates unscaled, whereas millimetres divide them by 1000
  // (see UnitScalesEveryCoordinate).
  int Read(const std::string& dxf, DxfUnit unit = DxfUnit::kMetres) {
    return ReadDxfTerrain(doc_, ScratchFile("input.dxf", dxf), Answer(unit));
  }

  DocumentContext context_;
  // doc_ is built from context_, so context_ must stay declared above it, since members initialise
  // in declaration order.
  CBrel_WinDoc doc_{context_};
  brel::ScriptedUi ui_;
};

// The expected lists are in point-index order. The arc is centred at (20, 0) with radius 2, so its
// ends are 20 + 1.9696 = 21.970 and y = ±0.347, and its middle lies at 22.000.
TEST_F(DxfImportTest, DrawingInMillimetresBecomesPointsAndPlainLines) {
  // LINE, closed LWPOLYLINE sharing the line's end, ARC from 350 to 10 degrees,
  // CIRCLE and TEXT (ignored), closed POLYLINE, SPLINE through three fit points.
  ASSERT_EQ(ReadDxfTerrain(doc_, Fixture("shapes_mm.dxf"), Answer(DxfUnit::kMillimetres)), 0);
  // 2 cos 10° = 1.9696, 2 sin 10° = 0.3473.
  EXPECT_EQ(PointList(doc_), (Strings{"0.000,0.000", "10.000,0.000", "10.000,5.000", "0.000,5.000", "21.970,-0.347",
                                      "22.000,0.000", "21.970,0.347", "30.000,0.000", "31.000,0.000", "31.000,1.000",
                                      "40.000,0.000", "41.000,1.000", "42.000,0.000"}));
  // Each line is printed from its lower-index point. The polyline's closing edge runs from (0, 5),
  // index 3, back to (10, 0), index 1, so it reads "10.000,0.000-0.000,5.000". The spline gives
  // two lines through its three fit points only.
  EXPECT_EQ(LineList(doc_),
            (Strings{"0.000,0.000-10.000,0.000", "10.000,0.000-10.000,5.000", "10.000,5.000-0.000,5.000",
                     "10.000,0.000-0.000,5.000", "21.970,-0.347-22.000,0.000", "22.000,0.000-21.970,0.347",
                     "30.000,0.000-31.000,0.000", "31.000,0.000-31.000,1.000", "30.000,0.000-31.000,1.000",
                     "40.000,0.000-41.000,1.000", "41.000,1.000-42.000,0.000"}));
  // Every imported line must carry no class, boundary, reflection, transmissivity or height, and
  // must start at its lower-index point, whose stored position is its start point.
  doc_.m_Line.ForEachInUse([&](int, const CLineZokusei& l) {
    EXPECT_EQ(l.GetState(), 0);
    EXPECT_EQ(l.GetLineClass(), kPlainLine);
    EXPECT_EQ(l.GetBoundaryMode(), 0);
    EXPECT_EQ(l.GetReflectionKind(), 0);
    EXPECT_EQ(l.GetTransmissivity(), 0.0);
    EXPECT_EQ(l.GetLineHeight(), 0.0);
    EXPECT_LT(l.GetStartIndex(), l.GetEndIndex());
    CPointD a = doc_.m_Sokuten.GetAt(l.GetStartIndex()).GetPoint();
    EXPECT_EQ(l.GetStartPoint(), a);
  });
  doc_.m_Sokuten.ForEachInUse([&](int, const CSokutenZokusei& p) {
    EXPECT_EQ(p.GetState(), 0);
    EXPECT_EQ(p.GetHeight(), 0.0);
  });
  // A successful import marks the document modified and shows no message.
  EXPECT_TRUE(doc_.IsModified());
  EXPECT_TRUE(ui_.messages().empty());
}

TEST_F(DxfImportTest, UnitScalesEveryCoordinate) {
  // The end x of 1000.0 is what tells the units apart: it gives 1.000 in millimetres and 1000.000
  // in metres.
  const std::string line = Dxf("0 LINE 8 0 10 0.0 20 0.0 11 1000.0 21 0.0 0 EOF");
  struct Case {
    DxfUnit unit;
    Strings points;
  } cases[] = {{DxfUnit::kMillimetres, {"0.000,0.000", "1.000,0.000"}},
               {DxfUnit::kMetres, {"0.000,0.000", "1000.000,0.000"}}};
  for (const Case& c : cases) {
    // A fresh document for each case, so the second import cannot reuse the first one's points.
    CBrel_WinDoc doc(context_);
    ASSERT_EQ(ReadDxfTerrain(doc, ScratchFile("line.dxf", line), Answer(c.unit)), 0);
    EXPECT_EQ(PointList(doc), c.points);
    EXPECT_EQ(LineList(doc).size(), 1u);
  }
}

// The cases below show the merge tolerance. The moved end (5.06, 0.04) lies sqrt(0.0036 + 0.0016)
// ≈ 0.072 from (5, 0), which is under 0.1, so both lines share that point.
TEST_F(DxfImportTest, EntityCases) {
  struct Case {
    const char* name;
    std::string dxf;
    // The expected points are in index order; for lines only the count is checked.
    Strings points;
    // In the case of the line joined from the higher point, the second and third LINE are the same
    // segment, so only two lines result.
    std::size_t lines;
  } cases[] = {
      {"ends within 0.1 share a point", Dxf("0 LINE 10 0 20 0 11 5 21 0 0 LINE 10 5.06 20 0.04 11 5 21 5 0 EOF"),
       {"0.000,0.000", "5.000,0.000", "5.000,5.000"}, 2},
      {"the same line twice", Dxf("0 LINE 10 0 20 0 11 5 21 0 0 LINE 10 5 20 0 11 0 21 0 0 EOF"),
       {"0.000,0.000", "5.000,0.000"}, 1},
      {"closed four-vertex polyline",
       Dxf("0 LWPOLYLINE 90 4 70 1 10 0 20 0 10 1 20 0 10 1 20 1 10 0 20 1 0 EOF"),
       {"0.000,0.000", "1.000,0.000", "1.000,1.000", "0.000,1.000"}, 4},
      {"open four-vertex polyline",
       Dxf("0 LWPOLYLINE 90 4 70 0 10 0 20 0 10 1 20 0 10 1 20 1 10 0 20 1 0 EOF"),
       {"0.000,0.000", "1.000,0.000", "1.000,1.000", "0.000,1.000"}, 3},
      {"polyline cut short by the next entity does not close",
       Dxf("0 LWPOLYLINE 90 4 70 1 10 0 20 0 10 1 20 0 10 1 20 1 0 EOF"),
       {"0.000,0.000", "1.000,0.000", "1.000,1.000"}, 2},
      {"polyline of one vertex", Dxf("0 LWPOLYLINE 90 1 70 0 10 0 20 0 0 EOF"), {}, 0},
      {"spline of one fit point", Dxf("0 SPLINE 70 0 74 1 10 0 20 0 11 3 21 3 0 EOF"), {}, 0},
      {"frame control vertices are passed over",
       Dxf("0 POLYLINE 66 1 70 0 0 VERTEX 10 0 20 0 70 0 0 VERTEX 10 7 20 7 70 16 0 VERTEX 10 2 20 0 70 0 "
           "0 SEQEND 0 EOF"),
       {"0.000,0.000", "2.000,0.000"}, 1},
      {"arc across zero degrees", Dxf("0 ARC 10 0 20 0 40 1 50 350 51 10 0 EOF"),
       {"0.985,-0.174", "1.000,0.000", "0.985,0.174"}, 2},
      {"vertices closer than 0.1 collapse",
       Dxf("0 LWPOLYLINE 90 3 70 0 10 0 20 0 10 0.05 20 0 10 3 20 0 0 EOF"), {"0.000,0.000", "3.000,0.000"}, 1},
      {"circles, points and texts add nothing",
       Dxf("0 CIRCLE 10 0 20 0 40 1 0 POINT 10 1 20 1 0 TEXT 10 2 20 2 11 3 21 3 1 A 0 EOF"), {}, 0},
      {"block definitions are taken at their own coordinates",
       Dxf("0 SECTION 2 BLOCKS 0 BLOCK 2 B1 10 0 20 0 0 LINE 8 XX 10 1 20 1 11 2 21 1 0 ENDBLK 0 ENDSEC 0 EOF"),
       {"1.000,1.000", "2.000,1.000"}, 1},
      {"a vertex outside a polyline does not join the line before",
       Dxf("0 LINE 10 0 20 0 11 1 21 0 0 VERTEX 10 5 20 5 0 VERTEX 10 6 20 5 0 EOF"),
       {"0.000,0.000", "1.000,0.000", "5.000,5.000", "6.000,5.000"}, 2},
      {"a polyline without its sequence end stays open",
       Dxf("0 POLYLINE 70 1 0 VERTEX 10 0 20 0 0 VERTEX 10 1 20 0 0 VERTEX 10 1 20 1 0 LINE 10 9 20 9 11 8 21 9 "
           "0 EOF"),
       {"0.000,0.000", "1.000,0.000", "1.000,1.000", "9.000,9.000", "8.000,9.000"}, 3},
      {"an entity whose coordinates never arrive", Dxf("0 LINE 10 0 20 0 11 5"), {}, 0},
      // The second line used to be stored from its higher point and missed by
      // the next look-up, so the third LINE made a duplicate.
      {"a line joined from the higher point is found again",
       Dxf("0 LINE 10 0 20 0 11 5 21 5 0 LINE 10 1 20 0 11 0 21 0 0 LINE 10 1 20 0 11 0 21 0 0 EOF"),
       {"0.000,0.000", "5.000,5.000", "1.000,0.000"}, 2},
      // Bytes after the end marker used to refuse the whole file.
      {"a blank line after the end marker", Dxf("0 LINE 10 0 20 0 11 5 21 0 0 EOF") + "\r\n",
       {"0.000,0.000", "5.000,0.000"}, 1},
      {"a DOS end-of-file byte after the end marker", Dxf("0 LINE 10 0 20 0 11 5 21 0 0 EOF") + "\x1a",
       {"0.000,0.000", "5.000,0.000"}, 1},
      {"entities after the end marker are not read",
       Dxf("0 LINE 10 0 20 0 11 5 21 0 0 EOF 0 LINE 10 7 20 7 11 8 21 8"), {"0.000,0.000", "5.000,0.000"}, 1},
  };
  // Each case gets a new document and is read in metres, so the coordinates compare unscaled.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBrel_WinDoc doc(context_);
    ASSERT_EQ(ReadDxfTerrain(doc, ScratchFile("case.dxf", c.dxf), Answer(DxfUnit::kMetres)), 0);
    EXPECT_EQ(PointList(doc), c.points);
    EXPECT_EQ(LineList(doc).size(), c.lines);
  }
}

TEST_F(DxfImportTest, AddsToTheModelAndMergesWithItsPoints) {
  // The model's point at (0.03, 0) lies within 0.1 of the DXF start (0, 0), so the import reuses
  // it instead of adding a point.
  doc_.m_Sokuten.AddPoint(0.03, 0.0, 0, 4.5, brel::Cp932String::FromBytes("P1"));
  ASSERT_EQ(Read(Dxf("0 LINE 10 0 20 0 11 5 21 0 0 EOF")), 0);
  EXPECT_EQ(PointList(doc_), (Strings{"0.030,0.000", "5.000,0.000"}));
  // The line takes the stored position of the point it met.
  EXPECT_EQ(doc_.m_Line.GetAt(0).GetStartPoint(), CPointD(0.03, 0.0));
  // Reusing a point keeps its height of 4.5, even though imported points otherwise get height 0.
  EXPECT_EQ(doc_.m_Sokuten.GetAt(0).GetHeight(), 4.5);
}

TEST_F(DxfImportTest, ALineTheModelHoldsAlreadyIsNotAddedAgain) {
  const int a = doc_.m_Sokuten.AddPoint(0.0, 0.0, 0, 0.0, {});
  const int b = doc_.m_Sokuten.AddPoint(5.0, 0.0, 0, 0.0, {});
  doc_.m_Line.AddLine(0.0, 0.0, 5.0, 0.0, 0, 0, 0, 0.0, 0.0, 0, a, b);
  // The first DXF LINE is the stored a–b segment reversed and is skipped. The second reuses point
  // b and adds only (5, 0)–(5, 3).
  ASSERT_EQ(Read(Dxf("0 LINE 10 5 20 0 11 0 21 0 0 LINE 10 5 20 0 11 5 21 3 0 EOF")), 0);
  EXPECT_EQ(LineList(doc_), (Strings{"0.000,0.000-5.000,0.000", "5.000,0.000-5.000,3.000"}));
}

// All cases share doc_. A case that left even part of an import behind would break the
// before-and-after point comparison and the empty line list of every later case.
TEST_F(DxfImportTest, RefusalsLeaveTheDocumentUnchanged) {
  doc_.m_Sokuten.AddPoint(7.0, 7.0, 0, 0.0, brel::Cp932String());
  const Strings before = PointList(doc_);
  struct Case {
    const char* name;
    std::string dxf;
    // The check *c.message tests the first character, so "" selects the no-message path.
    const char* message;  // empty: no message
    bool cancel;
  } cases[] = {
      {"cancelled question", Dxf("0 LINE 10 0 20 0 11 5 21 0 0 EOF"), "", true},
      {"group code that is no number", Dxf("0 LINE 10 0 20 0 X1 5 21 0 0 EOF"),
       "DXFファイルの7行目が正しくありません。読み込みを中止します。", false},
      {"coordinate that is no number", Dxf("0 LWPOLYLINE 90 2 10 0 20 0 10 1 20 abc 0 EOF"),
       "DXFファイルの12行目が正しくありません。読み込みを中止します。", false},
      {"file ends after a group code", Dxf("0 LINE 10 0 20 0 11 5 21 0 0"),
       "DXFファイルの12行目が正しくありません。読み込みを中止します。", false},
      {"overlong line", "0\nLINE\n10\n" + std::string(100000, '1') + "\n",
       "DXFファイルの4行目が正しくありません。読み込みを中止します。", false},
      // Finite as written, but not once rounded to 3 decimals or swung round an
      // arc: such a point would make the saved project impossible to open.
      {"a coordinate that overflows in the rounding", Dxf("0 LINE 10 1e308 20 0 11 5 21 0 0 EOF"),
       "DXFファイルの10行目が正しくありません。読み込みを中止します。", false},
      {"an arc whose radius overflows", Dxf("0 ARC 10 0 20 0 40 1e308 50 0 51 90 0 EOF"),
       "DXFファイルの12行目が正しくありません。読み込みを中止します。", false},
      {"a polyline vertex that overflows", Dxf("0 LWPOLYLINE 90 2 10 0 20 0 10 1 20 -1.7e308 0 EOF"),
       "DXFファイルの12行目が正しくありません。読み込みを中止します。", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    brel::ScriptedUi ui;
    // Returning nullopt stands for the user cancelling: the import yields -1 and shows no message.
    AskDxfUnit ask = [&]() -> std::optional<DxfUnit> {
      if (c.cancel) return std::nullopt;
      return DxfUnit::kMetres;
    };
    // The number in each expected message is the line, counted from 1 in Dxf's one-token-a-line
    // output, at which reading stops; for example, X1 is the seventh token.
    EXPECT_EQ(ReadDxfTerrain(doc_, ScratchFile("bad.dxf", c.dxf), ask), -1);
    EXPECT_EQ(PointList(doc_), before);
    EXPECT_TRUE(LineList(doc_).empty());
    EXPECT_FALSE(doc_.IsModified());
    auto messages = ui.messages();
    if (*c.message) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].text, c.message);
      EXPECT_EQ(messages[0].caption, "DXF");
    } else {
      EXPECT_TRUE(messages.empty());
    }
  }
}

// A missing file must fail before the unit question is asked, with one "FILE OPEN ERROR" message
// and the document unmodified.
TEST_F(DxfImportTest, MissingFileIsReportedBeforeTheQuestion) {
  bool asked = false;
  AskDxfUnit ask = [&] {
    asked = true;
    return std::optional<DxfUnit>(DxfUnit::kMetres);
  };
  EXPECT_EQ(ReadDxfTerrain(doc_, "/nonexistent/dir/a.dxf", ask), -1);
  EXPECT_FALSE(asked);
  auto messages = ui_.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "FILE OPEN ERROR");
  EXPECT_EQ(messages[0].caption, "DXF");
  EXPECT_FALSE(doc_.IsModified());
}

// Damaged copies of a real drawing either import or are refused with the model
// untouched; none may crash or leave lines to missing points.
TEST_F(DxfImportTest, DamagedDrawingsNeverCorruptTheModel) {
  // Starting from the millimetre fixture, every prefix is cut at a step of 97 bytes (the first cut
  // is empty), and 300 copies have four single bits flipped each.
  const std::string good = ReadBytes(Fixture("shapes_mm.dxf"));
  ASSERT_FALSE(good.empty());
  std::vector<std::string> damaged;
  for (std::size_t cut = 0; cut < good.size(); cut += 97) damaged.push_back(good.substr(0, cut));
  unsigned seed = 12345;
  for (int i = 0; i < 300; ++i) {
    std::string copy = good;
    for (int k = 0; k < 4; ++k) {
      // A fixed linear congruential sequence makes the damage the same on every run, so a failure
      // reproduces.
      seed = seed * 1103515245u + 12345u;
      // The upper bits of seed pick the byte and bits 4 and up pick which of its 8 bits is
      // flipped.
      copy[(seed >> 8) % copy.size()] ^= static_cast<char>(1u << ((seed >> 4) % 8));
    }
    damaged.push_back(copy);
  }
  for (const std::string& bytes : damaged) {
    brel::ScriptedUi ui;
    CBrel_WinDoc doc(context_);
    int result = ReadDxfTerrain(doc, ScratchFile("fuzz.dxf", bytes), Answer(DxfUnit::kMillimetres));
    // A refusal must leave the fresh document with no points, no lines and exactly one message.
    if (result != 0) {
      EXPECT_EQ(doc.m_Sokuten.GetCount(), 0);
      EXPECT_EQ(doc.m_Line.GetCount(), 0);
      EXPECT_EQ(ui.messages().size(), 1u);
    }
    // Whatever the result, every remaining line must join two distinct points that are still
    // present (state not negative).
    doc.m_Line.ForEachInUse([&](int, const CLineZokusei& l) {
      EXPECT_GE(doc.m_Sokuten.GetAt(l.GetStartIndex()).GetState(), 0);
      EXPECT_GE(doc.m_Sokuten.GetAt(l.GetEndIndex()).GetState(), 0);
      EXPECT_NE(l.GetStartIndex(), l.GetEndIndex());
    });
  }
}

// The unit question names the unit the drawing's header states: metres for a
// drawing made in metres (a 1000-fold slip from the preset millimetres), none
// for a unitless or headerless drawing or a code the question has no word for.
TEST(DxfStatedUnit, NamesTheUnitTheHeaderStates) {
  // The leading blank keeps these tokens apart from a header string they are appended to;
  // substr(1) drops it for the headerless case.
  const std::string entities = " 0 SECTION 2 ENTITIES 0 LINE 8 0 10 0 20 0 11 1 21 1 0 ENDSEC 0 EOF";
  struct Case {
    const char* what;
    std::string dxf;
    const char* stated;
  };
  // Only a 70 value read after $INSUNITS counts as the stated unit. A 70 after $MEASUREMENT is
  // ignored, and codes 0 and 14 give an empty result.
  const Case cases[] = {
      {"metres", Dxf("0 SECTION 2 HEADER 9 $ACADVER 1 AC1015 9 $INSUNITS 70 6 0 ENDSEC" + entities), "メートル"},
      {"millimetres", Dxf("0 SECTION 2 HEADER 9 $INSUNITS 70 4 9 $MEASUREMENT 70 1 0 ENDSEC" + entities),
       "ミリメートル"},
      {"unitless", Dxf("0 SECTION 2 HEADER 9 $INSUNITS 70 0 0 ENDSEC" + entities), ""},
      {"no word for it (parsecs)", Dxf("0 SECTION 2 HEADER 9 $INSUNITS 70 14 0 ENDSEC" + entities), ""},
      {"a 70 of another variable", Dxf("0 SECTION 2 HEADER 9 $MEASUREMENT 70 6 0 ENDSEC" + entities), ""},
      {"no header", Dxf(entities.substr(1)), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DxfStatedUnit(ScratchFile("header.dxf", c.dxf)), c.stated);
  }
  // A file that cannot be opened gives an empty string rather than an error.
  EXPECT_EQ(DxfStatedUnit("/nonexistent/dir/a.dxf"), "");
}

}  // namespace
