#include "main/output/export_commands.h"
#include "main/output/tests/sheet_fixture.h"

#include "platform/file_dialog.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace brel::output {
namespace {

namespace fs = std::filesystem;

std::string Head(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.substr(0, 400);
}

// The window side as a script: the version dialog's answers (-1 cancels) and
// what it was shown, and the wait cursor's switches.
struct ScriptedWindow {
  std::vector<int> versions;
  std::vector<int> shown;
  std::vector<bool> busy;
  std::vector<fs::path> written;
  ExportCommandUi Ui() {
    return {[this](CAcadVersionDlg& d) {
              shown.push_back(d.m_nVersion);
              const int answer = versions.at(shown.size() - 1);
              if (answer < 0) return false;
              d.m_nVersion = answer;
              return true;
            },
            [this](bool on) { busy.push_back(on); }, [this](const fs::path& file) { written.push_back(file); }, {}};
  }
};

const fs::path kConverters = fs::path(DXF_R15_PROGRAM).parent_path();

TEST(ExportCommands, DxfVersionIsAskedRememberedAndDecidesTheConverter) {
  const fs::path dir = Scratch();
  auto project = SmallProject();
  project->doc.m_strPath = (dir / "bay.zvk").string();
  ScriptedFileDialogs files;
  ScriptedWindow window;
  window.versions = {-1, 1, 0};
  int choice = 0;  // a new view starts with R12
  PlotOffset offset;
  const CompositionSetting setting{dir, "", 0.0};

  // Cancelled at the version dialog: nothing composed, the choice kept.
  EXPECT_EQ(OnDxfOutput(project->doc, choice, offset, setting, window.Ui(), kConverters), 1);
  EXPECT_FALSE(fs::exists(dir / "pdata000.plt"));
  EXPECT_EQ(choice, 0);

  files.Choose(dir / "sheet2000.dxf");
  EXPECT_EQ(OnDxfOutput(project->doc, choice, offset, setting, window.Ui(), kConverters), 0);
  EXPECT_EQ(choice, 1);
  EXPECT_NE(Head(dir / "sheet2000.dxf").find("AC1015"), std::string::npos);

  // A project drawn from bay.dxf: its drawing is proposed under another name.
  files.Choose(dir / "sheet12.dxf");
  ExportCommandUi drawnFromBay = window.Ui();
  drawnFromBay.projectInputs = {dir / "bay.dxf"};
  EXPECT_EQ(OnDxfOutput(project->doc, choice, offset, setting, drawnFromBay, kConverters), 0);
  EXPECT_NE(Head(dir / "sheet12.dxf").find("AC1009"), std::string::npos);

  // Each dialog showed the choice made before it.
  EXPECT_EQ(window.shown, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(window.busy, (std::vector<bool>{true, false, true, false, true, false, true, false}));
  ASSERT_EQ(files.requests().size(), 2u);
  EXPECT_EQ(files.requests()[0].title, "DXFﾌｧｲﾙ出力");
  EXPECT_EQ(files.requests()[0].fileName, "bay.dxf");
  EXPECT_EQ(files.requests()[0].folder, dir);
  EXPECT_EQ(files.requests()[1].fileName, "bay_地形図.dxf");
  EXPECT_EQ(offset.x, 15.0);
  EXPECT_EQ(files.Problems(), 0);
  // Each file written is told once the converter has ended well.
  EXPECT_EQ(window.written, (std::vector<fs::path>{dir / "sheet2000.dxf", dir / "sheet12.dxf"}));
}

TEST(ExportCommands, QrdExportAndTheDialogsOfAnUntitledProject) {
  const fs::path dir = Scratch();
  auto project = SmallProject();  // never saved
  ScriptedFileDialogs files;
  ScriptedWindow window;
  PlotOffset offset;
  const CompositionSetting setting{dir, "", 0.0};

  // Cancelling the save dialog leaves the composed plot file but starts nothing.
  files.Cancel();
  EXPECT_EQ(OnQrdOutput(project->doc, offset, setting, window.Ui(), kConverters), 1);
  EXPECT_TRUE(fs::exists(dir / "pdata000.plt"));
  EXPECT_FALSE(fs::exists(dir / "qrd_conv.tmp"));

  files.Choose(dir / "sheet.qrd");
  EXPECT_EQ(OnQrdOutput(project->doc, offset, setting, window.Ui(), kConverters), 0);
  EXPECT_GT(fs::file_size(dir / "sheet.qrd"), 0u);
  EXPECT_EQ(window.written, std::vector<fs::path>{dir / "sheet.qrd"});

  ASSERT_EQ(files.requests().size(), 2u);
  const SaveFileRequest& asked = files.requests()[0];
  EXPECT_EQ(asked.title, "QRDﾌｧｲﾙ出力");
  EXPECT_EQ(asked.filterName, "Qrd Files (*.qrd)");
  EXPECT_EQ(asked.defaultExtension, "qrd");
  EXPECT_TRUE(asked.confirmOverwrite);
  // No "無題.qrd": the bare extension and no folder.
  EXPECT_EQ(asked.fileName, ".qrd");
  EXPECT_EQ(asked.folder, fs::path());
  EXPECT_TRUE(window.shown.empty());
}

TEST(ExportCommands, AFailedCompositionAsksForNoFile) {
  const fs::path dir = Scratch();
  auto project = SmallProject();
  project->doc.m_Inf.m_nScale = 0;
  ScriptedUi messages;
  ScriptedFileDialogs files;
  ScriptedWindow window;
  window.versions = {1};
  int choice = 0;
  PlotOffset offset;
  messages.Answer(MsgAnswer::Yes);  // nothing lies on a sheet without a scale: go on
  EXPECT_EQ(OnDxfOutput(project->doc, choice, offset, {dir, "", 0.0}, window.Ui(), kConverters), 1);
  EXPECT_TRUE(files.requests().empty());
  ASSERT_EQ(messages.messages().size(), 2u);
  EXPECT_EQ(messages.messages()[0].text, kEmptySheetText);
  EXPECT_EQ(window.busy, (std::vector<bool>{true, false, false}));
}

}  // namespace
}  // namespace brel::output
