/*
 * Tests CDigitalMap against a fixed 3 x 3 fixture built by MakeFixture and against short rows of
 * nodes built by NodeRow. The shared helpers Stored, LoadFrom and ReadField turn a map into its
 * record bytes and back, so the tests check the record layout field by field, the round trip, and
 * loads of bad records, which must throw and leave the target exactly as it was. Other tests cover
 * what absent arrays and out-of-range indices read as, the depth and result ranges, nearest-node
 * search, and polygon averaging and selection through an AreaFrame. The last tests fix which
 * changes move GridStamp and that no two maps share one.
 */
#include "main/model/digital_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "main/model/tests/model_test_support.h"

namespace {

// A 3 x 3 grid of pitch 2 without nodes at (row 0, column 2) and (row 2, column 0):
//   row 0: 0 1 -      row 1: 2 3 4      row 2: - 5 6
// Boundary nodes at (0, 0), (1, 2) and (2, 2); one land cell on each diagonal.
constexpr int kNodeAt[3][3] = {{0, 1, -1}, {2, 3, 4}, {-1, 5, 6}};
// Boundary index at each grid position, -1 for none; the cell codes cover the 2 x 2 cells between
// the nodes, and -1 marks the two land cells at (0, 1) and (1, 0).
constexpr int kBoundaryAt[3][3] = {{0, -1, -1}, {-1, -1, 1}, {-1, -1, 2}};
constexpr std::int16_t kCellCode[2][2] = {{0, -1}, {-1, 0}};

// Depths 1.25 + i and ratios 0.5 + 0.125 i are exact in float, so EXPECT_EQ can compare them; the
// range test relies on node 0 being 1.25 deep and node 6 being 7.25 deep.
float FixtureDepth(int i) { return 1.25f + i; }
float FixtureRatio(int i) { return 0.5f + 0.125f * i; }

// Each count is set before the Alloc calls, and the nodes, boundaries, cells and marks are filled
// afterwards; the wave height goes last.
CDigitalMap MakeFixture() {
  CDigitalMap map;
  map.SetNodeCount(7);
  map.SetRowCount(3);
  map.SetColumnCount(3);
  map.SetPitch(2.0);
  map.SetBoundaryCount(3);
  map.AllocNodesAndGrids();
  map.AllocBoundaries();
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      map.SetNodeIndex(r, c, kNodeAt[r][c]);
      map.SetNodeBoundary(r, c, kBoundaryAt[r][c]);
      if (kNodeAt[r][c] >= 0) {
        CCalValue node;
        // Position is column and row times the pitch of 2, so node 4 at row 1, column 2 sits at
        // (4, 2); the record does not keep it.
        node.SetPoint(c * 2.0f, r * 2.0f);
        node.SetDepth(FixtureDepth(kNodeAt[r][c]));
        node.SetResult(FixtureRatio(kNodeAt[r][c]));
        map.SetNode(kNodeAt[r][c], node);
      }
      if (kBoundaryAt[r][c] >= 0) {
        CBndValue boundary;
        boundary.SetPoint(c * 2.0f, r * 2.0f);
        // Reflect kinds 1, 4 and 7 give each boundary its own value, which the layout test reads
        // back as 3 i + 1.
        boundary.SetReflectKind(static_cast<std::int16_t>(3 * kBoundaryAt[r][c] + 1));
        boundary.SetTransmissivity(0.5f);
        map.SetBoundary(kBoundaryAt[r][c], boundary);
      }
    }
  }
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) map.SetCellCode(r, c, kCellCode[r][c]);
  for (int i = 0; i < 7; ++i) {
    // i % 2 and i % 3 make the depth-mark and result-mark sequences differ, so swapping the two
    // blocks in the record would fail.
    map.SetDepthMark(i, static_cast<std::int16_t>(i % 2));
    map.SetResultMark(i, static_cast<std::int16_t>(i % 3));
  }
  map.SetWaveHeight(1.5);
  return map;
}

