/*
 * Tests CLineZokusei line elements, the slotted CLine table, the CBlock point list and the CBlkXY
 * land outlines, mostly through their stored records. Stored gives an object's record bytes and
 * LoadFrom reads bytes back, while RecordBytes builds the expected bytes field by field. The
 * line-table record is a count, the values 5000 and 1000, then for each slot in use its slot index
 * and the element's fields. Damaged records must throw ArchiveError and leave the object exactly
 * as it was.
 */
#include <gtest/gtest.h>

#include <functional>
#include <span>

#include "main/model/lines.h"
#include "main/model/tests/record_bytes.h"

namespace {

// A line of the given class between two points, state 0, nothing else set.
int AddPlain(CLine& table, double x1, double y1, double x2, double y2, int lineClass, int p1, int p2) {
  // The three zeros are the state, the boundary mode and the reflection kind; the two 0.0 values
  // are the transmissivity and line height, in the order the element record stores them.
  return table.AddLine(x1, y1, x2, y2, 0, 0, 0, 0.0, 0.0, lineClass, p1, p2);
}

// The element record holds the start index, end index, state, boundary mode (2 here), reflection
// kind, transmissivity, height and class (3), but no coordinates, so a loaded element keeps
// default points.
TEST(LineElement, RecordFieldsInOrderWithoutThePositions) {
  CLineZokusei line;
  line.SetStartPoint(1, 2);
  line.SetEndPoint(3, 4);
  line.SetStartIndex(5);
  line.SetEndIndex(9);
  line.SetState(0);
  line.SetBoundaryMode(kBoundaryInvalid);
  line.SetReflectionKind(7);
  line.SetTransmissivity(0.25);
  line.SetLineHeight(-3.5);
  line.SetLineClass(kAuxiliaryLine);
  const std::string bytes = Stored(line);
  EXPECT_EQ(bytes, RecordBytes().I32(5).I32(9).I32(0).I32(2).I32(7).F64(0.25).F64(-3.5).I32(3).str());

  CLineZokusei back;
  LoadFrom(back, bytes);
  EXPECT_EQ(back.GetStartPoint(), CPointD());
  EXPECT_EQ(back.GetEndPoint(), CPointD());
  EXPECT_EQ(Stored(back), bytes);
}

// Point indices 7 and 3 are swapped so that the start has the lower index, and the coordinates
// follow them. CheckDuplicate finds the pair in either order (-1) until the line is deleted.
TEST(LineTable, StartIsTheLowerPointIndex) {
  CLine table;
  const int slot = table.AddLine(70, 7, 30, 3, 0, 1, 4, 0.5, 2.0, kDepthLine, 7, 3);
  const CLineZokusei line = table.GetAt(slot);
  EXPECT_EQ(line.GetStartIndex(), 3);
  EXPECT_EQ(line.GetStartPoint(), CPointD(30, 3));
  EXPECT_EQ(line.GetEndIndex(), 7);
  EXPECT_EQ(line.GetEndPoint(), CPointD(70, 7));
  EXPECT_EQ(table.CheckDuplicate(7, 3), -1);
  EXPECT_EQ(table.CheckDuplicate(3, 7), -1);
  EXPECT_EQ(table.CheckDuplicate(3, 8), 0);
  table.DeleteLine(slot);
  EXPECT_EQ(table.CheckDuplicate(3, 7), 0);
}

// Slots fill from 0 upwards. A deleted slot reads with start index -1 and is the next one reused,
// and GetCount counts only slots in use.
TEST(LineTable, FreedSlotIsReusedAndTheCountFollows) {
  CLine table;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(AddPlain(table, 0, i, 10, i, kPlainLine, i, i + 1), i);
  table.DeleteLine(2);
  EXPECT_EQ(table.GetCount(), 4);
  EXPECT_EQ(table.GetAt(2).GetStartIndex(), -1);
  EXPECT_EQ(AddPlain(table, 0, 9, 10, 9, kPlainLine, 20, 21), 2);
  EXPECT_EQ(table.GetCount(), 5);
}

TEST(LineTable, LineAddedFreeIsNotCounted) {
  // A line added with a free state used to be counted, and the stored count then
  // named more lines than the record held.
  CLine table;
  table.AddLine(0, 0, 1, 1, -1, 0, 0, 0, 0, kPlainLine, 0, 1);
  EXPECT_EQ(table.GetCount(), 0);
  EXPECT_EQ(Stored(table), RecordBytes().I32(0).I32(5000).I32(1000).str());
}

// Distance is measured to the segment, clamped to its ends. At (5, 2) slots 0 and 1 are both 2
// away and slot 1 wins. At (17, 0) slot 0's end is 7 away and slot 2 only 3. At (30, 29) the
// point-like slot 3 is 1 away. An empty table gives -1.
TEST(LineTable, NearestLineTiesGoToTheHigherSlot) {
  CLine table;
  AddPlain(table, 0, 0, 10, 0, kPlainLine, 0, 1);     // slot 0, y = 0
  AddPlain(table, 0, 4, 10, 4, kPlainLine, 2, 3);     // slot 1, y = 4
  AddPlain(table, 20, -5, 20, 5, kPlainLine, 4, 5);   // slot 2, x = 20
  AddPlain(table, 30, 30, 30, 30, kPlainLine, 6, 6);  // slot 3, a point
  struct Case {
    const char* name;
    double x, y;
    int slot;
  };
  const Case cases[] = {
      {"halfway between two lines", 5, 2, 1},
      {"nearer the first", 5, 1, 0},
      {"beyond the end measures to the end", 14, 0, 0},
      {"beyond the end, nearer the next line", 17, 0, 2},
      {"a zero-length line measures to its ends", 30, 29, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(table.FindNearLine(c.x, c.y), c.slot);
  }
  EXPECT_EQ(CLine().FindNearLine(0, 0), -1);
}

TEST(LineTable, ClassFilters) {
  CLine table;
  AddPlain(table, 0, 1, 10, 1, kPlainLine, 0, 1);      // slot 0, distance 1
  AddPlain(table, 0, 2, 10, 2, kTerrainLine, 2, 3);    // slot 1, distance 2
  AddPlain(table, 0, 3, 10, 3, kDepthLine, 4, 5);      // slot 2, distance 3
  AddPlain(table, 0, 4, 10, 4, kAuxiliaryLine, 6, 7);  // slot 3, distance 4
  // The queried point (5, 0) is nearest slot 0. Filters 0, 2, 4, 6 and -1 pick slot 0, while
  // filter 1 picks slot 2, filter 3 slot 1 and filter 5 slot 3.
  const int expected[] = {0, 2, 0, 1, 0, 3, 0, 0};
  for (int filter = 0; filter < 8; ++filter) {
    const int f = filter == 7 ? -1 : filter;
    EXPECT_EQ(table.FindNearLineOfClass(5, 0, f), expected[filter]) << "filter " << f;
  }

  CLine landOnly;
  AddPlain(landOnly, 0, 1, 10, 1, kPlainLine, 0, 1);
  AddPlain(landOnly, 0, 2, 10, 2, kTerrainLine, 2, 3);
  // With only plain and terrain lines, filter 1 finds nothing.
  EXPECT_EQ(landOnly.FindNearLineOfClass(5, 0, 1), -1);
}

TEST(LineTable, RecordHoldsTheSlotsInUse) {
  CLine table;
  AddPlain(table, 0, 0, 1, 0, kTerrainLine, 0, 1);
  table.AddLine(0, 0, 1, 0, 0, 1, 2, 0.5, 1.25, kDepthLine, 4, 2);
  AddPlain(table, 0, 0, 1, 0, kPlainLine, 5, 6);
  table.DeleteLine(0);
  // Slot 0 was deleted, so only slots 1 and 2 are written. Slot 1 stores start 2 and end 4 because
  // its indices 4 and 2 were swapped, then state 0, boundary 1, reflection 2, 0.5, 1.25 and class
  // 2.
  const std::string expected = RecordBytes()
                                   .I32(2).I32(5000).I32(1000)
                                   .I32(1).I32(2).I32(4).I32(0).I32(1).I32(2).F64(0.5).F64(1.25).I32(2)
                                   .I32(2).I32(5).I32(6).I32(0).I32(0).I32(0).F64(0).F64(0).I32(0)
                                   .str();
  EXPECT_EQ(Stored(table), expected);

  CLine back;
  LoadFrom(back, expected);
  EXPECT_EQ(back.GetCount(), 2);
  EXPECT_EQ(back.GetAt(0).GetState(), -1);
  EXPECT_EQ(back.GetAt(1).GetLineHeight(), 1.25);
  EXPECT_EQ(back.GetAt(2).GetEndIndex(), 6);
  EXPECT_EQ(Stored(back), expected);

  // The fields of one line element, appended after a slot index.
  const auto line = [](RecordBytes& b) -> RecordBytes& { return b.I32(0).I32(1).I32(0).I32(0).I32(0).F64(0).F64(0).I32(0); };
  RecordBytes outside, noGrowth;
  // Slot index 5000 is refused, and so is a third header field of 0; after both failures the table
  // still stores the same bytes.
  EXPECT_THROW(LoadFrom(back, line(outside.I32(1).I32(5000).I32(1000).I32(5000)).str()), ArchiveError);
  EXPECT_THROW(LoadFrom(back, noGrowth.I32(0).I32(5000).I32(0).str()), ArchiveError);
  EXPECT_EQ(Stored(back), expected);
}

// Ties go to the lower index: from (5, 5), blocks 0 and 1 are both 5 away and block 0 wins. From
// (0, 0), block 2 at (1, 1) is nearest. An empty list gives -1.
TEST(BlockList, NearestBlockTiesGoToTheLowerIndex) {
  CBlock blocks;
  EXPECT_EQ(blocks.FindNearBlock(0, 0), -1);
  blocks.AddBlock(5, 0);
  blocks.AddBlock(0, 5);
  blocks.AddBlock(1, 1);
  EXPECT_EQ(blocks.FindNearBlock(0, 0), 2);
  EXPECT_EQ(blocks.FindNearBlock(5, 5), 0);
  EXPECT_EQ(blocks.FindNearBlock(-1, 4), 1);
}

// AddBlock returns the new count. The eleventh block raises the capacity from 10 to 20, and
// deleting block 3 shifts later blocks down one place.
TEST(BlockList, EleventhBlockGrowsTheList) {
  CBlock blocks;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(blocks.AddBlock(i, 0), i + 1);
  EXPECT_EQ(blocks.GetCapacity(), 10);
  EXPECT_EQ(blocks.AddBlock(10, 0), 11);
  EXPECT_EQ(blocks.GetCapacity(), 20);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(blocks.GetAt(i).GetPoint(), CPointD(i, 0));

  blocks.DeleteBlock(3);
  EXPECT_EQ(blocks.GetCount(), 10);
  EXPECT_EQ(blocks.GetAt(3).GetPoint(), CPointD(4, 0));
  EXPECT_EQ(blocks.GetAt(9).GetPoint(), CPointD(10, 0));
}

TEST(BlockList, RecordAndDamagedRecords) {
  CBlock blocks;
  blocks.AddBlock(1.5, 2.5);
  blocks.AddBlock(-3, 4);
  // The record is the count, 10, 10, then each block's x and y.
  const std::string expected = RecordBytes().I32(2).I32(10).I32(10).F64(1.5).F64(2.5).F64(-3).F64(4).str();
  EXPECT_EQ(Stored(blocks), expected);

  CBlock back;
  back.AddBlock(9, 9);
  // Loading replaces the block already there, so the count is 2, not 3.
  LoadFrom(back, expected);
  EXPECT_EQ(back.GetCount(), 2);
  EXPECT_EQ(back.GetAt(1).GetPoint(), CPointD(-3, 4));

  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"more blocks than room", RecordBytes().I32(11).I32(10).I32(10).str()},
      {"negative count", RecordBytes().I32(-1).I32(10).I32(10).str()},
      {"growth step 0", RecordBytes().I32(0).I32(10).I32(0).str()},
      {"count past the end", RecordBytes().I32(3).I32(10).I32(10).F64(1).F64(2).str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(LoadFrom(back, c.bytes), ArchiveError);
    EXPECT_EQ(Stored(back), expected);
  }
}

// Outlines are filled in this order: SetCount, AllocOutlines, SetPointCount, AllocPoints,
// SetPoints. The record is the outline count, then each outline's vertex count and points; the
// unfilled second outline writes only 0.
TEST(LandOutlines, FilledAsTheDepthComputationDoesAndStored) {
  CBlkXY outlines;
  EXPECT_EQ(Stored(outlines), RecordBytes().I32(0).str());

  const CPointD ring[] = {{0, 0}, {4, 0}, {4, 3}, {0, 0}};
  outlines.SetCount(2);
  outlines.AllocOutlines();
  outlines.SetPointCount(0, 4);
  outlines.AllocPoints(0);
  outlines.SetPoints(0, ring);
  const std::string expected = RecordBytes()
                                   .I32(2)
                                   .I32(4).F64(0).F64(0).F64(4).F64(0).F64(4).F64(3).F64(0).F64(0)
                                   .I32(0)
                                   .str();
  EXPECT_EQ(Stored(outlines), expected);

  CBlkXY back;
  LoadFrom(back, expected);
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_EQ(back.GetPointCount(0), 4);
  EXPECT_EQ(back.GetPoints(0)[2], CPointD(4, 3));
  EXPECT_EQ(back.GetPointCount(1), 0);
  EXPECT_TRUE(back.GetPoints(1).empty());

  back.RemoveAll();
  back.SetCount(0);
  EXPECT_EQ(Stored(back), RecordBytes().I32(0).str());
  LoadFrom(back, RecordBytes().I32(0).str());
  EXPECT_EQ(back.GetCount(), 0);
}

// A count set before AllocOutlines stores 0 outlines. After AllocOutlines, all 3 outlines store 0
// vertices until points exist, and SetPoints refuses two points against a vertex count of 5 with
// std::invalid_argument.
TEST(LandOutlines, CountsAheadOfTheirOutlinesStillGiveAReadableRecord) {
  CBlkXY outlines;
  outlines.SetCount(3);
  EXPECT_EQ(Stored(outlines), RecordBytes().I32(0).str());
  outlines.AllocOutlines();
  outlines.SetPointCount(1, 5);
  EXPECT_EQ(Stored(outlines), RecordBytes().I32(3).I32(0).I32(0).I32(0).str());
  const CPointD two[] = {{1, 1}, {2, 2}};
  EXPECT_THROW(outlines.SetPoints(1, two), std::invalid_argument);
}

// Two outlines: the first with `ring`, the second with no vertices.
void MakeTwoOutlines(CBlkXY& outlines, std::span<const CPointD> ring) {
  outlines.SetCount(2);
  outlines.AllocOutlines();
  outlines.SetPointCount(0, static_cast<int>(ring.size()));
  outlines.SetPoints(0, ring);
}

// What the outlines hold is what the record, the screen's fill and the printed
// fill take: an outline count or a vertex count set apart from the allocation
// (either way) names no more than exists, and a vertex count below the points
// leaves the points beyond it out.
TEST(LandOutlines, WhatIsHeldIsBoundedByTheCountsAndByWhatExists) {
  const CPointD square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
  struct Case {
    const char* name;
    int count;        // set after two outlines were made, the first with the square
    int vertexCount;  // of the first, set after its points
    int heldCount;
    std::size_t heldVertices;  // of the first, when held
  };
  const Case cases[] = {
      {"as made", 2, 5, 2, 5},
      {"an outline count ahead", 7, 5, 2, 5},
      {"an outline count behind", 1, 5, 1, 5},
      {"no outline count", 0, 5, 0, 0},
      {"a negative outline count", -3, 5, 0, 0},
      {"a vertex count ahead", 2, 9, 2, 5},
      {"a vertex count behind", 2, 3, 2, 3},
      {"a negative vertex count", 2, -1, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBlkXY outlines;
    MakeTwoOutlines(outlines, square);
    outlines.SetPointCount(0, c.vertexCount);
    outlines.SetCount(c.count);
    // HeldCount is the smaller of the set count and the two allocated outlines, and 0 when the set
    // count is zero or negative. For the first outline, the held points follow the same rule
    // against its five points.
    ASSERT_EQ(outlines.HeldCount(), c.heldCount);
    if (c.heldCount == 0) continue;
    const std::span<const CPointD> held = outlines.HeldPoints(0);
    ASSERT_EQ(held.size(), c.heldVertices);
    for (std::size_t k = 0; k < held.size(); ++k) EXPECT_EQ(held[k], square[k]);
    if (c.heldCount == 2) {
      // The second outline was allocated but never given a vertex count, so it holds nothing.
      EXPECT_TRUE(outlines.HeldPoints(1).empty());  // made with no vertex count
    }
  }
}

// Each damaged record is refused, and the outlines stay empty.
TEST(LandOutlines, DamagedRecordsAreRefused) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"negative outline count", RecordBytes().I32(-1).str()},
      {"outline count past the end", RecordBytes().I32(2).I32(0).str()},
      {"negative vertex count", RecordBytes().I32(1).I32(-4).str()},
      {"vertex count past the end", RecordBytes().I32(1).I32(2).F64(0).F64(0).F64(1).str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBlkXY outlines;
    EXPECT_THROW(LoadFrom(outlines, c.bytes), ArchiveError);
    EXPECT_EQ(outlines.GetCount(), 0);
  }
}

