// The digitizer in Brel_Win: a tablet on a pseudo-terminal, its port chosen in
// the port dialog, readings arriving through the real view.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "main/app/tests/view_test_support.h"
#include "main/app/tests/dialog_support.h"
#include "main/edit/edit_modes.h"
#include "main/edit/tests/tablet_pty.h"

namespace {

void Press(QDialog& d, const QString& name) {
  auto* button = d.findChild<QPushButton*>(name);
  ASSERT_NE(button, nullptr) << name.toStdString();
  QTest::mouseClick(button, Qt::LeftButton);
}

// Lets events happen until `done` holds, for at most five seconds.
bool Until(const std::function<bool()>& done) {
  for (int i = 0; i < 500 && !done(); ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

// Whether `holds` stays true while events run for 300 ms. A reader thread that
// still listened would take bytes off the line at once (its poll wakes on
// them), well within this time.
bool Throughout(const std::function<bool()>& holds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (std::chrono::steady_clock::now() < end) {
    if (!holds()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return holds();
}

class DigitizerWindowTest : public ActiveViewTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tablet.path().empty());
    ActiveViewTest::SetUp();
    // The port dialog remembers the tablet's device.
    OnDialog([this](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), QStringLiteral("シリアルポート設定"));
      d.findChild<QLineEdit*>(QStringLiteral("device"))->setText(QString::fromStdString(tablet.path()));
      Press(d, QStringLiteral("ok"));
    });
    ASSERT_TRUE(frame().RunCommand("SerialPortSetup"));
  }
  int Points() const { return view->doc().m_Sokuten.GetCount(); }
  // Whether `sent` reaches the program's end of the line and stays there unread.
  bool StaysUnread(const std::string& sent) {
    const auto waiting = [&] { return tablet.Unread() == int(sent.size()); };
    return Until(waiting) && Throughout(waiting);
  }

  Tablet tablet;
};

// The chosen port is kept in the one settings file of the program, the file
// that also keeps the recently opened projects.
TEST_F(DigitizerWindowTest, ThePortChoiceIsKeptBesideTheRecentFiles) {
  QSettings settings(SettingsFile(frame().app()), QSettings::IniFormat);
  EXPECT_EQ(settings.value(QStringLiteral("Digitizer/Device")).toString(), QString::fromStdString(tablet.path()));
  EXPECT_FALSE(settings.value(QStringLiteral("Recent File List/File1")).toString().isEmpty());
}

TEST_F(DigitizerWindowTest, ReadingsAddPointsAndLinesToTheOpenProjectUntilTheModeEnds) {
  ASSERT_TRUE(frame().RunCommand("DigitizerPointRead"));
  EXPECT_EQ(view->state().m_nEditMode, EditMode{360});
  EXPECT_EQ(frame().PaneText("Prompt"), QStringLiteral("タブレット－測点読取り"));
  EXPECT_EQ(tablet.Received(), ":P");
  // 1/1000 from the tablet's origin: 1100 tenths of a millimetre are 110 m.
  tablet.Send("1100,2000,1\r\n");
  ASSERT_TRUE(Until([&] { return Points() == 1; }));
  EXPECT_EQ(view->doc().m_Sokuten.GetAt(0).GetPoint(), CPointD(110.0, 200.0));
  EXPECT_TRUE(view->doc().IsModified());

  ASSERT_TRUE(frame().RunCommand("DigitizerLineRead"));
  EXPECT_EQ(view->state().m_nEditMode, EditMode{370});
  EXPECT_EQ(tablet.Received(), "");  // the port stays open
  tablet.Send("1100,2000,1\r\n1200,2000,1\r\n1200,2100,1\r\n");
  ASSERT_TRUE(Until([&] { return view->doc().m_Line.GetCount() == 2; }));
  EXPECT_EQ(Points(), 3);
  KeepPicture(frame(), QStringLiteral("frame"));

  // Another mode ends the reading: later records add nothing.
  ASSERT_TRUE(frame().RunCommand("AddPointMode"));
  EXPECT_EQ(view->state().m_nEditMode, EditMode{1});
  EXPECT_FALSE(view->editor().DigitizerReading());
  const std::string stray = "3000,3000,1\r\n";
  tablet.Send(stray);
  EXPECT_TRUE(StaysUnread(stray)) << "something reads the port";
  EXPECT_EQ(Points(), 3);

  // Closing the window ends its reading; what arrives afterwards goes nowhere.
  ASSERT_TRUE(frame().RunCommand("DigitizerPointRead"));
  view->doc().SetModifiedFlag(false);
  frame().mdiArea()->closeAllSubWindows();
  Settle();
  EXPECT_TRUE(frame().Views().empty());
  tablet.Send(stray);
  EXPECT_TRUE(StaysUnread(stray)) << "something reads the port";
}

