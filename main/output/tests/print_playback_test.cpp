#include "main/output/print_playback.h"

#include "platform/numbers.h"
#include "platform/recording_canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace brel::output {
namespace {

// What a printer was asked to draw: the lines between the current position and
// each LineTo, pixels and texts, each with the state it was drawn in.
struct PrinterLog {
  struct Line {
    CanvasPoint from, to;
    int width;
    Rgb colour;
  };
  struct Text {
    CanvasPoint at;
    CanvasFont font;
    Rgb colour;
    std::string utf8;
  };
  std::vector<Line> lines;
  std::vector<CanvasPoint> pixels;
  std::vector<Text> texts;
  int fontsMade = 0;  // up to the last text
  CanvasState after;
};

PrinterLog LogOf(const RecordingCanvas& canvas) {
  PrinterLog log;
  CanvasPoint at;
  int fonts = 0;
  for (const CanvasCall& call : canvas.Calls()) {
    const CanvasPoint p = call.args.size() >= 2 ? CanvasPoint{call.args[0], call.args[1]} : CanvasPoint{};
    if (call.op == "MoveTo") at = p;
    if (call.op == "LineTo") {
      log.lines.push_back({at, p, call.state.penWidth, call.state.penColour});
      at = p;
    }
    if (call.op == "SetPixel") log.pixels.push_back(p);
    if (call.op == "SetFont") ++fonts;
    if (call.op == "TextOut") {
      log.texts.push_back({p, call.state.font, call.state.textColour, call.text});
      log.fontsMade = fonts;
    }
  }
  log.after = canvas.State();
  return log;
}

// 25400 dots per inch: 1000 device units per millimetre, on a page 300 mm high.
CanvasDevice FineDevice(int colours = 16777216, bool plotter = false) {
  CanvasDevice d;
  d.width = d.height = 300000;
  d.pixelsPerInchX = d.pixelsPerInchY = 25400.0;
  d.colourCount = colours;
  d.plotter = plotter;
  d.printing = true;
  return d;
}

// A page with the composition's four line types and layers: 1 solid, width 0.25
// mm, colour 7; 2 DOT10-10; 3 CENTER20-10; 4 solid white, width 0.13 mm.
PlotPage SheetPage() {
  PlotPage page;
  page.lineTypes = {{}, {1.0, 1.0, 1, 1, {}}, {2.0, 1.0, 2, 2, {}}, {2.0, 1.0, 3, 3, {}}, {2.0, 1.0, 4, 4, {}}};
  page.layers = {{0, 0, 7, 0, {}}, {0, 25, 7, 1, {}}, {1, 13, 7, 2, {}}, {3, 13, 7, 3, {}}, {0, 13, 255, 4, {}}};
  return page;
}

void AddLine(PlotPage& page, double x1, double y1, double x2, double y2, int layer) {
  page.items.push_back({kItemLine, static_cast<int>(page.lines.size())});
  page.lines.push_back({x1, y1, x2, y2, layer});
}

void AddVertex(PlotPage& page, double x, double y, int pen, int closed, int layer) {
  page.items.push_back({kItemPolyVertex, static_cast<int>(page.polyVertices.size())});
  page.polyVertices.push_back({x, y, pen, closed, layer});
}

template <typename Record>
void Add(PlotPage& page, std::vector<Record>& records, PlotItemKind kind, Record record) {
  page.items.push_back({kind, static_cast<int>(records.size())});
  records.push_back(record);
}

PrinterLog Play(const PlotPage& page, CanvasDevice device = FineDevice(), PlotOffset offset = {}) {
  RecordingCanvas canvas;
  canvas.SetDevice(device);
  DrawPlotPage(canvas, page, offset);
  return LogOf(canvas);
}

// Device points agree within the one unit that truncating a rounded value can
// take off.
void ExpectNear(CanvasPoint actual, CanvasPoint expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1) << what;
  EXPECT_NEAR(actual.y, expected.y, 1) << what;
}

// Device x ranges of the lines drawn along one row.
std::vector<std::pair<int, int>> Spans(const PrinterLog& log) {
  std::vector<std::pair<int, int>> spans;
  for (const PrinterLog::Line& l : log.lines) spans.emplace_back(l.from.x, l.to.x);
  return spans;
}

