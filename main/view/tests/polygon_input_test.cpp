#include "main/view/polygon_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

bool CursorSet(const PolygonInput& polygon) { return polygon.Cursor().x != kUnsetCoordD; }

// A click refused leaves the polygon as it was; the open edge follows the
// cursor only while the polygon is being entered, so an outline shown while the
// program asks what to do with it has none.
TEST(PolygonInputTest, VerticesAreRefusedOrClosedAndTheOpenEdgeEndsWithTheInput) {
  struct Case {
    const char* name;
    std::vector<CPointD> clicks;
    std::vector<bool> accepted;
    bool closes;
    int closedCount;  // vertices once closed, the first one repeated
  } cases[] = {
      {"a repeated vertex and an edge crossing the outline", {{0, 0}, {10, 10}, {10, 10}, {10, 0}, {0, 10}},
       {true, true, false, true, false}, true, 4},
      {"two vertices", {{0, 0}, {10, 0}}, {true, true}, false, 0},
      {"a closing edge crossing the outline", {{0, 0}, {10, 0}, {0, 10}, {10, 10}}, {true, true, true, true}, false,
       0},
      {"a square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {true, true, true, true}, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PolygonInput polygon;
    EXPECT_FALSE(polygon.MoveCursor({5, 5}));
    EXPECT_FALSE(CursorSet(polygon));
    for (std::size_t i = 0; i < c.clicks.size(); ++i) EXPECT_EQ(polygon.AddVertex(c.clicks[i]), c.accepted[i]) << i;
    EXPECT_EQ(polygon.Cursor(), c.clicks.front());  // the first vertex put it there
    EXPECT_TRUE(polygon.MoveCursor({3, 4}));
    EXPECT_EQ(polygon.Cursor(), CPointD(3, 4));
    EXPECT_EQ(polygon.Close(), c.closes);
    EXPECT_EQ(polygon.IsOpen(), c.closes);
    EXPECT_FALSE(CursorSet(polygon));
    if (!c.closes) continue;
    ASSERT_EQ(polygon.Vertices()->GetCount(), c.closedCount);
    EXPECT_EQ(polygon.Vertices()->GetTail(), c.clicks.front());
    std::unique_ptr<CPointList> taken = polygon.Take();
    EXPECT_EQ(taken->GetCount(), c.closedCount);
    EXPECT_FALSE(polygon.IsOpen());
    EXPECT_TRUE(polygon.AddVertex({7, 7}));  // a new one opens
    EXPECT_EQ(polygon.Vertices()->GetCount(), 1);
    polygon.Drop();
    EXPECT_FALSE(polygon.IsOpen());
    EXPECT_FALSE(CursorSet(polygon));
  }
}

}  // namespace
