// Answering a modal dialog in a window test.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

// With BREL_SCREENSHOT_DIR set, keeps the widget's picture there, named after
// the test and `name`, for a person to look at.
inline void KeepPicture(QWidget& widget, const QString& name) {
  if (const char* dir = std::getenv("BREL_SCREENSHOT_DIR"))
    widget.grab().save(QString::fromUtf8(dir) + "/" +
                       QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                       name + ".png");
}

// Runs `steps` on the modal dialog once it is shown (its picture kept).
inline void OnDialog(std::function<void(QDialog&)> steps) {
  QTimer::singleShot(0, [steps] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    KeepPicture(*dialog, dialog->windowTitle());
    steps(*dialog);
  });
}
