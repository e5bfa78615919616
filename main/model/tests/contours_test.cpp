/*
 * Tests the contour records and the editing of contour groups. The parameter set, the
 * height-position list, the polyline group, the depth-check lists and the triangle edges are each
 * stored with Stored, read back field by field with ReadField to pin the byte layout, and loaded
 * again with LoadFrom. A refused load must leave the target as it was. The group tests build
 * polylines through the Group helper. They then check segment picking, run selection and the
 * hiding of segments, using the per-vertex selected and drawn flags.
 */
#include "main/model/contours.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "main/model/tests/model_test_support.h"

namespace {

// ---- contour parameters and position lists ----

TEST(ContPara, UneditedSetStores108Bytes) {
  CContPara para;
  // 108 bytes are three doubles (min, max, interval), the int32 extra-level count and ten more
  // doubles: 24 + 4 + 80.
  const std::string bytes = Stored(para);
  ASSERT_EQ(bytes.size(), 108u);
  CArchive in = CArchive::ForLoading(bytes);
  EXPECT_EQ(ReadField<double>(in), 0.0);
  EXPECT_EQ(ReadField<double>(in), 0.0);
  EXPECT_EQ(ReadField<double>(in), 1.0);  // interval
  EXPECT_EQ(ReadField<std::int32_t>(in), 0);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(ReadField<double>(in), 0.0);
}

TEST(ContPara, RecordOrderAndExtraLevels) {
  CContPara para;
  para.SetMinLevel(-1);
  para.SetMaxLevel(5);
  para.SetInterval(0.5);
  para.SetExtraCount(2);
  const double extras[] = {0.25, 0.75};
  para.SetExtraLevels(extras);
  para.SetColorMin(0.1);
  para.SetColorMax(2.1);
  for (int i = 0; i < 4; ++i) {
    para.SetBandMin(i, i);
    para.SetBandMax(i, i + 0.5);
  }
  para.SetBandMin(4, 99);  // no band 4
  EXPECT_EQ(para.GetBandMin(4), 0.0);
  const std::string bytes = Stored(para);
  // Each extra level adds one 8-byte double after the count.
  ASSERT_EQ(bytes.size(), 108u + 16);
  CArchive in = CArchive::ForLoading(bytes);
  for (double v : {-1.0, 5.0, 0.5}) EXPECT_EQ(ReadField<double>(in), v);
  EXPECT_EQ(ReadField<std::int32_t>(in), 2);
  // After the count come the two extra levels, then the colour min and max, then the four bands,
  // each band's min before its max.
  for (double v : {0.25, 0.75, 0.1, 2.1, 0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5}) EXPECT_EQ(ReadField<double>(in), v);

  CContPara loaded;
  LoadFrom(loaded, bytes);
  EXPECT_EQ(Stored(loaded), bytes);
  ASSERT_EQ(loaded.GetExtraLevels().size(), 2u);
  EXPECT_EQ(loaded.GetExtraLevels()[1], 0.75);

  // A count beyond the bytes is refused before anything is allocated.
  std::string huge = bytes;
  // Bytes 24 to 27 hold the extra-level count, 2. Setting the first and last of them to 0x7F makes
  // the count 0x7F00007F, far more doubles than the 124 bytes can hold.
  huge[24] = '\x7F';
  huge[27] = '\x7F';
  CArchive bad = CArchive::ForLoading(huge);
  EXPECT_THROW(loaded.Serialize(bad, 3), ArchiveError);
  EXPECT_EQ(Stored(loaded), bytes);
}

TEST(ContPara, SetExtraLevelsNeedsACountFirst) {
  CContPara para;
  const double levels[] = {1.0, 2.0, 3.0};
  para.SetExtraLevels(levels);  // count 0: nothing
  EXPECT_TRUE(para.GetExtraLevels().empty());
  para.SetExtraCount(2);
  EXPECT_TRUE(para.GetExtraLevels().empty());  // no array yet
  // With the count at 2, only the first two of the three values are kept.
  para.SetExtraLevels(levels);
  EXPECT_EQ(std::vector<double>(para.GetExtraLevels().begin(), para.GetExtraLevels().end()),
            (std::vector<double>{1.0, 2.0}));
}

TEST(ContHgtPos, RecordInterleavesTheThreeArrays) {
  CContHgtPos list;
  list.SetCount(2);
  list.Alloc();
  list.SetLevel(0, 1.5);
  list.SetLineNo(0, 3);
  list.SetPointNo(0, 4);
  list.SetLevel(1, -2.0);
  list.SetLineNo(1, 0);
  list.SetPointNo(1, 7);
  list.SetLevel(2, 9.0);  // outside: ignored
  EXPECT_EQ(list.GetLevel(2), 0.0);
  EXPECT_EQ(list.GetPointNo(-1), 0);

  const std::string bytes = Stored(list);
  // Each entry is a double level and two int32 numbers, 16 bytes, and the entries are written one
  // after another after the count.
  ASSERT_EQ(bytes.size(), 4u + 2 * 16);
  CArchive in = CArchive::ForLoading(bytes);
  EXPECT_EQ(ReadField<std::int32_t>(in), 2);
  EXPECT_EQ(ReadField<double>(in), 1.5);
  EXPECT_EQ(ReadField<std::int32_t>(in), 3);
  EXPECT_EQ(ReadField<std::int32_t>(in), 4);
  EXPECT_EQ(ReadField<double>(in), -2.0);
  EXPECT_EQ(ReadField<std::int32_t>(in), 0);
  EXPECT_EQ(ReadField<std::int32_t>(in), 7);

  CContHgtPos loaded;
  LoadFrom(loaded, bytes);
  EXPECT_EQ(loaded.GetPointNo(1), 7);
  // The first 20 bytes hold the count 2 but only 16 of the 32 entry bytes, so the load is refused
  // and the list loaded before stays.
  EXPECT_THROW(LoadFrom(loaded, bytes.substr(0, 20)), ArchiveError);
  EXPECT_EQ(loaded.GetCount(), 2);
}

// ---- contour lines ----

CContPoint Vertex(float x, float y, std::int16_t label = 0, std::int16_t drawn = 1) {
  // By default a vertex is unlabelled and its drawn flag is set.
  CContPoint p;
  p.point = CPointF(x, y);
  p.label = label;
  p.drawn = drawn;
  return p;
}

// A group holding the given polylines, each at its level.
CContGroup Group(const std::vector<std::pair<double, std::vector<CContPoint>>>& lines) {
  // The capacity is exactly the line count and the grow step is 4. The polyline array is allocated
  // before the line count is set, and each point count is set before that polyline's points are
  // allocated and filled.
  CContGroup group;
  group.SetCapacity(static_cast<int>(lines.size()));
  group.SetGrowStep(4);
  group.AllocLines();
  group.SetLineCount(static_cast<int>(lines.size()));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int line = static_cast<int>(i);
    group.SetLevel(line, lines[i].first);
    group.SetPointCount(line, static_cast<int>(lines[i].second.size()));
    group.AllocPoints(line);
    for (std::size_t j = 0; j < lines[i].second.size(); ++j) group.SetPoint(line, static_cast<int>(j), lines[i].second[j]);
  }
  return group;
}

