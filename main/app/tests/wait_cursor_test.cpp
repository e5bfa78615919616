#include "main/app/wait_cursor.h"

#include <gtest/gtest.h>

#include "main/app/tests/app_support.h"

namespace {

Qt::CursorShape Shown() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor ? cursor->shape() : Qt::ArrowCursor;
}

// Switched on any number of times it stacks one wait cursor; switched off any
// number of times it takes away only its own; going while on, it leaves none.
TEST(WaitCursorTest, TakesAwayOnlyItsOwnCursor) {
  TestQtApp();
  QGuiApplication::setOverrideCursor(Qt::CrossCursor);  // someone else's
  {
    WaitCursor wait;
    wait.Set(false);
    EXPECT_EQ(Shown(), Qt::CrossCursor);
    wait.Set(true);
    wait.Set(true);
    EXPECT_EQ(Shown(), Qt::WaitCursor);
    wait.Set(false);
    wait.Set(false);
    EXPECT_EQ(Shown(), Qt::CrossCursor);
    wait.Set(true);
  }
  EXPECT_EQ(Shown(), Qt::CrossCursor);
  QGuiApplication::restoreOverrideCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
