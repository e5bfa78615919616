// The element dialogs as a user meets them: typed boxes, buttons pressed.
#include "main/app/dialogs/element_dialogs_qt.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/ui.h"

namespace {

// Runs `steps` on the modal dialog once it is shown. With BREL_SCREENSHOT_DIR
// set, the dialog's picture is kept there for a person to look at.
void OnDialog(std::function<void(QDialog&)> steps) {
  QTimer::singleShot(0, [steps] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    if (const char* dir = std::getenv("BREL_SCREENSHOT_DIR"))
      dialog->grab().save(QString::fromUtf8(dir) + "/" +
                          QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                          ".png");
    steps(*dialog);
  });
}

void Type(QDialog& d, int control, const char* text) {
  auto* box = d.findChild<QLineEdit*>(QStringLiteral("box%1").arg(control));
  ASSERT_NE(box, nullptr) << control;
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, QString::fromUtf8(text));
  Q_EMIT box->editingFinished();
}

void Press(QDialog& d, const char* name) {
  auto* button = d.findChild<QPushButton*>(QString::fromUtf8(name));
  ASSERT_NE(button, nullptr) << name;
  QTest::mouseClick(button, Qt::LeftButton);
}

QString BoxText(QDialog& d, int control) {
  return d.findChild<QLineEdit*>(QStringLiteral("box%1").arg(control))->text();
}

TEST(ElementDialogWindows, ReflectivityStoreThenRestoreRoundTrip) {
  brel::ScriptedUi ui;
  CBrel_Inf defaults;
  CReflectivityDlg dlg;
  dlg.CopyFrom(defaults);
  QString afterRestore, reformatted;
  bool stillOpen = false;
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
  EXPECT_FALSE(RunReflectivityDialog(nullptr, dlg, defaults));
  EXPECT_EQ(reformatted, "0.46");
  EXPECT_EQ(afterRestore, "0.46");
  EXPECT_DOUBLE_EQ(defaults.m_dReflectivity[0], 0.46);
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].caption, "反射率設定");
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
  EXPECT_FALSE(RunPointAddDialog(nullptr, dlg, 1, [&](const CPointAddDlg& p) {
    ++registered;
    EXPECT_DOUBLE_EQ(p.m_dX, 10.123);
  }));
  EXPECT_EQ(title, "点追加");
  EXPECT_EQ(registered, 2);  // the document refuses the second one itself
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
  EXPECT_TRUE(RunValueInputDialog(nullptr, dlg, 33));
  EXPECT_TRUE(readOnly);
  EXPECT_FALSE(cancelShown);
  EXPECT_EQ(text, "12.500");
}

}  // namespace
