// Two programs on one project, without a window: a save asks before it
// overwrites what someone else wrote since this document read or wrote it.
#include "main/model/document.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/text.h"
#include "platform/ui.h"

namespace fs = std::filesystem;

namespace {

class OneWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("brel-one-writer-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    context_.startupDirectory = dir_;
    project_ = dir_ / "port.zvk";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The remarks of the project as a fresh document reads them.
  std::string RemarksIn(const fs::path& project) const {
    CBrel_WinDoc doc(context_);
    EXPECT_TRUE(doc.OnOpenDocument(project));
    return doc.m_Inf.m_strRemarks.bytes();
  }
  // What another program does: opens the project without a lock of its own,
  // changes the remarks and saves.
  void WriteRemarks(const std::string& remarks) const {
    CBrel_WinDoc other(context_);
    ASSERT_TRUE(other.OnOpenDocument(project_));
    other.m_Inf.m_strRemarks = brel::Cp932String::FromBytes(remarks);
    ASSERT_TRUE(other.OnSaveDocument(project_));
  }

  DocumentContext context_;
  fs::path dir_, project_;
};

// Another program saves the project this document has open: this document's
// save asks first, and No keeps the other program's work.
TEST_F(OneWriterTest, ASaveAsksBeforeOverwritingWhatAnotherProgramWroteSince) {
  brel::ScriptedUi ui;
  {
    CBrel_WinDoc made(context_);
    ASSERT_TRUE(made.OnNewDocument());
    ASSERT_TRUE(made.OnSaveDocument(project_));
  }
  CBrel_WinDoc doc(context_);
  ASSERT_EQ(doc.Open(project_), CBrel_WinDoc::OpenOutcome::kOpened);
  EXPECT_FALSE(doc.ReadOnly());
  doc.m_Inf.m_strRemarks = brel::Cp932String::FromBytes("mine");

  // An unchanged file is saved without a question, also after the document
  // saved itself (as the wave computation does).
  ASSERT_TRUE(doc.OnSaveDocument(project_));
  doc.SetModifiedFlag();
  EXPECT_TRUE(doc.Save());
  EXPECT_TRUE(ui.messages().empty());

  WriteRemarks("theirs");
  ASSERT_EQ(RemarksIn(project_), "theirs");

  doc.SetModifiedFlag();
  ui.Answer(brel::MsgAnswer::No);
  EXPECT_FALSE(doc.Save());
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages().back().caption, "上書き保存");
  EXPECT_EQ(ui.messages().back().buttons, brel::MsgButtons::YesNo);
  EXPECT_EQ(ui.messages().back().text,
            project_.string() +
                " は、このウィンドウで開いた後に他のプログラムによって書き換えられています。\n"
                "上書きすると、その変更は失われます。上書きしますか？");
  EXPECT_EQ(RemarksIn(project_), "theirs");
  EXPECT_TRUE(doc.IsModified());

  ui.Answer(brel::MsgAnswer::Yes);
  EXPECT_TRUE(doc.Save());
  EXPECT_EQ(RemarksIn(project_), "mine");
  EXPECT_FALSE(doc.IsModified());
  // Its own save is this document's from now on: no question again.
  doc.SetModifiedFlag();
  EXPECT_TRUE(doc.Save());
  EXPECT_EQ(ui.messages().size(), 2u);
  EXPECT_TRUE(ui.Problems().empty());
}

}  // namespace
