// The tool bar as a user sees it: a picture on every button, each command its
// own, sharp on high-density screens, greyed while the command is unavailable
// and pressed while a display switch is on.
#include <QAction>
#include <QToolBar>
#include <QToolButton>

#include "main/app/command_table.h"
#include "main/app/tests/app_support.h"
#include "main/app/toolbar_icons.h"

namespace {

QToolBar* ToolBar(CMainFrame& frame) { return frame.findChild<QToolBar*>(QStringLiteral("toolbar")); }

QToolButton* Button(CMainFrame& frame, const char* command) {
  QToolBar* bar = ToolBar(frame);
  return qobject_cast<QToolButton*>(bar->widgetForAction(frame.Action(command)));
}

QImage Picture(const QIcon& icon, qreal scale, QIcon::Mode mode = QIcon::Normal) {
  return icon.pixmap(kToolIconSize, scale, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

int OpaquePixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 128;
  return count;
}

TEST_F(AppTest, ToolBarButtonsShowADistinctPictureForEachCommand) {
  Start();
  QToolBar* bar = ToolBar(frame());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->iconSize(), QSize(16, 15));
  bar->grab().save(ArtefactPath("brel_win_toolbar.png"));

  const QList<QAction*> entries = bar->actions();
  ASSERT_EQ(entries.size(), static_cast<qsizetype>(ToolBarLayout().size()));
  std::vector<std::pair<std::string, QImage>> pictures;
  for (qsizetype i = 0; i < entries.size(); ++i) {
    const std::string command = ToolBarLayout()[static_cast<std::size_t>(i)];
    EXPECT_EQ(entries[i]->isSeparator(), command.empty()) << i;
    if (command.empty()) continue;
    EXPECT_EQ(entries[i], frame().Action(command)) << command;
    const QIcon icon = entries[i]->icon();
    ASSERT_FALSE(icon.isNull()) << command;
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 15))) << command;
    EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 30))) << command;

    const QImage normal = Picture(icon, 1);
    const QImage sharp = Picture(icon, 2);
    EXPECT_EQ(normal.size(), QSize(16, 15)) << command;
    EXPECT_EQ(sharp.size(), QSize(32, 30)) << command;
    // A picture, not a speck: at least a tenth of the button is drawn.
    EXPECT_GT(OpaquePixels(normal), 16 * 15 / 10) << command;
    // The 2x picture is drawn afresh, not the 1x one blown up: the pixel pairs
    // of an enlarged picture would all be alike.
    EXPECT_NE(sharp, normal.scaled(32, 30)) << command;

    for (const auto& [other, seen] : pictures) EXPECT_NE(normal, seen) << command << " looks like " << other;
    pictures.emplace_back(command, normal);
  }
  EXPECT_EQ(pictures.size(), 25u);
  // The tool tips and prompts stay with the pictures.
  EXPECT_EQ(frame().Action("FitAll")->toolTip(), QStringLiteral("全表示"));
  EXPECT_EQ(frame().Action("FitAll")->statusTip(), QStringLiteral("地形全体を表示"));
  EXPECT_TRUE(ToolBarIcon("EditUndo").isNull());
}

// A disabled command's picture is greyed: drawn, but in greys only.
TEST_F(AppTest, ToolBarPicturesGreyOutWithTheirCommands) {
  Start();
  for (const char* command : ToolBarLayout()) {
    if (!*command) continue;
    const QIcon icon = frame().Action(command)->icon();
    const QImage normal = Picture(icon, 1);
    const QImage disabled = Picture(icon, 1, QIcon::Disabled);
    EXPECT_NE(disabled, normal) << command;
    EXPECT_GT(OpaquePixels(disabled), 0) << command;
    int coloured = 0;
    for (int y = 0; y < disabled.height(); ++y)
      for (int x = 0; x < disabled.width(); ++x) {
        const QColor c = QColor::fromRgba(disabled.pixel(x, y));
        coloured += c.alpha() > 0 && std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 24;
      }
    EXPECT_EQ(coloured, 0) << command;
  }

  // On screen: closing the project disables the view commands, and their
  // buttons change; the about box stays available and its button stays as it was.
  QToolButton* zoom = Button(frame(), "ZoomIn");
  QToolButton* about = Button(frame(), "AppAbout");
  ASSERT_TRUE(zoom && about);
  ASSERT_TRUE(zoom->isEnabled());
  const QImage zoomOn = zoom->grab().toImage();
  const QImage aboutOn = about->grab().toImage();
  ASSERT_TRUE(frame().RunCommand("FileClose"));
  Settle();
  frame().RefreshCommands();
  ToolBar(frame())->grab().save(ArtefactPath("brel_win_toolbar_no_project.png"));
  EXPECT_FALSE(zoom->isEnabled());
  EXPECT_NE(zoom->grab().toImage(), zoomOn);
  EXPECT_TRUE(about->isEnabled());
  EXPECT_EQ(about->grab().toImage(), aboutOn);
}

// A display switch shows on its button: pressed while on, as before when off.
TEST_F(AppTest, ToolBarSwitchButtonsShowTheirState) {
  Start();
  QToolButton* grid = Button(frame(), "ToggleGrid");
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(grid->isCheckable());
  EXPECT_FALSE(grid->isChecked());
  const QImage off = grid->grab().toImage();
  ASSERT_TRUE(frame().RunCommand("ToggleGrid"));
  frame().RefreshCommands();
  EXPECT_TRUE(grid->isChecked());
  EXPECT_NE(grid->grab().toImage(), off);
  ASSERT_TRUE(frame().RunCommand("ToggleGrid"));
  frame().RefreshCommands();
  EXPECT_FALSE(grid->isChecked());
  EXPECT_EQ(grid->grab().toImage(), off);
}

}  // namespace
