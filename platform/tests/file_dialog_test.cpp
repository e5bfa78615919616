/*
 * Tests that FileDialogs cancels every dialog while no script is installed, and that a
 * ScriptedFileDialogs in scope answers requests in the order queued, records each request and
 * counts one problem for a request with nothing queued.
 */
#include "platform/file_dialog.h"

#include <gtest/gtest.h>

namespace brel {
namespace {

TEST(FileDialogs, WithoutAWindowEveryDialogIsCancelled) {
  EXPECT_EQ(FileDialogs().SaveFile({"DXFﾌｧｲﾙ出力", "Dxf Files (*.dxf)", "*.dxf", "dxf", "bay.dxf", "/w"}),
            std::nullopt);
}

TEST(FileDialogs, ScriptedAnswersInTurnAndRecordsEachRequest) {
  {
    ScriptedFileDialogs dialogs;
    dialogs.Choose("/w/out.dxf");
    dialogs.Cancel();
    // The answers queued by Choose and then Cancel go to the first and second requests, in that
    // order.
    EXPECT_EQ(FileDialogs().SaveFile({"a", "", "", "", "", {}}), std::filesystem::path("/w/out.dxf"));
    EXPECT_EQ(FileDialogs().SaveFile({"b", "", "", "", "", {}}), std::nullopt);
    EXPECT_EQ(dialogs.Problems(), 0);
    EXPECT_EQ(FileDialogs().SaveFile({"c", "", "", "", "", {}}), std::nullopt);  // nothing queued
    EXPECT_EQ(dialogs.Problems(), 1);
    ASSERT_EQ(dialogs.requests().size(), 3u);
    EXPECT_EQ(dialogs.requests()[1].title, "b");
  }
  // Gone with the script: back to the headless backend.
  EXPECT_EQ(FileDialogs().SaveFile({"d", "", "", "", "", {}}), std::nullopt);
}

}  // namespace
}  // namespace brel