// A right click in the view resets the mode and ends the chain, as it does in
// every mode; the tablet goes on reading and its next pick starts a new chain.
// The right click used to stop the reading, so later picks were lost.
TEST_F(DigitizerWindowTest, ARightClickEndsTheChainButNotTheReading) {
  ASSERT_TRUE(frame().RunCommand("DigitizerLineRead"));
  tablet.Send("1100,2000,1\r\n1200,2000,1\r\n");
  ASSERT_TRUE(Until([&] { return view->doc().m_Line.GetCount() == 1; }));
  QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
  EXPECT_EQ(view->state().m_nEditMode, EditMode{0});
  EXPECT_EQ(view->state().m_nDigitizerPrevPoint, -1);
  tablet.Send("1500,2500,1\r\n1600,2500,1\r\n");
  ASSERT_TRUE(Until([&] { return view->doc().m_Line.GetCount() == 2; }));
  EXPECT_EQ(Points(), 4);
  // The new chain does not join the old one's last point.
  EXPECT_EQ(view->doc().m_Line.CheckDuplicate(1, 2), 0);
}

TEST_F(DigitizerWindowTest, SetupDialogReadsTheReferencePointThatReadingsThenStartFrom) {
  QString waiting, idle;
  OnDialog([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("読取設定"));
    d.findChild<QLineEdit*>(QStringLiteral("box1006"))->setText(QStringLiteral("500"));
    d.findChild<QLineEdit*>(QStringLiteral("box1007"))->setText(QStringLiteral("800"));
    Press(d, QStringLiteral("button1008"));
    auto* status = d.findChild<QPlainTextEdit*>(QStringLiteral("box1010"));
    waiting = status->toPlainText();
    tablet.Received();
    tablet.Send("1000,2000,1\r\n");
    Until([&] { return status->toPlainText() == QStringLiteral("アイドル中・・・"); });
    idle = status->toPlainText();
    Press(d, QStringLiteral("ok"));
  });
  ASSERT_TRUE(frame().RunCommand("ReadDrawingSetup"));
  EXPECT_EQ(waiting, QStringLiteral("原点指定－デジタイザ入力待ち・・・"));
  EXPECT_EQ(idle, QStringLiteral("アイドル中・・・"));

  ASSERT_TRUE(frame().RunCommand("DigitizerPointRead"));
  tablet.Send("1100,2000,1\r\n");
  ASSERT_TRUE(Until([&] { return Points() == 1; }));
  EXPECT_EQ(view->doc().m_Sokuten.GetAt(0).GetPoint(), CPointD(510.0, 800.0));
  // A non-pick button ends the point reading.
  tablet.Send("0,0,2\r\n");
  ASSERT_TRUE(Until([&] { return view->state().m_nEditMode == EditMode{0}; }));
  EXPECT_EQ(frame().PaneText("Prompt"), QString::fromUtf8(kIdlePrompt));
}

// Until the user chooses a port, the tablet is looked for on the first serial port.
TEST_F(ActiveViewTest, TheTabletPortIsTheFirstSerialPortUntilAnotherIsChosen) {
  {
    QSettings settings(SettingsFile(frame().app()), QSettings::IniFormat);
    settings.remove(QStringLiteral("Digitizer"));
  }
  QString shown;
  OnDialog([&](QDialog& d) {
    shown = d.findChild<QLineEdit*>(QStringLiteral("device"))->text();
    d.reject();
  });
  ASSERT_TRUE(frame().RunCommand("SerialPortSetup"));
  EXPECT_EQ(shown, QStringLiteral("/dev/ttyS0"));
}

}  // namespace