// Reads one int16 member of every vertex of a polyline, chosen by the member pointer, so one
// helper compares either the selected or the drawn flags.
std::vector<std::int16_t> Flags(const CContGroup& group, int line, std::int16_t CContPoint::*flag) {
  std::vector<std::int16_t> out;
  for (int j = 0; j < group.GetPointCount(line); ++j) out.push_back(group.GetPoint(line, j).*flag);
  return out;
}

TEST(ContPolyLine, ACopyHasItsOwnVertices) {
  CContPolyLine line;
  line.SetCount(2);
  line.AllocPoints();
  line.SetPoint(0, Vertex(1, 2));
  // The copy and the later assignment must each own their vertex array: a change to one leaves the
  // other as it was.
  CContPolyLine copy = line;
  copy.SetPoint(0, Vertex(5, 6));
  EXPECT_EQ(line.GetPoint(0).point, CPointF(1, 2));
  line = copy;
  line.SetPoint(1, Vertex(7, 8));
  EXPECT_EQ(copy.GetPoint(1).point, CPointF(0, 0));
  // Outside the count: a new vertex.
  EXPECT_EQ(line.GetPoint(2).drawn, 1);
  EXPECT_EQ(line.GetPoint(-1).point, CPointF(0, 0));
}

TEST(ContGroup, RecordKeepsPositionsAndDropsFlags) {
  CContGroup group = Group({{1.5, {Vertex(0, 0, 1), Vertex(1, 0, 0, 0), Vertex(2, 1)}}, {2.5, {Vertex(3, 3)}}});
  group.ToggleRunSelection(0, 0);
  const std::string bytes = Stored(group);
  // Twelve header bytes come first. Each polyline then takes 12 bytes for its int32 point count
  // and double level, plus two floats per vertex.
  ASSERT_EQ(bytes.size(), 12u + (12 + 3 * 8) + (12 + 8));
  CArchive in = CArchive::ForLoading(bytes);
  EXPECT_EQ(ReadField<std::int32_t>(in), 2);  // lines
  EXPECT_EQ(ReadField<std::int32_t>(in), 2);  // capacity
  EXPECT_EQ(ReadField<std::int32_t>(in), 4);  // growth step
  EXPECT_EQ(ReadField<std::int32_t>(in), 3);
  EXPECT_EQ(ReadField<double>(in), 1.5);
  for (float v : {0.0f, 0.0f, 1.0f, 0.0f, 2.0f, 1.0f}) EXPECT_EQ(ReadField<float>(in), v);
  EXPECT_EQ(ReadField<std::int32_t>(in), 1);
  EXPECT_EQ(ReadField<double>(in), 2.5);

  CContGroup loaded;
  LoadFrom(loaded, bytes);
  EXPECT_EQ(Stored(loaded), bytes);
  for (int j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    const CContPoint p = loaded.GetPoint(0, j);
    EXPECT_EQ(p.label, 0);
    EXPECT_EQ(p.selected, 0);
    EXPECT_EQ(p.drawn, 1);
  }
  // The loaded group grows like a generated one.
  loaded.SetLineCount(3);
  // Capacity 2 and the stored grow step 4 give 6 after one Grow.
  loaded.Grow();
  EXPECT_EQ(loaded.GetCapacity(), 6);
  loaded.SetPointCount(2, 1);
  loaded.AllocPoints(2);
  loaded.SetPoint(2, 0, Vertex(9, 9));
  EXPECT_EQ(loaded.GetPoint(2, 0).point, CPointF(9, 9));
  EXPECT_EQ(loaded.GetPoint(0, 2).point, CPointF(2, 1));
}