TEST(PrintPlayback, LayerColoursFollowTheDevice) {
  struct Case {
    int colours;
    bool plotter;
    int code;
    Rgb rgb;
  };
  for (const Case& k : {Case{2, false, 255, {0, 0, 0}}, Case{2, false, 1, {0, 0, 0}}, Case{-1, false, 150, {0, 0, 0}},
                        Case{2, true, 255, {255, 255, 255}}, Case{256, false, 7, {0, 0, 0}},
                        Case{256, false, 255, {255, 255, 255}}, Case{256, false, 23, {192, 128, 64}},
                        Case{256, false, 222, {192, 0, 128}}, Case{256, false, 42, {0, 0, 0}}}) {
    EXPECT_EQ(PlotColorToRgb(k.code, FineDevice(k.colours, k.plotter)), k.rgb) << k.colours << " " << k.code;
  }
  // The white layer on a monochrome printer prints black, and its pen is 0.13 mm.
  PlotPage page = SheetPage();
  AddLine(page, 10, 10, 20, 10, 4);
  const PrinterLog mono = Play(page, FineDevice(2));
  ASSERT_EQ(mono.lines.size(), 1u);
  EXPECT_EQ(mono.lines[0].colour, (Rgb{0, 0, 0}));
  EXPECT_EQ(mono.lines[0].width, 130);
  EXPECT_EQ(Play(page).lines[0].colour, (Rgb{255, 255, 255}));
}

TEST(PrintPlayback, PlotMillimetresBecomeTruncatedDeviceUnitsFromThePageBottom) {
  // 254 dots per inch: 10 units a millimetre; the frame moved by the margins.
  CanvasDevice device = FineDevice();
  device.pixelsPerInchX = device.pixelsPerInchY = 254.0;
  device.width = 2100;
  device.height = 2970;
  PlotPage page = SheetPage();
  AddLine(page, 1.06, 2.0, 30.0, 2.0, 1);
  AddLine(page, 10.0, 10.0, 20.0, 10.0, 99);   // no such layer: the built-in one
  AddLine(page, -50.0, 1.0, -30.0, 5.0, 1);    // wholly left of the page
  AddLine(page, 40.0, 40.0, 40.0005, 40.0, 1);  // shorter than a thousandth
  const PrinterLog log = Play(page, device, {15.0, 20.0});
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0].from, (CanvasPoint{160, 2750}));
  EXPECT_EQ(log.lines[0].to, (CanvasPoint{450, 2750}));
  EXPECT_EQ(log.lines[0].width, 3);  // 0.25 mm = 2.5 units, + 0.5, truncated
  EXPECT_EQ(log.lines[1].from, (CanvasPoint{250, 2670}));
  EXPECT_EQ(log.lines[1].width, 0);
}

TEST(PrintPlayback, LoneDashedLinesFitWholeDashesAtBothEnds) {
  PlotPage page = SheetPage();
  AddLine(page, 0.0, 100.0, 10.0, 100.0, 2);  // DOT10-10, 10 mm
  AddLine(page, 0.0, 50.0, 0.1, 50.0, 2);     // too short for a dash
  const PrinterLog log = Play(page);
  // 6 dashes over a nominal 11 mm: every dash and gap 10/11 mm.
  std::vector<std::pair<int, int>> expected;
  for (int i = 0; i < 6; ++i)
    expected.emplace_back(static_cast<int>(2 * i * 10000.0 / 11.0), static_cast<int>((2 * i + 1) * 10000.0 / 11.0));
  expected.back().second = 10000;
  const auto spans = Spans(log);
  ASSERT_EQ(spans.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(spans[i].first, expected[i].first, 1) << i;
    EXPECT_NEAR(spans[i].second, expected[i].second, 1) << i;
  }
}

TEST(PrintPlayback, PolylinePatternRunsOnAcrossItsVertices) {
  PlotPage page = SheetPage();
  // CENTER20-10 (dash 2, gap 1, short 1, gap 1) along two 3 mm legs.
  AddVertex(page, 0.0, 100.0, 0, 0, 3);
  AddVertex(page, 3.0, 100.0, 1, 0, 3);
  AddVertex(page, 3.0, 103.0, 2, 0, 3);
  // After the polyline a lone line is fitted again: dash, gap, short dash, gap,
  // dash over exactly 7 mm.
  AddLine(page, 10.0, 100.0, 17.0, 100.0, 3);
  const PrinterLog log = Play(page);
  ASSERT_EQ(log.lines.size(), 6u);
  const int bottom = 300000 - 100000;
  // 2 drawn and 1 skipped on the first leg; 1 drawn, 1 skipped and the first
  // millimetre of the next long dash on the second.
  ExpectNear(log.lines[0].from, {0, bottom}, "first dash");
  ExpectNear(log.lines[0].to, {2000, bottom}, "first dash");
  ExpectNear(log.lines[1].from, {3000, bottom}, "short dash");
  ExpectNear(log.lines[1].to, {3000, bottom - 1000}, "short dash");
  ExpectNear(log.lines[2].from, {3000, bottom - 2000}, "next dash");
  ExpectNear(log.lines[2].to, {3000, bottom - 3000}, "next dash");
  EXPECT_EQ(Spans(log)[3], std::make_pair(10000, 12000));
  EXPECT_EQ(Spans(log)[4], std::make_pair(13000, 14000));
  EXPECT_EQ(Spans(log)[5], std::make_pair(15000, 17000));
}