TEST(DigitalMap, RecordFollowsTheLayoutFieldByField) {
  CDigitalMap map = MakeFixture();
  const std::string bytes = Stored(map);
  // 20 header bytes (three int32 counts and the double pitch), 7 nodes of two floats, 7 + 7 int16
  // marks, 9 int32 grid entries, the double wave height, the int32 boundary count, 3 int16 reflect
  // kinds, 4 int16 cell codes and 9 int32 boundary entries: 202 bytes.
  ASSERT_EQ(bytes.size(), 20u + 7 * 8 + 7 * 2 + 7 * 2 + 9 * 4 + 8 + 4 + 3 * 2 + 4 * 2 + 9 * 4);
  CArchive in = CArchive::ForLoading(bytes);
  EXPECT_EQ(ReadField<std::int32_t>(in), 7);  // nodes
  EXPECT_EQ(ReadField<std::int32_t>(in), 3);  // columns
  EXPECT_EQ(ReadField<std::int32_t>(in), 3);  // rows
  EXPECT_EQ(ReadField<double>(in), 2.0);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(ReadField<float>(in), FixtureDepth(i));
    EXPECT_EQ(ReadField<float>(in), FixtureRatio(i));
  }
  for (int i = 0; i < 7; ++i) EXPECT_EQ(ReadField<std::int16_t>(in), i % 2);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(ReadField<std::int16_t>(in), i % 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(ReadField<std::int32_t>(in), kNodeAt[r][c]);
  EXPECT_EQ(ReadField<double>(in), 1.5);
  EXPECT_EQ(ReadField<std::int32_t>(in), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadField<std::int16_t>(in), 3 * i + 1);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) EXPECT_EQ(ReadField<std::int16_t>(in), kCellCode[r][c]);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(ReadField<std::int32_t>(in), kBoundaryAt[r][c]);
  // Nothing may follow the boundary grid.
  EXPECT_EQ(in.Remaining(), 0u);
}

TEST(DigitalMap, FixtureRoundTripsByteForByte) {
  CDigitalMap map = MakeFixture();
  const std::string bytes = Stored(map);
  CDigitalMap loaded;
  LoadFrom(loaded, bytes);
  EXPECT_EQ(Stored(loaded), bytes);
  // What the record does not hold comes back as defaults.
  EXPECT_EQ(loaded.GetNode(3).GetPoint(), CPointF(0, 0));
  EXPECT_EQ(loaded.GetNode(3).GetDepth(), FixtureDepth(3));
  // The reflect kind is in the record (3 * 1 + 1), while the transmissivity is not and comes back
  // as 0.
  EXPECT_EQ(loaded.GetBoundary(1).GetReflectKind(), 4);
  EXPECT_EQ(loaded.GetBoundary(1).GetTransmissivity(), 0.0f);
  EXPECT_EQ(loaded.GetMinDepth(), 0.0f);
}

TEST(DigitalMap, EmptyMapIs32BytesAndLoadsWithNoArrays) {
  CDigitalMap empty;
  const std::string bytes = Stored(empty);
  // 20 header bytes, the 8-byte wave height and the 4-byte boundary count; with every count at
  // zero no array follows.
  EXPECT_EQ(bytes.size(), 32u);
  CDigitalMap loaded = MakeFixture();
  LoadFrom(loaded, bytes);
  EXPECT_EQ(loaded.GetNodeCount(), 0);
  EXPECT_EQ(loaded.GetRowCount(), 0);
  // The loaded pitch of 1.0 replaces the fixture's 2.0.
  EXPECT_EQ(loaded.GetPitch(), 1.0);
  EXPECT_EQ(loaded.GetBoundaryCount(), 0);
  // With counts set again but nothing allocated, every array still reads as absent.
  loaded.SetNodeCount(7);
  loaded.SetRowCount(3);
  loaded.SetColumnCount(3);
  loaded.SetBoundaryCount(3);
  EXPECT_EQ(loaded.GetNode(0).GetDepth(), kNoDepth);
  EXPECT_EQ(loaded.GetResultMark(0), 0);
  EXPECT_EQ(loaded.GetNodeIndex(0, 0), -1);
  EXPECT_EQ(loaded.GetNodeBoundary(0, 0), -1);
  EXPECT_EQ(loaded.GetCellCode(0, 0), -1);
  EXPECT_EQ(loaded.GetBoundary(0).GetReflectKind(), 0);
  loaded.SetNodeIndex(0, 0, 5);  // ignored
  EXPECT_EQ(loaded.GetNodeIndex(0, 0), -1);
}

