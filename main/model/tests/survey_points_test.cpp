/*
 * Tests the survey-point record (CSokutenZokusei) and the slot table that holds it (CSokuten).
 * They cover the bytes a record and a table store, the limit of eight links, the reuse of freed
 * slots, growth in steps of 1000, the near and nearest searches with their ties, and the refusal
 * of damaged table records. Stored and LoadFrom work under schema 3, and LoadFrom fails if any
 * byte is left unread. Each test builds its own tables, so no state is shared between tests.
 */
#include <gtest/gtest.h>

#include <climits>

#include "main/model/points.h"
#include "main/model/tests/record_bytes.h"

namespace {

// The default-constructed name given to every AddPoint here; no test checks names.
const brel::Cp932String kNoName;

TEST(SurveyPoint, FreshRecordRoundTrip) {
  CSokutenZokusei fresh;
  const std::string bytes = Stored(fresh);
  // A fresh record stores two unset coordinates, state −1 and a zero double, in that order: 8 + 8
  // + 4 + 8 = 28 bytes.
  EXPECT_EQ(bytes, RecordBytes().F64(kUnsetCoordD).F64(kUnsetCoordD).I32(-1).F64(0).str());

  CSokutenZokusei back;
  // State and height are set to other values first, so the load has to overwrite them rather than
  // leave them alone.
  back.SetState(5);
  back.SetHeight(3);
  LoadFrom(back, bytes);
  EXPECT_EQ(back.GetPoint(), CPointD(kUnsetCoordD, kUnsetCoordD));
  EXPECT_EQ(back.GetState(), -1);
  EXPECT_EQ(back.GetHeight(), 0.0);
}

TEST(SurveyPoint, HoldsAtMostEightLinks) {
  CSokutenZokusei p;
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(p.AddLink(100 + i));
  EXPECT_FALSE(p.AddLink(200));
  EXPECT_EQ(p.GetLinkCount(), 8);
  EXPECT_EQ(p.GetLink(7), 107);
  // Asking past the links held gives −1 rather than throwing.
  EXPECT_EQ(p.GetLink(8), -1);
  p.ClearLinks();
  EXPECT_EQ(p.GetLinkCount(), 0);
  EXPECT_EQ(p.GetLink(0), -1);
}

TEST(SurveyPointTable, FreedSlotIsReusedLowestFirst) {
  CSokuten table;
  // AddPoint returns the slot it filled, and on an empty table the slots fill in order from 0.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(table.AddPoint(i, 0, 0, 0, kNoName), i);
  EXPECT_TRUE(table.DeletePoint(3));
  EXPECT_TRUE(table.DeletePoint(6));
  EXPECT_EQ(table.GetCount(), 8);
  // A deleted slot goes back to the fresh state, and GetCount counts only the slots in use.
  EXPECT_EQ(table.GetAt(3).GetState(), -1);
  EXPECT_EQ(table.GetAt(3).GetPoint(), CPointD(kUnsetCoordD, kUnsetCoordD));
  // The freed slots are taken lowest first (3, then 6) before the table appends at slot 10.
  EXPECT_EQ(table.AddPoint(50, 50, 0, 0, kNoName), 3);
  EXPECT_EQ(table.AddPoint(60, 60, 0, 0, kNoName), 6);
  EXPECT_EQ(table.AddPoint(70, 70, 0, 0, kNoName), 10);
  EXPECT_EQ(table.GetCount(), 11);
}

TEST(SurveyPointTable, The5001stPointGrowsTheTable) {
  CSokuten table;
  for (int i = 0; i < 5000; ++i) table.AddPoint(i, -i, 0, 0, kNoName);
  // 5000 is the capacity of a new table, and the next point grows it by the step of 1000.
  EXPECT_EQ(table.GetCapacity(), 5000);
  EXPECT_EQ(table.AddPoint(1, 2, 0, 7.5, kNoName), 5000);
  EXPECT_EQ(table.GetCapacity(), 6000);
  EXPECT_EQ(table.GetCount(), 5001);
  EXPECT_EQ(table.GetAt(4999).GetPoint(), CPointD(4999, -4999));
  EXPECT_EQ(table.GetAt(5000).GetHeight(), 7.5);
  // The slots added by growing, 5001 to 5999, start free.
  EXPECT_EQ(table.GetAt(5999).GetState(), -1);
}

TEST(SurveyPointTable, GrowRefusesWhatWouldNotEnlargeTheTable) {
  struct Case {
    int slots;
    bool grows;
    int after;
  };
  // 5000 + 1000 and 0 + 1000 both enlarge the table; −1000 + 1000 = 0 does not, and INT_MAX − 999
  // + 1000 would pass INT_MAX, so both are refused and the capacity is unchanged.
  const Case cases[] = {
      {5000, true, 6000},
      {0, true, 1000},
      {-1000, false, -1000},
      {INT_MAX - 999, false, INT_MAX - 999},  // used to wrap around past the int range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slots);
    CSokuten table;
    table.SetCapacity(c.slots);
    EXPECT_EQ(table.Grow(), c.grows);
    EXPECT_EQ(table.GetCapacity(), c.after);
  }
}

TEST(SurveyPointTable, NearSearchesTakeTheLowestOfEquallyNearSlots) {
  CSokuten table;
  table.AddPoint(10, 0, 0, 0, kNoName);   // slot 0
  table.AddPoint(0, 10, 0, 0, kNoName);   // slot 1
  // Slots 2 and 3 are both exactly 5 from the origin, which sets up the tie.
  table.AddPoint(3, 4, 0, 0, kNoName);    // slot 2, 5 from the origin
  table.AddPoint(-4, -3, 0, 0, kNoName);  // slot 3, 5 from the origin
  struct Case {
    const char* name;
    double x, y, tol;
    int slot;
  };
  // (11, 0) lies exactly 1 from slot 0 and is refused, so the tolerance is strict. At (10.8, 0.8)
  // both offsets are 0.8 but the distance is √1.28 ≈ 1.13, so the test is by circle, not by box.
  const Case cases[] = {
      {"equal distances", 0, 0, 6, 2},
      {"exactly the tolerance away", 11, 0, 1.0, -1},
      {"just within the tolerance", 10.9, 0, 1.0, 0},
      {"within the box, outside the circle", 10.8, 0.8, 1.0, -1},
      {"nothing near", 100, 100, 5, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(table.FindNearPoint(c.x, c.y, c.tol), c.slot);
  }
  // FindNearestPoint has no tolerance: (0, 9) is 1 from slot 1, and an empty table gives −1.
  EXPECT_EQ(table.FindNearestPoint(0, 0), 2);
  EXPECT_EQ(table.FindNearestPoint(0, 9), 1);
  EXPECT_EQ(CSokuten().FindNearestPoint(0, 0), -1);
}

// Points in slots 0, 2 and 7, the others free.
void FillSparse(CSokuten& table) {
  // Point i is at (1.5·i, −i) with height 100 + i; the deletes leave slots 0, 2 and 7.
  for (int i = 0; i < 8; ++i) table.AddPoint(i * 1.5, -i, 0, 100 + i, kNoName);
  for (int i : {1, 3, 4, 5, 6}) table.DeletePoint(i);
}

std::string SparseTableBytes() {
  RecordBytes b;
  // Header: used count, capacity, growth step. Each used slot then follows as its index, x, y,
  // state and height.
  b.I32(3).I32(5000).I32(1000);
  for (int i : {0, 2, 7}) b.I32(i).F64(i * 1.5).F64(-i).I32(0).F64(100 + i);
  return b.str();
}

TEST(SurveyPointTable, RecordHoldsTheSlotsInUseWithTheirIndices) {
  CSokuten table;
  FillSparse(table);
  EXPECT_EQ(Stored(table), SparseTableBytes());

  CSokuten back;
  // The four earlier points make the load replace the table rather than merge into it; slots 1 and
  // 3 were in use before and must come back free.
  back.AddPoint(99, 99, 0, 0, kNoName);
  back.AddPoint(98, 98, 0, 0, kNoName);
  back.AddPoint(97, 97, 0, 0, kNoName);
  back.AddPoint(96, 96, 0, 0, kNoName);
  LoadFrom(back, SparseTableBytes());
  EXPECT_EQ(back.GetCount(), 3);
  EXPECT_EQ(back.GetCapacity(), 5000);
  for (int i = 0; i < 10; ++i) {
    const bool used = i == 0 || i == 2 || i == 7;
    EXPECT_EQ(back.GetAt(i).GetState() >= 0, used) << i;
    if (used) {
      EXPECT_EQ(back.GetAt(i).GetPoint(), CPointD(i * 1.5, -i));
      EXPECT_EQ(back.GetAt(i).GetHeight(), 100 + i);
    }
  }
  // After the load, slot 1 is the lowest free slot, so it is the one reused.
  EXPECT_EQ(back.AddPoint(5, 5, 0, 0, kNoName), 1);
}

TEST(SurveyPointTable, StoredCountIsThatOfTheSlotsInUse) {
  // An importer that set the used count wrongly used to write a count the pairs did
  // not match, so the file read into the next record.
  CSokuten table;
  table.SetCapacity(10);
  // Allocate sets up the 10 slots that SetCapacity named, and SetAt then writes slot 4 directly.
  table.Allocate();
  CSokutenZokusei p;
  p.SetState(0);
  p.SetPoint(1, 2);
  table.SetAt(4, p);
  // A wrong used count; the stored count is 1, taken from the slots in use, so the slot entries
  // match it.
  table.SetCount(7);
  const std::string bytes = Stored(table);
  EXPECT_EQ(bytes, RecordBytes().I32(1).I32(10).I32(1000).I32(4).F64(1).F64(2).I32(0).F64(0).str());
  CSokuten back;
  LoadFrom(back, bytes);
  EXPECT_EQ(back.GetCount(), 1);
  EXPECT_EQ(back.GetAt(4).GetPoint(), CPointD(1, 2));
}

TEST(SurveyPointTable, ImporterFillsAWholeTableAtOnce) {
  CSokuten table;
  table.SetCapacity(3);
  table.Allocate();
  for (int i = 0; i < 3; ++i) {
    CSokutenZokusei p;
    p.SetState(0);
    p.SetPoint(i, i);
    table.SetAt(i, p);
  }
  table.SetCount(3);
  // The table is full at 3 slots, so this point grows it by the step to 1003 and lands in slot 3.
  EXPECT_EQ(table.AddPoint(9, 9, 0, 0, kNoName), 3);
  EXPECT_EQ(table.GetCapacity(), 1003);
  // Past the capacity, GetAt throws rather than returning a free record.
  EXPECT_THROW(table.GetAt(1003), std::out_of_range);

  table.RemoveAll();
  EXPECT_EQ(table.GetCount(), 0);
  // RemoveAll brings the table back to the capacity of a new table, with every slot free.
  EXPECT_EQ(table.GetCapacity(), 5000);
  EXPECT_EQ(table.GetAt(0).GetState(), -1);
}

TEST(SurveyPointTable, DamagedRecordIsRefusedAndTheTableKept) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Appends one slot's body (x, y, state, height) after its index.
  const auto point = [](RecordBytes& b) -> RecordBytes& { return b.F64(1).F64(2).I32(0).F64(0); };
  RecordBytes slotAtEnd, negativeSlot, growthZero, growthNegative, moreThanSlots, negativeCount, huge, pastEnd;
  // Each case breaks one rule of the header or the slots: an index outside 0..capacity − 1, a
  // growth step of 0 or less, a count outside 0..capacity, a capacity that cannot be allocated,
  // fewer slot entries than the count, or a record cut short after five bytes.
  const Case cases[] = {
      {"slot index equal to the slot count", point(slotAtEnd.I32(1).I32(10).I32(1000).I32(10)).str()},
      {"negative slot index", point(negativeSlot.I32(1).I32(10).I32(1000).I32(-1)).str()},
      {"growth step 0", growthZero.I32(0).I32(10).I32(0).str()},
      {"negative growth step", growthNegative.I32(0).I32(10).I32(-1000).str()},
      {"more points than slots", moreThanSlots.I32(11).I32(10).I32(1000).str()},
      {"negative used count", negativeCount.I32(-1).I32(10).I32(1000).str()},
      {"impossible slot count", huge.I32(0).I32(0x7FFFFFFF).I32(1000).str()},
      {"count past the end", point(pastEnd.I32(2).I32(10).I32(1000).I32(0)).str()},
      {"cut inside the counts", std::string("\x01\x00\x00\x00\x0A", 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSokuten table;
    FillSparse(table);
    EXPECT_THROW(LoadFrom(table, c.bytes), ArchiveError);
    // Storing again gives the bytes from before the failed load, so a refused record leaves the
    // table exactly as it was.
    EXPECT_EQ(Stored(table), SparseTableBytes());
  }
}

}  // namespace
