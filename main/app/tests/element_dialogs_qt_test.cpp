// The element dialogs as a user meets them: typed boxes, buttons pressed.
#include "main/app/dialogs/element_dialogs_qt.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>

#include "main/app/tests/dialog_support.h"
#include "platform/ui.h"

namespace {

// Clicks in the box named "box" plus the control number, selecting its text first so the
// keystrokes replace it, then emits editingFinished so the dialog reacts as when the user leaves
// the box. The ASSERT_NE ends only this helper, not the test that called it.
void Type(QDialog& d, int control, const char* text) {
  auto* box = d.findChild<QLineEdit*>(QStringLiteral("box%1").arg(control));
  ASSERT_NE(box, nullptr) << control;
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, QString::fromUtf8(text));
  Q_EMIT box->editingFinished();
}

// Clicks the button found by its object name with the left mouse button; a missing name fails the
// test and reports which one.
void Press(QDialog& d, const char* name) {
  auto* button = d.findChild<QPushButton*>(QString::fromUtf8(name));
  ASSERT_NE(button, nullptr) << name;
  QTest::mouseClick(button, Qt::LeftButton);
}

QString BoxText(QDialog& d, int control) {
  return d.findChild<QLineEdit*>(QStringLiteral("box%1").arg(control))->text();
}

// Store copies the box into the defaults after the box has shown 0.456 as 0.46, and Restore brings
// 0.46 back over the typed 0.9. The 1.2 in box 1067 makes OK refuse with the dialog's one message,
// so Cancel closes it.
TEST(ElementDialogWindows, ReflectivityStoreThenRestoreRoundTrip) {
  brel::ScriptedUi ui;
  CBrel_Inf defaults;
  CReflectivityDlg dlg;
  dlg.CopyFrom(defaults);
  QString afterRestore, reformatted;
  bool stillOpen = false;
  // The steps are registered before the Run call that opens the dialog, and the captured values
  // are read only after that call has returned.
  OnDialog([&](QDialog& d) {
    Type(d, 1066, "0.456");
    reformatted = BoxText(d, 1066);
    Press(d, "store");               // the defaults take 0.46
    Type(d, 1066, "0.9");
    Press(d, "restore");             // back to the stored value
    afterRestore = BoxText(d, 1066);
    Type(d, 1067, "1.2");
    Press(d, "ok");                  // refused: stays open
    stillOpen = d.isVisible();
    Press(d, "cancel");
  });
  // False because Cancel closed the dialog, yet the defaults still hold the 0.46 that Store wrote
  // into them.
  EXPECT_FALSE(RunReflectivityDialog(nullptr, dlg, defaults));
  EXPECT_EQ(reformatted, "0.46");
  EXPECT_EQ(afterRestore, "0.46");
  EXPECT_DOUBLE_EQ(defaults.m_dReflectivity[0], 0.46);
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].caption, "反射率設定");
}

// The height an end borrowed from the other is in its box, and the dialog
// says where it came from; OK takes it.
TEST(ElementDialogWindows, GroundHeightShowsWhereABorrowedHeightComesFrom) {
  CGroundHeightDlg dlg;
  // Both ends carry 3.0 m, with a note saying the end height is borrowed from the start.
  dlg.m_nChoice = 0;
  dlg.m_dStartHeight = dlg.m_dEndHeight = 3.0;
  dlg.m_strHeightNote = "END の測点にはまだ地盤高がないため、START と同じ 3.0 m を示しています。";
  QString note, end;
  OnDialog([&](QDialog& d) {
    auto* label = d.findChild<QLabel*>(QStringLiteral("heightNote"));
    ASSERT_NE(label, nullptr);
    note = label->text();
    end = BoxText(d, CGroundHeightDlg::kEndBox);
    Press(d, "ok");
  });
  EXPECT_TRUE(RunGroundHeightDialog(nullptr, dlg));
  EXPECT_EQ(note.toStdString(), dlg.m_strHeightNote);
  // The end box shows the height with one decimal place.
  EXPECT_EQ(end, "3.0");
  EXPECT_EQ(dlg.m_dEndHeight, 3.0);
}

TEST(ElementDialogWindows, PointAddRegistersEachPressAndStaysOpen) {
  brel::ScriptedUi ui;
  CPointAddDlg dlg;
  int registered = 0;
  QString title;
  OnDialog([&](QDialog& d) {
    title = d.windowTitle();
    Type(d, 1005, "10.12345");
    Type(d, 1006, "20");
    Press(d, "ok");
    Press(d, "ok");
    Press(d, "cancel");
  });
  // In EditMode 1 each OK hands the values to the callback and the dialog stays open; the 10.12345
  // typed is read back as 10.123. Cancel ends it, so the call returns false.
  EXPECT_FALSE(RunPointAddDialog(nullptr, dlg, EditMode{1}, [&](const CPointAddDlg& p) {
    ++registered;
    EXPECT_DOUBLE_EQ(p.m_dX, 10.123);
  }));
  EXPECT_EQ(title, "点追加");
  EXPECT_EQ(registered, 2);  // the document refuses the second one itself
}

