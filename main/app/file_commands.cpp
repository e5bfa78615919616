#include "main/app/file_commands.h"

#include <QApplication>

#include "main/app/app_document.h"
#include "main/app/main_frame.h"
#include "main/app/qstring_utf8.h"
#include "main/app/view_widget.h"
#include "main/shell/startup.h"

SaveAsProposal ProposeSaveAs(const CBrel_WinDoc& doc, const std::filesystem::path& startupDirectory) {
  if (doc.IsUntitled()) return {startupDirectory, std::string(kUntitledPath) + ".zvk"};
  const std::filesystem::path path(doc.m_strPath);
  return {path.parent_path(), path.stem().string() + ".zvk"};
}

bool CMainFrame::SaveAs(AppDocument& document) {
  const SaveAsProposal proposal = ProposeSaveAs(document.doc(), app_.document.startupDirectory);
  FileDialogRequest request;
  request.save = true;
  request.title = QStringLiteral("名前を付けて保存");
  request.filter = Q(kDataFileFilter);
  request.defaultSuffix = QStringLiteral("zvk");
  request.directory = Q(proposal.directory.string());
  request.fileName = Q((proposal.directory / proposal.fileName).string());
  const QString chosen = ChooseFile(request);
  if (chosen.isEmpty()) return false;
  const std::filesystem::path path = std::filesystem::absolute(PathOf(chosen)).lexically_normal();
  // A failed save keeps the old name and side files (the save has said why).
  if (!document.SaveAs(path)) return false;
  AddRecentFile(path);
  document.UpdateTitles();
  RefreshCommands();
  return true;
}

void BindFileCommands(CommandRegistry& registry) {
  registry.Bind("FileNew", [](CommandContext& c) { c.frame.NewDocument(); });
  registry.Bind("FileOpen", [](CommandContext& c) {
    FileDialogRequest request;
    request.title = QStringLiteral("開く");
    request.filter = Q(kProjectFilter);
    request.defaultSuffix = QStringLiteral("zvk");
    const QString chosen = c.frame.ChooseFile(request);
    if (!chosen.isEmpty()) c.frame.OpenDocument(PathOf(chosen));
  });
  registry.BindView("FileClose", [](CBrel_WinView& view) {
    AppDocument& document = view.document();
    if (view.frame().RefuseCloseWhileComputing(&document) || !view.frame().SaveModified(document)) return;
    // Every window of the project goes; none asks again.
    const std::vector<CBrel_WinView*> views = document.views();
    for (CBrel_WinView* each : views) {
      each->doc().SetModifiedFlag(false);
      each->parentWidget()->close();
    }
  });
  registry.BindView("FileSave", [](CBrel_WinView& view) { view.frame().Save(view.document()); });
  registry.BindView("FileSaveAs", [](CBrel_WinView& view) { view.frame().SaveAs(view.document()); });
  registry.Bind("AppExit", [](CommandContext& c) { c.frame.close(); });
}
