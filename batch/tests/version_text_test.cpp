/*
 * Checks LoadVersionText against SYSVER.DAT in the startup directory. Each case removes the file
 * and, unless its bytes are empty, writes it anew. It then compares the returned text and the
 * messages a ScriptedUi recorded.
 */
#include "platform/version_text.h"

#include <gtest/gtest.h>

#include "batch/tests/batch_support.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace {

namespace fs = std::filesystem;

TEST(VersionText, FirstLineOfTheVersionFileOrAWarning) {
  const fs::path file = brel::StartupDirectory() / "SYSVER.DAT";
  struct Case {
    const char* what;
    std::string bytes;  // empty: no file
    std::string text;
  };
  // A 1500-character line comes back cut to 1023 characters. The code page 932 case writes encoded
  // bytes and expects the decoded first line.
  const std::vector<Case> cases = {
      {"missing", "", ""},
      {"two lines", "Ver 2.10\r\nbuilt today\r\n", "Ver 2.10"},
      {"no line end", "Ver 3", "Ver 3"},
      {"code page 932", brel::ToCp932("第2版\n").bytes(), "第2版"},
      {"long line", std::string(1500, '9'), std::string(1023, '9')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh ScriptedUi per case, so only this case's messages are checked.
    brel::ScriptedUi ui;
    fs::remove(file);
    if (!c.bytes.empty()) batch_testing::WriteBytes(file, c.bytes);
    EXPECT_EQ(brel::LoadVersionText(), c.text);
    const auto messages = ui.messages();
    if (c.bytes.empty()) {
      // A missing file gives empty text and exactly one warning.
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].text, "ﾊﾞｰｼﾞｮﾝが読み込めませんでした。");
      EXPECT_EQ(messages[0].caption, "SYSVER");
      EXPECT_EQ(messages[0].icon, brel::MsgIcon::Warning);
    } else {
      EXPECT_TRUE(messages.empty());
    }
  }
  // Removes the file the last case wrote.
  fs::remove(file);
}

}  // namespace