TEST(ContGroup, EmptyGroupIs12BytesAndLoadsWithoutPolylines) {
  CContGroup empty;
  const std::string bytes = Stored(empty);
  // The header alone: zero lines, zero capacity, zero grow step.
  EXPECT_EQ(bytes, std::string(12, '\0'));
  CContGroup loaded = Group({{1.0, {Vertex(0, 0), Vertex(1, 1)}}});
  // Loading replaces the one-polyline group that was there, leaving no polylines.
  LoadFrom(loaded, bytes);
  EXPECT_EQ(loaded.GetLineCount(), 0);
  loaded.SetCapacity(5);
  loaded.SetPointCount(0, 2);  // no polyline array: ignored
  loaded.SetLineCount(1);
  EXPECT_EQ(loaded.GetPointCount(0), 0);
}

TEST(ContGroup, LoadRefusesMoreLinesThanCapacity) {
  CArchive ar = CArchive::ForStoring();
  // Line count 2 against capacity 1, followed by two empty polylines.
  ar << std::int32_t{2} << std::int32_t{1} << std::int32_t{0};
  for (int k = 0; k < 2; ++k) ar << std::int32_t{0} << 0.0;
  CContGroup target = Group({{1.0, {Vertex(0, 0), Vertex(1, 1)}}});
  const std::string before = Stored(target);
  CArchive in = CArchive::ForLoading(ar.Bytes());
  EXPECT_THROW(target.Serialize(in, 3), ArchiveError);
  EXPECT_EQ(Stored(target), before);

  // A huge capacity is only a number until polylines are written.
  CArchive big = CArchive::ForStoring();
  big << std::int32_t{0} << std::int32_t{0x7FFFFFFF} << std::int32_t{100};
  LoadFrom(target, big.Bytes());
  EXPECT_EQ(target.GetCapacity(), 0x7FFFFFFF);
}

TEST(ContGroup, GrowKeepsPolylinesInUseAndAStepOfZeroDoesNothing) {
  CContGroup group = Group({{1.0, {Vertex(0, 0), Vertex(1, 1)}}, {2.0, {Vertex(2, 2), Vertex(3, 3)}}});
  group.SetGrowStep(0);
  // A zero step leaves the capacity at 2.
  group.Grow();
  EXPECT_EQ(group.GetCapacity(), 2);
  group.SetPointCount(2, 5);  // still full: slot 2 does not exist
  group.SetLineCount(3);
  EXPECT_EQ(group.GetPointCount(2), 0);
  group.SetLineCount(2);

  group.SetGrowStep(3);
  // Step 3 takes the capacity from 2 to 5 and keeps both polylines' levels and vertices.
  group.Grow();
  EXPECT_EQ(group.GetCapacity(), 5);
  EXPECT_EQ(group.GetLevel(1), 2.0);
  EXPECT_EQ(group.GetPoint(1, 1).point, CPointF(3, 3));
  group.SetPointCount(4, 1);
  group.SetLineCount(5);
  EXPECT_EQ(group.GetPointCount(4), 1);
}