TEST(DigitalMap, AccessOutsideTheCountsGivesTheUnsetValues) {
  CDigitalMap map = MakeFixture();
  struct Case {
    const char* what;
    int row, column;
  };
  // One row or column outside on each side of the 3 x 3 grid.
  for (const Case& c : {Case{"row -1", -1, 0}, Case{"one past the last row", 3, 0}, Case{"column -1", 0, -1},
                        Case{"one past the last column", 0, 3}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(map.GetNodeIndex(c.row, c.column), -1);
    EXPECT_EQ(map.GetNodeBoundary(c.row, c.column), -1);
    // Out-of-range writes change nothing: the final Stored comparison against an untouched fixture
    // checks this.
    map.SetNodeIndex(c.row, c.column, 0);
  }
  // The last node row has no cells.
  EXPECT_EQ(map.GetCellCode(2, 0), -1);
  // Cells span (rows - 1) x (columns - 1), so row 2 or column 2 is already outside them.
  EXPECT_EQ(map.GetCellCode(0, 2), -1);
  EXPECT_EQ(map.GetCellCode(1, 0), -1);  // a land cell inside
  EXPECT_EQ(map.GetCellCode(1, 1), 0);
  for (int i : {-1, 7}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(map.GetNode(i).GetDepth(), -9999.0f);
    EXPECT_EQ(map.GetNode(i).GetResult(0, 1.0), 0.0);
    EXPECT_EQ(map.GetDepthMark(i), 0);
    EXPECT_EQ(map.GetResultMark(i), 0);
    map.SetResultMark(i, 1);
    map.SetDepthMark(i, 1);
  }
  // Only boundaries 0 to 2 exist.
  EXPECT_EQ(map.GetBoundary(3).GetReflectKind(), 0);
  CDigitalMap untouched = MakeFixture();
  EXPECT_EQ(Stored(map), Stored(untouched));
}

// Each array is allocated, but nothing is written to any of them.
TEST(DigitalMap, FreshGridsHoldTheirUnsetValues) {
  CDigitalMap map;
  map.SetNodeCount(2);
  map.SetRowCount(2);
  map.SetColumnCount(3);
  map.SetBoundaryCount(1);
  map.AllocNodes();
  map.AllocResultMarks();
  map.AllocNodeGrid();
  map.AllocCellGrid();
  map.AllocBoundaryGrid();
  map.AllocBoundaries();
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(map.GetNodeIndex(r, c), -1);
      EXPECT_EQ(map.GetNodeBoundary(r, c), -1);
    }
  }
  // Two rows by three columns give one row of two cells.
  EXPECT_EQ(map.GetCellCode(0, 0), -1);
  EXPECT_EQ(map.GetCellCode(0, 1), -1);
  EXPECT_EQ(map.GetNode(1).GetDepth(), kNoDepth);
  EXPECT_EQ(map.GetResultMark(1), 0);
  EXPECT_EQ(map.GetBoundary(0).GetTransmissivity(), 0.0f);
}

TEST(DigitalMap, Ranges) {
  CDigitalMap map = MakeFixture();
  map.UpdateDepthRange();
  map.UpdateResultRange();
  EXPECT_EQ(map.GetMinDepth(), 1.25f);
  EXPECT_EQ(map.GetMaxDepth(), 7.25f);
  // The ratios run from 0.5 to 1.25.
  EXPECT_EQ(map.GetMinResult(0), 0.5);
  EXPECT_EQ(map.GetMaxResult(0), 1.25);
  // Index 1 scales the ratio by the wave height: 1.25 * 1.5 = 1.875.
  EXPECT_EQ(map.GetMaxResult(1), 1.25 * 1.5);

  // Nodes without a depth take part like any other.
  CDigitalMap dry;
  dry.SetNodeCount(2);
  dry.AllocNodes();
  // Two nodes whose depth was never set read -9999, and the range takes them in.
  dry.UpdateDepthRange();
  EXPECT_EQ(dry.GetMinDepth(), -9999.0f);
  EXPECT_EQ(dry.GetMaxDepth(), -9999.0f);

  CDigitalMap none;
  none.SetMinDepth(3);
  none.SetMaxResult(3);
  // With no nodes the ranges drop to 0, whatever was set before.
  none.UpdateDepthRange();
  none.UpdateResultRange();
  EXPECT_EQ(none.GetMinDepth(), 0.0f);
  EXPECT_EQ(none.GetMaxDepth(), 0.0f);
  EXPECT_EQ(none.GetMaxResult(0), 0.0);
}

