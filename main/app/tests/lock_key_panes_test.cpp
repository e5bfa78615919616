/*
 * Checks the Kana, Caps, Num and Scroll status panes against a ScriptedLockKeys source. Each test
 * sets the scripted state, then lets the panes read it again through a key press, through the
 * frame being activated, or through their own polling while the frame is active. A Settle or a
 * timed wait lets that happen before the texts are compared. Judged by the texts expected, the
 * five LockKeys values are: whether the desktop reports lock state, then Kana, Caps, Num and
 * Scroll.
 */
#include <QLabel>
#include <QTest>

#include "main/app/command_table.h"
#include "main/app/qstring_utf8.h"
#include "main/app/tests/app_support.h"
#include "platform/lock_keys.h"
#include "platform/qt/lock_key_panes.h"

namespace {

// Throws with the name if no pane has it, so a misspelt name ends the test with an exception.
const StatusPane& Pane(const char* name) {
  for (const StatusPane& pane : StatusPanes())
    if (std::string(pane.name) == name) return pane;
  throw std::logic_error(name);
}

struct LockKeyPanesTest : AppTest {
  brel::ScriptedLockKeys keys;

  QLabel* Label(const char* name) { return frame().findChild<QLabel*>(name); }
  // Searches only the frame's direct children, and returns null if the panes object is not one of
  // them.
  const brel::LockKeyPanes* Panes() {
    for (QObject* child : frame().children())
      if (auto* panes = dynamic_cast<brel::LockKeyPanes*>(child)) return panes;
    return nullptr;
  }
  // The order matches the expected lists in every test.
  QStringList Indicators() {
    QStringList texts;
    for (const char* name : {"Kana", "Caps", "Num", "Scroll"}) texts << frame().PaneText(name);
    return texts;
  }
  void Activate(QWidget& window) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
};

TEST_F(LockKeyPanesTest, EachIndicatorShowsItsTextWhileItsLockIsOn) {
  struct Case {
    brel::LockKeys keys;
    QStringList texts;
  } cases[] = {
      {{true, false, false, false, false}, {"", "", "", ""}},
      {{true, false, true, false, false}, {"", "CAP", "", ""}},
      {{true, true, false, false, false}, {"ｶﾅ", "", "", ""}},
      {{true, false, false, true, true}, {"", "", "NUM", "SCRL"}},
      {{true, true, true, true, true}, {"ｶﾅ", "CAP", "NUM", "SCRL"}},
      // A desktop that does not tell leaves every pane blank, whatever the rest says.
      {{false, true, true, true, true}, {"", "", "", ""}},
  };
  Start();
  const QString prompt = frame().PaneText("Prompt"), coords = frame().PaneText("Coords");
  for (const Case& c : cases) {
    keys.Set(c.keys);
    // Shift locks nothing; the key press only makes the panes read the scripted state again.
    QTest::keyClick(frame().ActiveView(), Qt::Key_Shift);
    Settle();
    EXPECT_EQ(Indicators(), c.texts) << c.texts.join(' ').toStdString();
  }
  EXPECT_EQ(frame().PaneText("Prompt"), prompt) << "the other panes keep their texts";
  EXPECT_EQ(frame().PaneText("Coords"), coords);
}

TEST_F(LockKeyPanesTest, ALockKeyPressShowsTheNewStateAndBlankPanesKeepTheirWidth) {
  keys.Set({true, false, false, true, false});
  Start();
  EXPECT_EQ(Indicators(), (QStringList{"", "", "NUM", ""})) << "the state at start-up";
  std::map<std::string, int> widths;
  // Widths are taken while three panes are blank and checked again once all four are. This shows a
  // blank pane neither changes width nor stops fitting its sizing text.
  for (const char* name : {"Kana", "Caps", "Num", "Scroll"}) widths[name] = Label(name)->width();

  keys.Set({true, false, true, true, false});
  QTest::keyClick(frame().ActiveView(), Qt::Key_CapsLock);
  Settle();
  EXPECT_EQ(Indicators(), (QStringList{"", "CAP", "NUM", ""}));

  keys.Set({true, false, false, false, false});
  QTest::keyClick(frame().ActiveView(), Qt::Key_NumLock);
  Settle();
  EXPECT_EQ(Indicators(), (QStringList{"", "", "", ""}));
  for (const char* name : {"Kana", "Caps", "Num", "Scroll"}) {
    EXPECT_EQ(Label(name)->width(), widths[name]) << name;
    EXPECT_GE(Label(name)->width(), Label(name)->fontMetrics().horizontalAdvance(Q(Pane(name).sizingText))) << name;
  }
}

TEST_F(LockKeyPanesTest, ThePanesFollowALockChangedElsewhereOnlyWhileTheWindowIsActive) {
  Start();
  Activate(frame());
  ASSERT_NE(Panes(), nullptr);
  EXPECT_TRUE(Panes()->Polling());
  keys.Set({true, true, false, false, true});
  // No key is pressed, so only polling can pick this change up, within 2000 ms.
  QTRY_COMPARE_WITH_TIMEOUT(Indicators(), (QStringList{"ｶﾅ", "", "", "SCRL"}), 2000);

  QWidget other;
  other.show();
  Activate(other);
  Settle();
  EXPECT_FALSE(Panes()->Polling()) << "nothing polls while another window is active";

  // The keys change while polling is off. The exact comparison after one Settle shows that
  // activation itself reads them.
  keys.Set({true, false, true, false, false});
  Activate(frame());
  Settle();
  EXPECT_EQ(Indicators(), (QStringList{"", "CAP", "", ""})) << "read again on activation";
  EXPECT_TRUE(Panes()->Polling());
}

}  // namespace
