// A started program with its first project open, for the tests of commands
// that work on the active view.
#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <cmath>

#include "main/app/tests/app_support.h"
#include "main/view/tests/edit_mode_printing.h"

struct ActiveViewTest : AppTest {
  void SetUp() override {
    AppTest::SetUp();
    Start();
    view = frame().ActiveView();
    ASSERT_NE(view, nullptr);
  }

  // The client point where the view shows the world point (x, y).
  QPoint ClientOf(double x, double y) const {
    view->state().frame.WorldToLogical(x, y);
    return QPoint(static_cast<int>(std::lround(x)) - view->state().scrollX,
                  static_cast<int>(std::lround(y)) - view->state().scrollY);
  }
  // A left click on the view at the world point (x, y).
  void ClickAt(double x, double y) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, ClientOf(x, y));
  }
  // Text typed into an element dialog's box.
  static void Type(QDialog& d, int control, const char* text) {
    auto* box = d.findChild<QLineEdit*>(QStringLiteral("box%1").arg(control));
    ASSERT_NE(box, nullptr) << control;
    box->setText(QString::fromUtf8(text));
  }
  static void Click(QDialog& d, const QString& name) {
    auto* button = d.findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    button->click();
  }

  CBrel_WinView* view = nullptr;
};
