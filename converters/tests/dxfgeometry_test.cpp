#include "converters/dxfgeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/numbers.h"
#include "platform/text.h"

namespace brel::conv {
namespace {

// Records each entity as one line of text with numbers rounded to 4 decimals.
class RecordingSink : public DxfEntitySink {
 public:
  std::vector<std::string> calls;

  void Line(double x1, double y1, double x2, double y2, int layer) override {
    calls.push_back(Format("LINE %.4f %.4f %.4f %.4f L%d", x1, y1, x2, y2, layer));
  }
  void Polyline(double x, double y, int pen, int closed, int layer) override {
    calls.push_back(Format("PL %.4f %.4f pen%d closed%d L%d", x, y, pen, closed, layer));
  }
  void Circle(double cx, double cy, double r, int layer) override {
    calls.push_back(Format("CIRCLE %.4f %.4f r%.4f L%d", cx, cy, r, layer));
  }
  void Arc(double cx, double cy, double r, double a1, double a2, int layer) override {
    calls.push_back(Format("ARC %.4f %.4f r%.4f %.4f-%.4f L%d", cx, cy, r, a1, a2, layer));
  }
  void Text(const std::string& run, double sx, double sy, double h, double wf, double ex, double ey, double angle,
            int layer) override {
    calls.push_back(Format("TEXT %s %.4f %.4f h%.4f wf%.4f %.4f %.4f a%.4f L%d",
                           ToUtf8(Cp932String::FromBytes(run)).c_str(), sx, sy, h, wf, ex, ey, angle, layer));
  }
};

using Calls = std::vector<std::string>;

TEST(WriteMark, FramesAndSymbols) {
  // Size 4 at (10, 20): r = 2.
  const double s3 = std::sqrt(3.0);
  const double tri = std::sqrt((2 - s3) * (2 - s3) + 1) / std::sqrt(2.0);  // triangle cross reach / sqrt 2
  struct Case {
    int code;
    int result;
    Calls calls;
  };
  const Case cases[] = {
      // A circle of radius 2 and a plus whose arms reach it.
      {13, 0, {"CIRCLE 10.0000 20.0000 r2.0000 L5", "LINE 8.0000 20.0000 12.0000 20.0000 L5",
               "LINE 10.0000 22.0000 10.0000 18.0000 L5"}},
      // Circles of radius 2 and 1 and a diagonal cross ending on the inner one.
      {24, 0, {"CIRCLE 10.0000 20.0000 r2.0000 L5", "CIRCLE 10.0000 20.0000 r1.0000 L5",
               Format("LINE %.4f %.4f %.4f %.4f L5", 10 - 1 / std::sqrt(2.0), 20 - 1 / std::sqrt(2.0),
                      10 + 1 / std::sqrt(2.0), 20 + 1 / std::sqrt(2.0)),
               Format("LINE %.4f %.4f %.4f %.4f L5", 10 - 1 / std::sqrt(2.0), 20 + 1 / std::sqrt(2.0),
                      10 + 1 / std::sqrt(2.0), 20 - 1 / std::sqrt(2.0))}},
      // A closed square of side 4 and a cross from corner to corner.
      {34, 0, {"PL 8.0000 18.0000 pen0 closed1 L5", "PL 8.0000 22.0000 pen1 closed1 L5",
               "PL 12.0000 22.0000 pen1 closed1 L5", "PL 12.0000 18.0000 pen2 closed1 L5",
               "LINE 8.0000 18.0000 12.0000 22.0000 L5", "LINE 8.0000 22.0000 12.0000 18.0000 L5"}},
      // A closed triangle and a dot of radius 0.1.
      {42, 0, {Format("PL %.4f 19.0000 pen0 closed1 L5", 10 - s3), "PL 10.0000 22.0000 pen1 closed1 L5",
               Format("PL %.4f 19.0000 pen2 closed1 L5", 10 + s3), "CIRCLE 10.0000 20.0000 r0.1000 L5"}},
      {45, 0, {Format("PL %.4f 19.0000 pen0 closed1 L5", 10 - s3), "PL 10.0000 22.0000 pen1 closed1 L5",
               Format("PL %.4f 19.0000 pen2 closed1 L5", 10 + s3), "LINE 10.0000 21.0000 10.0000 19.0000 L5"}},
      {44, 0, {Format("PL %.4f 19.0000 pen0 closed1 L5", 10 - s3), "PL 10.0000 22.0000 pen1 closed1 L5",
               Format("PL %.4f 19.0000 pen2 closed1 L5", 10 + s3),
               Format("LINE %.4f %.4f %.4f %.4f L5", 10 - tri, 20 - tri, 10 + tri, 20 + tri),
               Format("LINE %.4f %.4f %.4f %.4f L5", 10 - tri, 20 + tri, 10 + tri, 20 - tri)}},
      {6, 0, {"LINE 8.0000 20.0000 12.0000 20.0000 L5"}},
      {1, 0, {}},
      // A symbol digit of 7 or more: nothing, but the frame stays.
      {7, -1, {}},
      {17, -1, {"CIRCLE 10.0000 20.0000 r2.0000 L5"}},
      // A frame digit of 5 or more draws nothing at all.
      {52, -1, {}},
  };
  for (const Case& c : cases) {
    RecordingSink sink;
    EXPECT_EQ(WriteMark(sink, 10, 20, 4, c.code, 5), c.result) << c.code;
    EXPECT_EQ(sink.calls, c.calls) << c.code;
  }
}

TEST(WriteArcByThreePoints, DirectionAndFullCircle) {
  struct Case {
    double sx, sy, ex, ey;
    int direction;
    const char* call;
  };
  const Case cases[] = {
      {10, 0, 0, 10, 1, "ARC 0.0000 0.0000 r10.0000 0.0000-90.0000 L1"},
      {10, 0, 0, 10, 0, "ARC 0.0000 0.0000 r10.0000 90.0000-360.0000 L1"},
      {0, -10, -10, 0, 1, "ARC 0.0000 0.0000 r10.0000 270.0000-540.0000 L1"},
      // Start and end within 1e-6: a full circle.
      {10, 0, 10 + 5e-7, 0, 1, "CIRCLE 0.0000 0.0000 r10.0000 L1"},
      // The radius is the mean of the two distances.
      {10, 0, 0, 12, 1, "ARC 0.0000 0.0000 r11.0000 0.0000-90.0000 L1"},
  };
  for (const Case& c : cases) {
    RecordingSink sink;
    WriteArcByThreePoints(sink, c.sx, c.sy, 0, 0, c.ex, c.ey, c.direction, 1);
    EXPECT_EQ(sink.calls, Calls{c.call});
  }
}

TEST(WriteArrow, HeadsAndShaft) {
  // From (0, 0) to (10, 0), head 2 long and 1 wide.
  const std::string tipUpper = "LINE 8.0000 -0.5000 10.0000 0.0000 L2";
  const std::string tipLower = "LINE 8.0000 0.5000 10.0000 0.0000 L2";
  const std::string shaft = "LINE 0.0000 0.0000 10.0000 0.0000 L2";
  struct Case {
    int kind;
    Calls calls;
  };
  const Case cases[] = {
      {5, {tipUpper, tipLower}},
      {15, {shaft, tipUpper, tipLower}},
      {25, {"LINE 2.0000 -0.5000 0.0000 0.0000 L2", "LINE 2.0000 0.5000 0.0000 0.0000 L2", shaft, tipUpper,
            tipLower}},
  };
  for (const Case& c : cases) {
    RecordingSink sink;
    WriteArrow(sink, 0, 0, 10, 0, 2, 1, c.kind, 2);
    EXPECT_EQ(sink.calls, c.calls) << c.kind;
  }
}

// Used to write NaN barbs: an arrow whose points coincide has no direction.
TEST(WriteArrow, CoincidentPointsGiveNoBarbs) {
  RecordingSink head, both;
  WriteArrow(head, 3, 4, 3, 4, 2, 1, 5, 0);
  WriteArrow(both, 3, 4, 3, 4, 2, 1, 25, 0);
  EXPECT_TRUE(head.calls.empty());
  EXPECT_EQ(both.calls, Calls{"LINE 3.0000 4.0000 3.0000 4.0000 L0"});
}

TEST(LayoutTextRuns, RunsSuperscriptAndTrailingBlanks) {
  struct Case {
    const char* text;
    double angle;
    Calls calls;
  };
  // Height 4, width 2 at (10, 20).
  const Case cases[] = {
      {"H\\U2O", 0,
       {"TEXT Ｈ 10.0000 20.0000 h4.0000 wf0.5000 11.0000 20.0000 a0.0000 L3",
        "TEXT ２ 11.0000 22.0000 h2.0000 wf1.0000 12.0000 22.0000 a0.0000 L3",
        "TEXT Ｏ 12.0000 20.0000 h4.0000 wf0.5000 13.0000 20.0000 a0.0000 L3"}},
      // Trailing blanks are cut but still move the cursor.
      {"ab  \\Dx", 0,
       {"TEXT ａｂ 10.0000 20.0000 h4.0000 wf0.5000 12.0000 20.0000 a0.0000 L3",
        "TEXT ｘ 14.0000 20.0000 h2.0000 wf1.0000 15.0000 20.0000 a0.0000 L3"}},
      // Double-byte characters advance a whole width; the text runs along its angle.
      {"波高m", 90,
       {"TEXT 波高 10.0000 20.0000 h4.0000 wf1.0000 10.0000 24.0000 a90.0000 L3",
        "TEXT ｍ 10.0000 24.0000 h4.0000 wf0.5000 10.0000 25.0000 a90.0000 L3"}},
      {"   ", 0, {}},
  };
  for (const Case& c : cases) {
    RecordingSink sink;
    std::string text = ToCp932(c.text).bytes();
    std::string copy = text;
    LayoutTextRuns(sink, 10, 20, 4, 2, text, c.angle, 3);
    EXPECT_EQ(sink.calls, c.calls) << c.text;
    EXPECT_EQ(CountTextRuns(copy), static_cast<int>(c.calls.size())) << c.text;
  }
}

}  // namespace
}  // namespace brel::conv
