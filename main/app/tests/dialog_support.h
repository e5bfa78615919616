// Answering a modal dialog in a window test.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

// Runs `steps` on the modal dialog once it is shown. With BREL_SCREENSHOT_DIR
// set, the dialog's picture is kept there (named after the test and the
// dialog's caption) for a person to look at.
inline void OnDialog(std::function<void(QDialog&)> steps) {
  QTimer::singleShot(0, [steps] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    if (const char* dir = std::getenv("BREL_SCREENSHOT_DIR"))
      dialog->grab().save(QString::fromUtf8(dir) + "/" +
                          QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                          "-" + dialog->windowTitle() + ".png");
    steps(*dialog);
  });
}
