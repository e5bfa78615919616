// The OK and Cancel row as a user meets it: mouse clicks and the Enter key.
#include "main/app/dialogs/ok_cancel_row.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

enum class Press { kOk, kCancel, kEnter, kEscape };

// One scenario: whether a take check is installed and what it answers, the user action, and the
// expected closed state, finished() result and number of take calls.
struct RowCase {
  const char* name;
  bool hasTake;
  bool takeAccepts;
  Press press;
  bool closed;
  // -1 means finished() was never emitted.
  int result;
  int takes;  // how often `take` ran
};

TEST(OkCancelRowWindow, ButtonsAndKeysCloseOrKeepTheDialog) {
  const RowCase cases[] = {
      {"OK, accepted", true, true, Press::kOk, true, QDialog::Accepted, 1},
      {"OK, refused", true, false, Press::kOk, false, -1, 1},
      {"Enter in a box, accepted", true, true, Press::kEnter, true, QDialog::Accepted, 1},
      {"Enter in a box, refused", true, false, Press::kEnter, false, -1, 1},
      {"OK without a check", false, false, Press::kOk, true, QDialog::Accepted, 0},
      {"Cancel never checks", true, true, Press::kCancel, true, QDialog::Rejected, 0},
      {"Escape never checks", true, true, Press::kEscape, true, QDialog::Rejected, 0},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* box = new QLineEdit(&dialog);
    layout->addWidget(box);
    int takes = 0;
    std::function<bool()> take;
    // The comma operator counts the call, then returns the case's answer. With hasTake false, take
    // stays an empty std::function.
    if (c.hasTake) take = [&] { return ++takes, c.takeAccepts; };
    const OkCancelRow row = AddOkCancelRow(dialog, layout, take);
    int result = -1;
    QObject::connect(&dialog, &QDialog::finished, [&](int r) { result = r; });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // With focus in the line edit, Enter and Escape go through it, so the default button and the
    // dialog's key handling are what close it.
    box->setFocus();
    switch (c.press) {
      case Press::kOk: QTest::mouseClick(row.ok, Qt::LeftButton); break;
      case Press::kCancel: QTest::mouseClick(row.cancel, Qt::LeftButton); break;
      case Press::kEnter: QTest::keyClick(box, Qt::Key_Return); break;
      case Press::kEscape: QTest::keyClick(box, Qt::Key_Escape); break;
    }
    // A refused take keeps the dialog shown and finished() unemitted, hence -1 in those rows.
    EXPECT_EQ(!dialog.isVisible(), c.closed);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(takes, c.takes);
  }
}

TEST(OkCancelRowWindow, ButtonsCarryTheirTextsAndNamesUnderTheContents) {
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* contents = new QLineEdit(&dialog);
  layout->addWidget(contents);
  // The empty braces install no take check.
  const OkCancelRow row = AddOkCancelRow(dialog, layout, {}, QStringLiteral("登録"), QStringLiteral("閉じる"));
  EXPECT_EQ(row.ok, dialog.findChild<QPushButton*>(QStringLiteral("ok")));
  EXPECT_EQ(row.cancel, dialog.findChild<QPushButton*>(QStringLiteral("cancel")));
  EXPECT_EQ(row.ok->text(), QStringLiteral("登録"));
  EXPECT_EQ(row.cancel->text(), QStringLiteral("閉じる"));
  EXPECT_TRUE(row.ok->isDefault());
  EXPECT_FALSE(row.cancel->isDefault());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // The OK button's top, in dialog coordinates, lies below the bottom of the contents, so the row
  // sits after them in the layout.
  EXPECT_GT(row.ok->mapTo(&dialog, QPoint(0, 0)).y(), contents->geometry().bottom());

  // A second row on the same dialog, added without texts, gets the default captions.
  const OkCancelRow plain = AddOkCancelRow(dialog, layout);
  EXPECT_EQ(plain.ok->text(), QStringLiteral("OK"));
  EXPECT_EQ(plain.cancel->text(), QStringLiteral("ｷｬﾝｾﾙ"));
}

}  // namespace
