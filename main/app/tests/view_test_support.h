// A started program with its first project open, for the tests of commands
// that work on the active view.
#pragma once

#include "main/app/tests/app_support.h"
#include "main/view/tests/edit_mode_printing.h"

struct ActiveViewTest : AppTest {
  void SetUp() override {
    AppTest::SetUp();
    Start();
    view = frame().ActiveView();
    ASSERT_NE(view, nullptr);
  }

  CBrel_WinView* view = nullptr;
};