TEST(PrintPlayback, ArcsAndEllipsesAsPolylines) {
  struct Case {
    const char* name;
    PlotArc arc;
    std::size_t segments;
  };
  // A full circle: 10 segments a millimetre of circumference, at least 8.
  for (const Case& k : {Case{"radius 1", {99, 100, 100, 100, 99, 100, 1, 1}, 62},
                        Case{"radius 0.1", {99.9, 100, 100, 100, 99.9, 100, 1, 1}, 8},
                        // Counter-clockwise from (101, 100) to (100, 101): a quarter of 10·2π/4.
                        Case{"quarter", {101, 100, 100, 100, 100, 101, 1, 1}, 15},
                        // The other direction takes the three other quarters.
                        Case{"three quarters", {101, 100, 100, 100, 100, 101, 0, 1}, 47}}) {
    PlotPage page = SheetPage();
    Add(page, page.arcs, kItemArc, k.arc);
    const PrinterLog log = Play(page);
    EXPECT_EQ(log.lines.size(), k.segments) << k.name;
    if (k.arc.sx == k.arc.ex) {
      EXPECT_EQ(log.lines.back().to, log.lines.front().from) << k.name;
    }
  }
  // An ellipse turned by 90°: its x radius runs up the page.
  PlotPage page = SheetPage();
  Add(page, page.ellipses, kItemEllipse, PlotEllipse{100, 100, 2, 1, 90, 0, 360, 1});
  const PrinterLog log = Play(page);
  ASSERT_EQ(log.lines.size(), 125u);
  EXPECT_EQ(log.lines.front().from, (CanvasPoint{100000, 200000 - 2000}));
}

TEST(PrintPlayback, MarksFramesAndSymbols) {
  struct Case {
    int code;
    std::size_t lines, pixels;
  };
  // 62 segments a 1 mm radius circle; 31 for the inner one of frame 2.
  for (const Case& k : {Case{34, 6, 0}, Case{50, 0, 0}, Case{12, 62, 1}, Case{23, 62 + 31 + 2, 0}, Case{45, 4, 0},
                        Case{37, 4, 0}, Case{6, 1, 0}}) {
    PlotPage page = SheetPage();
    Add(page, page.marks, kItemMark, PlotMark{100, 100, 2.0, k.code, 1});
    const PrinterLog log = Play(page);
    EXPECT_EQ(log.lines.size(), k.lines) << k.code;
    EXPECT_EQ(log.pixels.size(), k.pixels) << k.code;
    if (k.code == 34) {
      // The diagonal cross reaches the square's corners.
      ExpectNear(log.lines[4].from, {99000, 201000}, "cross");
      ExpectNear(log.lines[4].to, {101000, 199000}, "cross");
    }
  }
}

TEST(PrintPlayback, ArrowHeadsAndShafts) {
  struct Case {
    int kind;
    std::size_t lines;
  };
  for (const Case& k : {Case{5, 2}, Case{15, 3}, Case{25, 5}}) {
    PlotPage page = SheetPage();
    Add(page, page.arrows, kItemArrow, PlotArrow{100, 100, 120, 100, 3, 2, k.kind, 1});
    Add(page, page.arrows, kItemArrow, PlotArrow{50, 50, 50, 50, 3, 2, k.kind, 1});  // no direction: nothing
    const PrinterLog log = Play(page);
    ASSERT_EQ(log.lines.size(), k.lines) << k.kind;
    // The tip's barbs start 3 mm back and 1 mm to either side.
    const PrinterLog::Line& barb = log.lines[k.lines - 2];
    EXPECT_EQ(barb.from, (CanvasPoint{117000, 201000}));
    EXPECT_EQ(barb.to, (CanvasPoint{120000, 200000}));
  }
}