TEST(DigitalMap, FindNearestNode) {
  // The position divided by the pitch is rounded to a grid column and row: 1.0 / 2 = 0.5 rounds up
  // to column 1, and 0.97 / 2 = 0.485 stays at column 0.
  CDigitalMap map = MakeFixture();  // pitch 2; no node at (0, 2) and (2, 0)
  struct Case {
    const char* what;
    double x, y;
    int node;
  };
  // (4.2, 0.3) rounds to row 0, column 2, which has no node; (0, 4) rounds to row 2, column 0,
  // which also has none, so the neighbours are searched, and (-2, 2) finds node 2 one column
  // inside.
  const Case cases[] = {
      {"on a node", 2.0, 2.0, 3},
      {"half a pitch snaps up", 1.0, 0.0, 1},
      {"just below half a pitch stays", 0.97, 0.0, 0},
      {"empty position: nearest neighbour", 4.2, 0.3, 4},   // (0, 2) is empty; (1, 2) is nearest
      {"empty position: equal distance, later wins", 0.0, 4.0, 5},  // (1, 0) and (2, 1) both at 2
      {"one step outside the grid", -2.0, 2.0, 2},
      {"far outside", 50.0, 50.0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(map.FindNearestNode(c.x, c.y), c.node);
  }
  CDigitalMap flat = MakeFixture();
  flat.SetPitch(0.0);
  // A pitch of 0 finds no node at all.
  EXPECT_EQ(flat.FindNearestNode(1.0, 1.0), -1);
}

// A row of nodes along X at pitch 1 with the given ratios.
CDigitalMap NodeRow(std::initializer_list<float> ratios) {
  // Every node is 1 deep, has result mark 1 and lies at x = i; the wave height is 2.
  CDigitalMap map;
  map.SetNodeCount(static_cast<int>(ratios.size()));
  map.AllocNodes();
  map.AllocResultMarks();
  int i = 0;
  for (float ratio : ratios) {
    CCalValue node;
    node.SetPoint(static_cast<float>(i), 0.0f);
    node.SetDepth(1.0f);
    node.SetResult(ratio);
    map.SetNode(i, node);
    map.SetResultMark(i, 1);
    ++i;
  }
  map.SetWaveHeight(2.0);
  return map;
}

TEST(DigitalMap, AverageInPolygon) {
  const CDigitalMap map = NodeRow({1.004f, 1.006f, 3.0f});
  const auto firstTwo = Ring({{-0.5, -0.5}, {1.5, -0.5}, {1.5, 0.5}, {-0.5, 0.5}});
  const auto lastTwo = Ring({{0.5, -0.5}, {2.5, -0.5}, {2.5, 0.5}, {0.5, 0.5}});
  const auto nowhere = Ring({{10, 10}, {11, 10}, {11, 11}});
  const AreaFrame frame(CPointD(0, 0), 0.0);
  struct Case {
    const char* what;
    int flag, mode;
    const CPointList* polygon;
    double average;
  };
  // Mode 1 takes the mean, mode 2 the root mean square and mode 0 gives 0; flag 1 multiplies each
  // ratio by the wave height of 2.
  const Case cases[] = {
      // Each value is rounded to 2 decimals first: (1.00 + 1.01) / 2.
      {"mean rounds each node first", 0, 1, firstTwo.get(), 1.005},
      {"mean of 1.01 and 3", 0, 1, lastTwo.get(), 2.005},
      {"root mean square of 1.01 and 3", 0, 2, lastTwo.get(), 2.238},  // sqrt(5.01005) = 2.23831
      {"wave heights", 1, 1, firstTwo.get(), 2.01},  // 2.008 -> 2.01, 2.012 -> 2.01
      {"method none", 0, 0, firstTwo.get(), 0.0},
      {"no node inside", 0, 1, nowhere.get(), 0.0},
      {"no polygon", 0, 1, nullptr, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(map.AverageInPolygon(c.flag, c.mode, frame, c.polygon), c.average);
  }
}

TEST(DigitalMap, PolygonOperationsPlaceNodesThroughTheAreaRotation) {
  // Area origin (100, 50), area rotation -90: area X runs along model Y, area Y along -X.
  // Node i at area (i, 0) lies at model (100, 50 + i).
  CDigitalMap map = NodeRow({1.0f, 2.0f, 3.0f, 4.0f});
  map.SetResultMark(3, 0);  // hidden nodes are not selected
  const AreaFrame turned(CPointD(100, 50), -90.0);
  const auto aroundLastThree = Ring({{99.5, 50.5}, {100.5, 50.5}, {100.5, 54}, {99.5, 54}});
  EXPECT_DOUBLE_EQ(map.AverageInPolygon(0, 1, turned, aroundLastThree.get()), 3.0);

  // The polygon holds nodes 1 to 3; nodes 1 and 2 are selected and get result mark 2, and the
  // hidden node 3 keeps mark 0.
  EXPECT_EQ(map.SelectNodesInPolygon(turned, aroundLastThree.get()), 1);
  EXPECT_EQ(map.GetResultMark(0), 1);
  EXPECT_EQ(map.GetResultMark(1), 2);
  EXPECT_EQ(map.GetResultMark(2), 2);
  EXPECT_EQ(map.GetResultMark(3), 0);
  // Unrotated, the same polygon holds no node.
  EXPECT_EQ(map.SelectNodesInPolygon(AreaFrame(CPointD(100, 50), 0.0), aroundLastThree.get()), 0);

  // The unrotated call selected nothing, so nodes 1 and 2 still carry mark 2 from the call before.
  CDigitalMap declined = map;
  declined.RestoreSelectedNodes();
  // Restore turns mark 2 back into 1, while Erase turns it into 0.
  map.EraseSelectedNodes();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(declined.GetResultMark(i), i == 3 ? 0 : 1);
    EXPECT_EQ(map.GetResultMark(i), i == 0 ? 1 : 0);
  }
}

TEST(DigitalMap, LoadRefusesBadRecordsAndKeepsTheMap) {
  CDigitalMap fixture = MakeFixture();
  const std::string good = Stored(fixture);
  auto patched = [&](std::size_t offset, std::int32_t value) {
    std::string bytes = good;
    // Writes value in little-endian order over the four bytes at offset.
    for (int k = 0; k < 4; ++k) bytes[offset + k] = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * k)) & 0xFF);
    return bytes;
  };
  // 20 header bytes plus 7 nodes of 12 bytes each (two floats and two int16 marks) gives 104,
  // where the node grid starts.
  const std::size_t nodeGrid = 20 + 7 * 12;
  // After the 36-byte node grid and the 8-byte wave height, at 148.
  const std::size_t boundaryCount = nodeGrid + 36 + 8;
  // After the count, 3 reflect kinds and 4 cell codes, at 166; the first entry is boundary 0 at
  // (0, 0).
  const std::size_t boundaryGrid = boundaryCount + 4 + 6 + 8;
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"negative node count", patched(0, -1)},
      {"node count beyond the bytes", patched(0, 1 << 28)},
      {"negative columns", patched(4, -3)},
      {"rows x columns beyond the bytes", patched(8, 1 << 30)},
      {"node index at the node count", patched(nodeGrid + 4, 7)},
      {"node index below -1", patched(nodeGrid + 4, -2)},
      {"boundary count beyond the bytes", patched(boundaryCount, 1000)},
      {"negative boundary count", patched(boundaryCount, -1)},
      {"boundary index at the boundary count", patched(boundaryGrid, 3)},
      {"record cut short", good.substr(0, good.size() - 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDigitalMap target = MakeFixture();
    // The range is computed first so that the test can see the failed load left it at 7.25.
    target.UpdateDepthRange();
    CArchive in = CArchive::ForLoading(c.bytes);
    EXPECT_THROW(target.Serialize(in, 3), ArchiveError);
    EXPECT_EQ(Stored(target), good);
    EXPECT_EQ(target.GetMaxDepth(), 7.25f);
  }
}

