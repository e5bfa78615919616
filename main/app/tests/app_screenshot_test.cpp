// Pictures of the program as a user meets it, kept for people to look at (not
// compared with a reference): the frame at start-up and with the sample project
// open. The checks look for painted pixels along the sample's terrain lines and
// the computation area's outline, where the frame puts them.
#include <QMdiArea>

#include <cmath>

#include "main/app/tests/app_support.h"
#include "platform/numbers.h"

namespace {

// Share of the points along the device segment a-b (inside the picture) that
// have a non-black pixel within one pixel; -1 when none lies inside.
double PaintedShare(const QImage& picture, CPointD a, CPointD b) {
  const int steps = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y)));
  int inside = 0, painted = 0;
  for (int i = 0; i <= steps; ++i) {
    const int x = static_cast<int>(a.x + (b.x - a.x) * i / steps);
    const int y = static_cast<int>(a.y + (b.y - a.y) * i / steps);
    if (x < 1 || y < 1 || x >= picture.width() - 1 || y >= picture.height() - 1) continue;
    ++inside;
    bool lit = false;
    for (int dy = -1; dy <= 1 && !lit; ++dy)
      for (int dx = -1; dx <= 1 && !lit; ++dx) lit = (picture.pixel(x + dx, y + dy) & 0xFFFFFF) != 0;
    painted += lit;
  }
  return inside ? static_cast<double>(painted) / inside : -1.0;
}

TEST_F(AppTest, ScreenshotOfStartUpAndOfTheSample) {
  Start();
  frame().resize(1280, 800);
  Settle();
  frame().grab().save(ArtefactPath("brel_win_startup.png"));
  app->ExitInstance();
  app.reset();

  // The sample named on the command line, as a user starts it.
  Start({QString::fromStdString(CopySample(scratch).string())});
  CBrel_WinView* view = frame().ActiveView();
  ASSERT_NE(view, nullptr);
  Settle();
  view->PaintPending();
  frame().grab().save(ArtefactPath("brel_win_sample.png"));
  const QImage picture = view->viewport()->grab().toImage();
  picture.save(ArtefactPath("brel_win_sample_view.png"));

  const ViewState& state = view->state();
  auto device = [&](CPointD world) {
    state.frame.WorldToLogical(world.x, world.y);
    return CPointD(world.x - state.scrollX, world.y - state.scrollY);
  };
  const CBrel_WinDoc& doc = view->doc();
  int lines = 0;
  doc.m_Line.ForEachInUse([&](int, const CLineZokusei& line) {
    const double share = PaintedShare(picture, device(line.GetStartPoint()), device(line.GetEndPoint()));
    if (share < 0) return;
    EXPECT_GT(share, 0.3) << "line " << lines;
    ++lines;
  });
  EXPECT_GT(lines, 3);

  // The computation area's outline: each side that shows is drawn.
  const double r = brel::Radians(doc.m_Inf.m_dAreaRotation);
  const CPointD o = doc.m_CalArea.GetOrigin();
  const double w = (doc.m_CalArea.GetCountX() - 1) * doc.m_CalArea.GetPitch();
  const double h = (doc.m_CalArea.GetCountY() - 1) * doc.m_CalArea.GetPitch();
  auto corner = [&](double u, double v) {
    return device(CPointD(o.x + u * std::cos(r) - v * std::sin(r), o.y + u * std::sin(r) + v * std::cos(r)));
  };
  const CPointD corners[] = {corner(0, 0), corner(w, 0), corner(w, h), corner(0, h)};
  int sides = 0;
  for (int i = 0; i < 4; ++i) {
    const double share = PaintedShare(picture, corners[i], corners[(i + 1) % 4]);
    if (share < 0) continue;
    EXPECT_GT(share, 0.3) << "side " << i;
    ++sides;
  }
  EXPECT_GE(sides, 2);

  // The rest of the picture is the black background.
  int black = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) black += (picture.pixel(x, y) & 0xFFFFFF) == 0;
  EXPECT_GT(black, picture.width() * picture.height() * 8 / 10);
}

}  // namespace