// The land fill is kept while the outlines' stamp stays: every change of them moves it.
TEST(LandOutlines, EveryChangeMovesTheStamp) {
  const CPointD ring[] = {{0, 0}, {4, 0}, {4, 3}, {0, 0}};
  struct Case {
    const char* name;
    std::function<void(CBlkXY&)> change;
  };
  const Case cases[] = {
      {"count", [](CBlkXY& o) { o.SetCount(3); }},
      {"outlines allocated", [](CBlkXY& o) { o.AllocOutlines(); }},
      {"vertex count", [](CBlkXY& o) { o.SetPointCount(1, 2); }},
      {"vertices allocated", [](CBlkXY& o) { o.AllocPoints(0); }},
      {"vertices", [&](CBlkXY& o) { o.SetPoints(0, ring); }},
      {"all removed", [](CBlkXY& o) { o.RemoveAll(); }},
      {"read from a record", [](CBlkXY& o) { LoadFrom(o, RecordBytes().I32(0).str()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBlkXY outlines;
    MakeTwoOutlines(outlines, ring);
    // Stamp is read before the change, so any change must give a different value.
    const ContentStamp::Value before = outlines.Stamp();
    c.change(outlines);
    EXPECT_NE(outlines.Stamp(), before);
  }
  // Two new, empty outline sets also get different stamps, so a stamp tells objects apart as well
  // as changes.
  EXPECT_NE(CBlkXY().Stamp(), CBlkXY().Stamp());
}

}  // namespace