// A text angle of 1e300 in the plot file used to overflow an int on its way to
// the font's escapement; whole turns are taken off first.
TEST(PrintPlayback, HugeTextAnglesTurnWithinOneTurn) {
  for (const double alpha : {1e300, -1e300, 765.7}) {
    PlotPage page = SheetPage();
    Add(page, page.texts, kItemText, PlotText{100, 50, 4, 6, Cp932String::FromBytes("a"), alpha, 1});
    const PrinterLog log = Play(page);
    ASSERT_EQ(log.texts.size(), 1u) << alpha;
    EXPECT_LT(std::abs(log.texts[0].font.escapement), 3600) << alpha;
    if (alpha == 765.7) {
      EXPECT_EQ(log.texts[0].font.escapement, 450);
    }
  }
}

TEST(PrintPlayback, TextCellsRaisedCharactersAndEscapement) {
  PlotPage page = SheetPage();
  // "あ", then "\U" and "a": height 4 mm, full-width advance 6 mm.
  const std::string text = "\x82\xa0\\Ua";
  Add(page, page.texts, kItemText, PlotText{100, 100, 4, 6, Cp932String::FromBytes(text), 0.0, 4});
  Add(page, page.texts, kItemText, PlotText{100, 50, 4, 6, Cp932String::FromBytes("ab"), 45.7, 1});
  const PrinterLog log = Play(page);
  ASSERT_EQ(log.texts.size(), 4u);
  // The two-byte character centred in its 6 mm cell: 1 mm in; its top 4 mm up.
  EXPECT_EQ(log.texts[0].utf8, "あ");
  EXPECT_EQ(log.texts[0].at, (CanvasPoint{101000, 196000}));
  EXPECT_EQ(log.texts[0].font.height, 4000);
  EXPECT_EQ(log.texts[0].colour, (Rgb{255, 255, 255}));
  // The raised one: half height in the upper half of a 3 mm cell after the 6 mm.
  EXPECT_EQ(log.texts[1].utf8, "a");
  EXPECT_EQ(log.texts[1].at, (CanvasPoint{106500, 196000}));
  EXPECT_EQ(log.texts[1].font.height, 2000);
  EXPECT_EQ(log.texts[1].font.escapement, 0);
  // 45.7° turns the glyphs by whole degrees; one font serves both letters.
  EXPECT_EQ(log.texts[2].font.escapement, 450);
  EXPECT_EQ(log.texts[3].font.escapement, 450);
  EXPECT_EQ(log.texts[2].font.face, "ＭＳ ゴシック");
  EXPECT_EQ(log.fontsMade, 3);
  const double c = std::cos(brel::Radians(45.7)), s = std::sin(brel::Radians(45.7));
  // The second letter one half cell (3 mm) further along the line.
  ExpectNear(log.texts[2].at, {static_cast<int>(100000 + 500 * c - 4000 * s), static_cast<int>(250000 - 500 * s - 4000 * c)},
             "a");
  ExpectNear(log.texts[3].at,
             {static_cast<int>(100000 + 3500 * c - 4000 * s), static_cast<int>(250000 - 3500 * s - 4000 * c)}, "b");
  EXPECT_EQ(log.texts[2].colour, (Rgb{0, 0, 0}));
  // The page leaves the canvas as it found it.
  EXPECT_EQ(log.after.textColour, (Rgb{0, 0, 0}));
  EXPECT_EQ(log.after.font, CanvasFont{});
  EXPECT_EQ(log.after.backgroundMode, BackgroundMode::kOpaque);
}

// A damaged plot file: a radius and a dashed line far beyond any sheet, and a
// line type without a gap; the playback ends, with bounded work.
TEST(PrintPlayback, DamagedRecordsDrawBoundedWork) {
  PlotPage page = SheetPage();
  page.lineTypes[1].gap = 0.0;
  Add(page, page.ellipses, kItemEllipse, PlotEllipse{100, 100, 1e12, 1e12, 0, 0, 360, 1});
  AddLine(page, -1e9, 100.0, 1e9, 100.0, 3);
  AddLine(page, 0.0, 10.0, 10.0, 10.0, 2);  // no gap: continuous
  const PrinterLog log = Play(page);
  EXPECT_LE(log.lines.size(), 200002u);
  EXPECT_EQ(Spans(log)[log.lines.size() - 1], std::make_pair(0, 10000));
  EXPECT_EQ(Spans(log)[log.lines.size() - 2].second, INT_MAX);
}

}  // namespace
}  // namespace brel::output