// The results pictures are kept while the grid's stamp stays, so every change
// of what they draw must move it (else a stale picture stays on the screen),
// and the changes they do not draw leave it (else every mark repaints them).
TEST(DigitalMapStamp, EveryChangeOfWhatThePicturesDrawMovesIt) {
  struct Case {
    const char* name;
    std::function<void(CDigitalMap&)> change;
    bool moves;
  };
  CCalValue node;
  node.SetResult(3.0f);
  const Case cases[] = {
      {"node count", [](CDigitalMap& m) { m.SetNodeCount(6); }, true},
      {"rows", [](CDigitalMap& m) { m.SetRowCount(2); }, true},
      {"columns", [](CDigitalMap& m) { m.SetColumnCount(2); }, true},
      {"pitch", [](CDigitalMap& m) { m.SetPitch(3.0); }, true},
      {"wave height", [](CDigitalMap& m) { m.SetWaveHeight(2.0); }, true},
      {"a node", [&](CDigitalMap& m) { m.SetNode(3, node); }, true},
      {"a node index", [](CDigitalMap& m) { m.SetNodeIndex(0, 2, 4); }, true},
      {"a cell code", [](CDigitalMap& m) { m.SetCellCode(0, 0, -1); }, true},
      {"nodes allocated", [](CDigitalMap& m) { m.AllocNodes(); }, true},
      {"nodes freed", [](CDigitalMap& m) { m.FreeNodes(); }, true},
      {"node grid allocated", [](CDigitalMap& m) { m.AllocNodeGrid(); }, true},
      {"node grid freed", [](CDigitalMap& m) { m.FreeNodeGrid(); }, true},
      {"cell grid allocated", [](CDigitalMap& m) { m.AllocCellGrid(); }, true},
      {"cell grid freed", [](CDigitalMap& m) { m.FreeCellGrid(); }, true},
      {"everything allocated", [](CDigitalMap& m) { m.AllocNodesAndGrids(); }, true},
      {"emptied", [](CDigitalMap& m) { m.Empty(); }, true},
      {"read from a record", [](CDigitalMap& m) {
         CDigitalMap other = MakeFixture();
         LoadFrom(m, Stored(other));
       }, true},
      {"replaced by another map", [](CDigitalMap& m) { m = MakeFixture(); }, true},
      {"a copy of another map", [](CDigitalMap& m) {
         const CDigitalMap other = MakeFixture();
         m = other;
       }, true},
      {"a depth mark", [](CDigitalMap& m) { m.SetDepthMark(0, 1); }, false},
      {"a result mark", [](CDigitalMap& m) { m.SetResultMark(0, 2); }, false},
      {"marks allocated", [](CDigitalMap& m) {
         m.AllocDepthMarks();
         m.AllocResultMarks();
       }, false},
      {"nodes selected, restored, erased", [](CDigitalMap& m) {
         CPointList polygon(CPointD(-1, -1));
         for (CPointD p : {CPointD(9, -1), CPointD(9, 9), CPointD(-1, 9), CPointD(-1, -1)}) polygon.AddTail(p);
         m.SelectNodesInPolygon(AreaFrame(CPointD(0, 0), 0.0), &polygon);
         m.RestoreSelectedNodes();
         m.EraseSelectedNodes();
       }, false},
      {"ranges", [](CDigitalMap& m) {
         m.UpdateDepthRange();
         m.UpdateResultRange();
         m.SetMinResult(0.0f);
       }, false},
      {"boundary nodes", [](CDigitalMap& m) {
         m.SetBoundaryCount(3);
         m.AllocBoundaries();
         m.SetNodeBoundary(0, 0, 1);
         m.SetBoundary(0, CBndValue());
       }, false},
      {"a store", [](CDigitalMap& m) { Stored(m); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDigitalMap map = MakeFixture();
    // Each case starts from a fresh fixture and its own stamp.
    const ContentStamp::Value before = map.GridStamp();
    c.change(map);
    EXPECT_EQ(map.GridStamp() != before, c.moves);
  }
}

// A stamp names one object's contents: another map never answers it, a copy
// included, and a map moved away leaves a new one behind.
TEST(DigitalMapStamp, NoTwoMapsShareOne) {
  CDigitalMap map = MakeFixture();
  const ContentStamp::Value stamp = map.GridStamp();
  // A copy has the same contents, but it still gets a stamp of its own.
  CDigitalMap copy = map;
  EXPECT_NE(copy.GridStamp(), stamp);
  EXPECT_NE(CDigitalMap().GridStamp(), CDigitalMap().GridStamp());
  CDigitalMap moved = std::move(map);
  // A move carries the stamp over to the new object.
  EXPECT_EQ(moved.GridStamp(), stamp);
  EXPECT_NE(map.GridStamp(), stamp);  // NOLINT(bugprone-use-after-move): what the move left
  // Both change alike from here, and still differ.
  copy.SetWaveHeight(4.0);
  moved.SetWaveHeight(4.0);
  // Equal edits move each stamp separately, so the two still differ.
  EXPECT_NE(copy.GridStamp(), moved.GridStamp());
}

}  // namespace
