#include "main/output/export_viewer.h"

#include "platform/numbers.h"

namespace brel::output {

std::vector<std::string> ViewerArguments(const std::filesystem::path& projectPath, ViewerColumn column, int rows,
                                         int columns, double pitch) {
  // The solver writes the table beside the project, named after it.
  const std::string table =
      projectPath.empty() ? "kka" : ResolveNoCase(BaseName(projectPath).concat(".kka")).string();
  // The table's x runs down the rows from the top of the area and its y along
  // a row: the viewer's X takes the table's y, its Y the table's x turned
  // round (a negative pitch), so that its axes are the area's.
  return {table,
          "2",
          "1",
          Format("%d", static_cast<int>(column)),
          Format("%d", columns),
          Format("%d", rows),
          Format("%1.1f", pitch),
          Format("%1.1f", -pitch),
          "0.0",
          Format("%1.1f", pitch * (columns - 1)),
          "0.0",
          Format("%1.1f", pitch * (rows - 1)),
          "01",
          "0"};
}

std::vector<std::string> ViewerArgumentsFor(const CBrel_WinDoc& doc, ViewerColumn column) {
  return ViewerArguments(doc.SavedPath(), column, doc.m_DigitalMap.GetRowCount(), doc.m_DigitalMap.GetColumnCount(),
                         doc.m_CalArea.GetPitch());
}

ProcessResult StartViewer(const std::vector<std::string>& arguments, const std::filesystem::path& startupDir,
                          const std::filesystem::path& programDir) {
  std::vector<std::string> argv{(programDir / "Pictor").string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return StartProgram(argv, startupDir, false);
}

}  // namespace brel::output