TEST(ContGroup, FindNearSegmentPrefersLabelledSegments) {
  const double t = 1.0;
  // Pick point (0, 0). Plain segment at distance 0.1, labelled one at 0.9, a hidden
  // one on the point itself.
  const CContGroup group = Group({
      {1.0, {Vertex(-1, 0.1f), Vertex(1, 0.1f)}},
      {2.0, {Vertex(-1, -0.9f, 1), Vertex(1, -0.9f)}},
      {3.0, {Vertex(-1, 0, 1, 0), Vertex(1, 0)}},
  });
  // The labelled segment wins though it is farther away, and the hidden one is passed over. point
  // receives the index of the chosen segment's first vertex.
  int line = 99, point = 99;
  group.FindNearSegment(0, 0, t, line, point);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(point, 0);

  // Without the labelled one the plain one is taken.
  const CContGroup plainOnly = Group({{1.0, {Vertex(-1, 0.1f), Vertex(1, 0.1f)}}});
  plainOnly.FindNearSegment(0, 0, t, line, point);
  EXPECT_EQ(line, 0);

  // A segment from (0, 0.1) to (10, 0.1) is 0.1 from (0.5, 0) but its midpoint lies
  // beyond 2t along X.
  const CContGroup longPlain = Group({{1.0, {Vertex(0, 0.1f), Vertex(10, 0.1f)}}});
  struct Case {
    const char* what;
    const CContGroup* group;
    double x, y;
  };
  // 1.2 is beyond t = 1. The long segment's midpoint, (5, 0.1), is 4.5 from x = 0.5, which is
  // beyond 2t = 2.
  for (const Case& c : {Case{"farther than the tolerance", &plainOnly, 0, 1.2},
                        Case{"midpoint outside the 2t box", &longPlain, 0.5, 0}}) {
    SCOPED_TRACE(c.what);
    line = 99;
    point = 99;
    c.group->FindNearSegment(c.x, c.y, t, line, point);
    // On a miss, line becomes -1 and point keeps whatever it held.
    EXPECT_EQ(line, -1);
    EXPECT_EQ(point, 99);
  }
}

TEST(ContGroup, PickSegment) {
  const double t = 1.0;
  // A long segment through the pick point whose start lies 10 away.
  const CContGroup longOne = Group({{1.0, {Vertex(-10, 0), Vertex(10, 0)}}});
  int line = 99, point = 99;
  longOne.PickSegment(0, 0, t, line, point);
  // The segment runs through the pick point, yet it is refused.
  EXPECT_EQ(line, -1);

  // Two segments at distance 1.5 (within 2t): the later wins the tie.
  const CContGroup two = Group({{1.0, {Vertex(0, 1.5f), Vertex(3, 1.5f)}}, {2.0, {Vertex(0, -1.5f), Vertex(3, -1.5f)}}});
  // Picked at (1, 0), both lines lie 1.5 away.
  two.PickSegment(1, 0, t, line, point);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(point, 0);
  two.PickSegment(1, 3.6, t, line, point);  // 2.1 from the nearer one
  EXPECT_EQ(line, -1);
}