TEST(ElementDialogWindows, PointEditClosesOnItsOkOnlyWithTwoNumbers) {
  brel::ScriptedUi ui;
  CPointAddDlg dlg;
  QString title, okText, cancelText;
  bool openAfterRefusal = false;
  OnDialog([&](QDialog& d) {
    title = d.windowTitle();
    okText = d.findChild<QPushButton*>(QStringLiteral("ok"))->text();
    cancelText = d.findChild<QPushButton*>(QStringLiteral("cancel"))->text();
    // The text "abc" is not a number, so this OK must leave the dialog open and show a message.
    Type(d, 1005, "abc");
    Press(d, "ok");
    openAfterRefusal = d.isVisible();
    Type(d, 1005, "3.5");
    Type(d, 1006, "-4");
    Press(d, "ok");
    if (d.isVisible()) d.reject();  // a dialog that stayed open fails below instead of hanging
  });
  // In EditMode 101 the dialog edits one point: it registers nothing, and its OK closes it and
  // returns true once both boxes hold numbers.
  EXPECT_TRUE(RunPointAddDialog(nullptr, dlg, EditMode{101}, [](const CPointAddDlg&) { ADD_FAILURE() << "registered"; }));
  EXPECT_EQ(title, "点座標編集");
  EXPECT_EQ(okText, "OK");
  EXPECT_EQ(cancelText, "ｷｬﾝｾﾙ");
  EXPECT_TRUE(openAfterRefusal);
  EXPECT_FALSE(ui.messages().empty());
  EXPECT_DOUBLE_EQ(dlg.m_dX, 3.5);
  EXPECT_DOUBLE_EQ(dlg.m_dY, -4.0);
}

TEST(ElementDialogWindows, MeasuredDistanceIsReadOnlyWithoutCancel) {
  CValueInputDlg dlg;
  dlg.m_dValue = 12.5;
  bool readOnly = false, cancelShown = true;
  QString text;
  OnDialog([&](QDialog& d) {
    auto* box = d.findChild<QLineEdit*>(QStringLiteral("box1005"));
    readOnly = box->isReadOnly();
    text = box->text();
    cancelShown = d.findChild<QPushButton*>(QStringLiteral("cancel"))->isVisible();
    Press(d, "ok");
  });
  // In EditMode 33 the value is only shown: the box is read-only, Cancel is hidden, and 12.5
  // appears with three decimals.
  EXPECT_TRUE(RunValueInputDialog(nullptr, dlg, EditMode{33}));
  EXPECT_TRUE(readOnly);
  EXPECT_FALSE(cancelShown);
  EXPECT_EQ(text, "12.500");
}

// The dialogs that open on a click in the view lie clear of the pointer: the
// line-select dialog opened under it, and the right click that the user went on
// with opened the context menu of one of its boxes.
TEST(ElementDialogWindows, DialogsOpenedByAClickLieClearOfThePointer) {
  brel::ScriptedUi ui;
  QWidget view;
  view.resize(700, 500);
  view.show();
  const QPoint pointer = view.frameGeometry().center();
  QCursor::setPos(pointer);
  // The check needs the pointer really at the view's centre; where setPos has no effect the test
  // is skipped, not failed.
  if (QCursor::pos() != pointer) GTEST_SKIP() << "this platform does not move the pointer";
  const std::pair<const char*, std::function<void()>> opens[] = {
      {"線分選択", [&] { CLineSelectDlg d; RunLineSelectDialog(&view, d); }},
      {"地盤高設定", [&] { CGroundHeightDlg d; RunGroundHeightDialog(&view, d); }},
      {"透過率設定", [&] { CTransmissivityDlg d; RunTransmissivityDialog(&view, d); }},
  };
  // Each dialog is opened over the centre of the view; its steps record the frame and reject at
  // once, so open() returns.
  for (const auto& [title, open] : opens) {
    SCOPED_TRACE(title);
    QRect frame;
    OnDialog([&](QDialog& d) {
      frame = d.frameGeometry();
      d.reject();
    });
    open();
    // An empty frame means the steps never ran on a dialog.
    ASSERT_FALSE(frame.isEmpty());
    EXPECT_FALSE(frame.contains(pointer));
    // Moving clear of the pointer must not push the dialog off the usable part of the screen.
    EXPECT_TRUE(view.screen()->availableGeometry().contains(frame));
  }
}

}  // namespace