TEST(ContGroup, ToggleRunSelectionCoversTheRunOfDrawnSegments) {
  struct Case {
    const char* what;
    std::vector<std::int16_t> drawn;  // per vertex
    int picked;
    std::vector<std::int16_t> selected;
  };
  // Vertex j's drawn flag governs the segment from j to j + 1, so the last vertex starts no
  // segment and is never selected. In the second case the picked segment 2 runs on to segment 3
  // and stops at the hidden segments 1 and 4. In the third case the run stops at the hidden
  // segment 2.
  const Case cases[] = {
      {"nothing hidden: all but the last", {1, 1, 1, 1, 1}, 2, {1, 1, 1, 1, 0}},
      {"stops at hidden segments on both sides", {1, 0, 1, 1, 0, 1}, 2, {0, 0, 1, 1, 0, 0}},
      {"picked at the start of a run", {1, 1, 0, 1, 1}, 0, {1, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CContPoint> vertices;
    for (std::size_t j = 0; j < c.drawn.size(); ++j) vertices.push_back(Vertex(static_cast<float>(j), 0, 0, c.drawn[j]));
    CContGroup group = Group({{1.0, vertices}});
    group.ToggleRunSelection(0, c.picked);
    EXPECT_EQ(Flags(group, 0, &CContPoint::selected), c.selected);
    group.ToggleRunSelection(0, c.picked);  // toggles back
    EXPECT_EQ(Flags(group, 0, &CContPoint::selected), std::vector<std::int16_t>(c.drawn.size(), 0));
  }
  CContGroup group = Group({{1.0, {Vertex(0, 0), Vertex(1, 0)}}});
  group.ToggleRunSelection(1, 0);  // no such polyline
  group.ToggleRunSelection(0, 5);  // no such vertex
  EXPECT_EQ(Flags(group, 0, &CContPoint::selected), (std::vector<std::int16_t>{0, 0}));
}

TEST(ContGroup, AreaDeletionHidesOnlySegmentsWithBothEndsInside) {
  // Vertices at x = 0..4 on y = 0; the polygon holds x = 1..3, so the segments 1-2
  // and 2-3 are inside, 0-1 and 3-4 have one end inside.
  CContGroup group = Group({{1.0, {Vertex(0, 0), Vertex(1, 0), Vertex(2, 0), Vertex(3, 0), Vertex(4, 0)}},
                            {2.0, {Vertex(0, 5), Vertex(1, 5)}}});
  const auto polygon = Ring({{0.5, -1}, {3.5, -1}, {3.5, 1}, {0.5, 1}});
  // Vertices 1 to 3 lie inside and are flagged. The second polyline, at y = 5, has none inside.
  EXPECT_EQ(group.SelectInPolygon(AreaFrame(CPointD(0, 0), 0.0), polygon.get()), 1);
  EXPECT_EQ(Flags(group, 0, &CContPoint::selected), (std::vector<std::int16_t>{0, 1, 1, 1, 0}));
  group.DeleteSelectedInPolygon();
  // Only vertices 1 and 2 start a segment with both ends inside, so only they lose their drawn
  // flag. Vertex 3 stays drawn because its segment to vertex 4 leaves the polygon.
  EXPECT_EQ(Flags(group, 0, &CContPoint::drawn), (std::vector<std::int16_t>{1, 0, 0, 1, 1}));
  EXPECT_EQ(Flags(group, 0, &CContPoint::selected), (std::vector<std::int16_t>(5, 0)));
  EXPECT_EQ(Flags(group, 1, &CContPoint::drawn), (std::vector<std::int16_t>{1, 1}));

  // The last vertex of a polyline loses its selection too.
  CContGroup tail = Group({{1.0, {Vertex(0, 0), Vertex(1, 0)}}});
  // Only the vertex at x = 1 is inside, so it is selected, but no segment has both ends inside.
  EXPECT_EQ(tail.SelectInPolygon(AreaFrame(CPointD(0, 0), 0.0), polygon.get()), 1);
  tail.DeleteSelectedInPolygon();
  EXPECT_EQ(Flags(tail, 0, &CContPoint::selected), (std::vector<std::int16_t>{0, 0}));
  EXPECT_EQ(Flags(tail, 0, &CContPoint::drawn), (std::vector<std::int16_t>{1, 1}));

  // Area origin and rotation carry the vertices into the model first.
  EXPECT_EQ(tail.SelectInPolygon(AreaFrame(CPointD(100, 0), 0.0), polygon.get()), 0);
}

TEST(ContGroup, DeleteSelectedAndClearSelection) {
  CContGroup group = Group({{1.0, {Vertex(0, 0), Vertex(1, 0), Vertex(2, 0), Vertex(3, 0)}}});
  // Picking segment 1 of four drawn vertices selects the run from vertex 0 to vertex 2.
  // DeleteSelected then clears their drawn flags and every selection.
  group.ToggleRunSelection(0, 1);
  group.DeleteSelected();
  EXPECT_EQ(Flags(group, 0, &CContPoint::drawn), (std::vector<std::int16_t>{0, 0, 0, 1}));
  EXPECT_EQ(Flags(group, 0, &CContPoint::selected), (std::vector<std::int16_t>(4, 0)));

  CContGroup other = Group({{1.0, {Vertex(0, 0), Vertex(1, 0), Vertex(2, 0)}}});
  other.ToggleRunSelection(0, 0);
  // After ClearSelection nothing is selected, so DeleteSelected hides nothing.
  other.ClearSelection();
  other.DeleteSelected();
  EXPECT_EQ(Flags(other, 0, &CContPoint::drawn), (std::vector<std::int16_t>{1, 1, 1}));
}

// ---- depth-check drawing and triangulation ----

TEST(HCheck, GrowKeepsTheEntriesAndRecordsRoundTrip) {
  CHCheckPoint points;
  // Grow(n) appends n fresh entries and keeps those already set. An index outside the count reads
  // as zero.
  points.Grow(2);
  points.SetPoint(0, CPointF(1, 2));
  points.SetHeight(1, 3.5f);
  points.Grow(0);  // no change
  points.Grow(1);
  EXPECT_EQ(points.GetCount(), 3);
  EXPECT_EQ(points.GetPoint(0), CPointF(1, 2));
  EXPECT_EQ(points.GetHeight(1), 3.5f);
  EXPECT_EQ(points.GetPoint(2), CPointF(0, 0));
  EXPECT_EQ(points.GetHeight(3), 0.0f);
  const std::string pointBytes = Stored(points);
  // Each point is three floats, x, y and height, after the int32 count.
  ASSERT_EQ(pointBytes.size(), 4u + 3 * 12);
  CArchive in = CArchive::ForLoading(pointBytes);
  EXPECT_EQ(ReadField<std::int32_t>(in), 3);
  for (float v : {1.0f, 2.0f, 0.0f, 0.0f, 0.0f, 3.5f, 0.0f, 0.0f, 0.0f}) EXPECT_EQ(ReadField<float>(in), v);

  CHCheckLine lines;
  lines.SetMinHeight(-2.0f);
  lines.Grow(2);
  lines.SetStart(0, 0);
  lines.SetEnd(0, 1);
  lines.SetStart(1, 1);
  lines.SetEnd(1, 2);
  // Every index is below 3, but index 2 is not below 2.
  EXPECT_TRUE(lines.VerticesBelow(3));
  EXPECT_FALSE(lines.VerticesBelow(2));
  const std::string lineBytes = Stored(lines);
  // Each line is two int32 vertex indices after the count.
  ASSERT_EQ(lineBytes.size(), 4u + 2 * 8);
  CHCheckLine loaded;
  loaded.SetMinHeight(-7.0f);
  LoadFrom(loaded, lineBytes);
  EXPECT_EQ(loaded.GetEnd(1), 2);
  EXPECT_EQ(loaded.GetMinHeight(), -7.0f);  // not part of the record

  std::string negative = lineBytes;
  negative[8] = '\xFF';
  negative[9] = negative[10] = negative[11] = '\xFF';
  EXPECT_THROW(LoadFrom(loaded, negative), ArchiveError);
  EXPECT_EQ(loaded.GetEnd(0), 1);
}

TEST(TriLine, RecordAndIndexChecks) {
  CTriLine edges;
  edges.SetCount(2);
  edges.Alloc();
  edges.SetAt(0, CTriLineZokusei(0, 4));
  edges.SetAt(1, CTriLineZokusei(4, 2));
  edges.SetAt(2, CTriLineZokusei(9, 9));  // ignored
  EXPECT_EQ(edges.GetAt(2).GetStart(), 0);
  EXPECT_EQ(edges.GetAt(-1).GetEnd(), 0);
  // Node 4 is the highest index, so every node is below 5 but not every node is below 4.
  EXPECT_TRUE(edges.NodesBelow(5));
  EXPECT_FALSE(edges.NodesBelow(4));

  const std::string bytes = Stored(edges);
  CArchive in = CArchive::ForLoading(bytes);
  for (std::int32_t v : {2, 0, 4, 4, 2}) EXPECT_EQ(ReadField<std::int32_t>(in), v);
  EXPECT_EQ(in.Remaining(), 0u);

  CTriLine loaded;
  LoadFrom(loaded, bytes);
  EXPECT_EQ(loaded.GetAt(1).GetStart(), 4);
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string negative = bytes;
  // Bytes 4 to 7 are the start of edge 0, and FE FF FF FF makes it -2.
  negative[4] = '\xFE';
  negative[5] = negative[6] = negative[7] = '\xFF';
  // Twelve bytes give the count 2 but room for only one eight-byte edge.
  for (const Case& c : {Case{"negative node", negative}, Case{"count beyond the bytes", bytes.substr(0, 12)}}) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(LoadFrom(loaded, c.bytes), ArchiveError);
    // Each refused load leaves the two edges loaded before.
    EXPECT_EQ(loaded.GetCount(), 2);
  }
}

}  // namespace
