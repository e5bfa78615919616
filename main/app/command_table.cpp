/*
 * Holds the program's command table and builds the menu bars, tool bar, accelerators and status
 * panes from it as plain data. Menus are trees of MenuNode values made by small helper functions,
 * and every item refers to a command by name; FindCommand resolves a name against the table with a
 * linear search. TrimDocumentMenu works on fixed positions that match the layout DocumentMenu
 * builds. The tool bar, accelerator and status-pane lists are function-local statics built on the
 * first call and returned by reference, so callers may keep the references.
 */
#include "main/app/command_table.h"

#include <algorithm>
#include <cstring>

namespace {

// One entry per command, grouped in menu order, with the fields name, resource number, caption,
// status-bar prompt and tool tip. Each name appears once, and lookups go by name. Both placeholder
// entries at the end carry the same resource number, so anything keyed on the number rather than
// the name cannot tell them apart.
const std::vector<CommandInfo> kCommands = {
    // File
    {"FileNew", 57600, "新規作成(&N)", "", ""},
    {"FileOpen", 57601, "開く(&O)...", "", ""},
    {"FileClose", 57602, "閉じる(&C)", "", ""},
    {"FileSave", 57603, "上書き保存(&S)", "", ""},
    {"FileSaveAs", 57604, "名前を付けて保存(&A)...", "", ""},
    {"FilePrintSetup", 57606, "ﾌﾟﾘﾝﾀの設定(&R)...", "", ""},
    {"FilePrint", 57607, "印刷(&P)...", "", ""},
    {"FilePrintDirect", 57608, "印刷", "", ""},
    {"FilePrintPreview", 57609, "印刷ﾌﾟﾚﾋﾞｭｰ(&V)", "", ""},
    {"DxfOutput", 32772, "DXFﾌｧｲﾙ出力(&D)", "DXFﾌｧｲﾙを出力します", "DXF変換"},
    {"QrdOutput", 32773, "QRDﾌｧｲﾙ出力(&B)", "QRDﾌｧｲﾙを出力します", "QRD変換"},
    {"AppExit", 57665, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", "", ""},
    // Edit
    {"EditUndo", 57643, "元に戻す(&U)", "", ""},
    {"EditRedo", 57644, "やり直し(&R)", "", ""},
    {"EditCut", 57635, "切り取り(&T)", "", ""},
    {"EditCopy", 57634, "ｺﾋﾟｰ(&C)", "", ""},
    {"EditPaste", 57637, "貼り付け(&P)", "", ""},
    {"NextPane", 57680, "次のﾍﾟｲﾝ", "", ""},
    {"PrevPane", 57681, "前のﾍﾟｲﾝ", "", ""},
    // View
    {"ZoomIn", 32774, "拡大", "", ""},
    {"ZoomOut", 32775, "縮小", "", ""},
    {"FitAll", 32776, "全体", "地形全体を表示", "全表示"},
    {"Redraw", 32777, "再表示", "", ""},
    {"BaseScreen", 32778, "基準画面", "", ""},
    {"RotateMode", 32779, "回転", "", ""},
    {"RestoreRotation", 32880, "画面回転復元", "計算領域設定前の回転角を復元", "画面回転復元"},
    {"MeasureMode", 32780, "計測", "", ""},
    {"ToggleGrid", 32786, "計算格子", "", ""},
    {"ToggleReflectivity", 32782, "反射率", "", ""},
    {"ToggleTransmissivity", 32783, "透過率", "", ""},
    {"ToggleLand", 32784, "陸域", "", ""},
    {"ViewToolBar", 59392, "ﾂｰﾙ ﾊﾞｰ(&T)", "", ""},
    {"ViewStatusBar", 59393, "ｽﾃｰﾀｽ ﾊﾞｰ(&S)", "", ""},
    // Settings
    {"CalcConditions", 32787, "計算条件", "", ""},
    {"CalcArea", 32881, "計算領域", "", ""},
    {"TimeConditions", 32882, "時間条件", "", ""},
    {"DrawConditions", 32788, "図面条件", "", ""},
    {"Reflectivity", 32789, "使用反射率", "", ""},
    {"ColorContourColors", 32879, "ｶﾗｰｺﾝﾀｰ使用色", "", ""},
    // Drawing frame
    {"FramePlaceMode", 32790, "配置", "", ""},
    // Element input
    {"AddPointMode", 32791, "点追加", "", ""},
    {"AddLineMode", 32792, "線追加", "", ""},
    {"ReadDxf", 32793, "DXFファイル読込み", "DXFファイルから要素入力", "DXF読み込み"},
    {"ReadCsv", 32794, "CSVファイル読込み", "CSVファイルから要素入力", "CSV読み込み"},
    {"ReadHqw", 32795, "HQWファイル読込み", "波高ファイルから要素入力", "波高読み込み"},
    {"ReadEqj", 32796, "EQJファイル読込み", "EQJファイルから要素入力", "EQJ読み込み"},
    {"ReadDrawingSetup", 32797, "読取図面設定", "読取図面のスケール、原点位置を設定", "読取図面設定"},
    {"DigitizerPointRead", 32798, "点読取", "デジタイザにて測点の読取", "点読取"},
    {"DigitizerLineRead", 32799, "線読取", "デジタイザにて線分の読取", "線読取"},
    {"SerialPortSetup", 32800, "シリアルポート設定", "シリアルポートの設定", ""},
    {"PointCoordInput", 32801, "座標指定", "", ""},
    {"IntersectionMode", 32802, "交点", "", ""},
    {"StretchPointMode", 32803, "伸縮点", "", ""},
    {"PerpendicularMode", 32804, "垂直点", "", ""},
    {"AngleDistanceMode", 32805, "角度・距離指定", "", ""},
    {"OffsetLineMode", 32873, "単線", "", ""},
    {"OffsetRunMode", 32874, "連続線", "", ""},
    // Element editing
    {"ConnectMode", 32807, "結線", "", ""},
    {"SplitLineMode", 32808, "分割", "", ""},
    {"MergeLineMode", 32809, "合成", "", ""},
    {"EndPointChangeMode", 32810, "端点変更", "", ""},
    {"DeleteLinesMode", 32811, "削除", "", ""},
    {"DeleteLinesInAreaMode", 32812, "領域内削除", "", ""},
    {"MovePointByCoordsMode", 32813, "座標移動", "", ""},
    {"MovePointByMouseMode", 32816, "ﾏｳｽ移動", "", ""},
    {"StretchMoveMode", 32814, "伸縮移動", "", ""},
    {"DeletePointsMode", 32815, "削除", "", ""},
    {"DeletePointsInAreaMode", 32818, "領域内削除", "", ""},
    // Tools
    {"DepthLineSetMode", 32822, "設定", "", ""},
    {"DepthLineReleaseMode", 32823, "解除", "", ""},
    {"DepthLineAreaReleaseMode", 32824, "領域内解除", "", ""},
    {"TerrainLineSetMode", 32826, "単設定", "", ""},
    {"TerrainRunValidityMode", 32825, "連設定(有効/無効)", "", ""},
    {"TerrainRunHeightMode", 32827, "連設定(地盤高)", "", ""},
    {"TerrainLineReleaseMode", 32875, "単解除", "", ""},
    {"TerrainRunReleaseMode", 32876, "連解除", "", ""},
    {"TerrainAreaReleaseMode", 32829, "領域内解除", "", ""},
    {"AuxLineSetMode", 32830, "単設定", "", ""},
    {"AuxRunSetMode", 32831, "連設定", "", ""},
    {"AuxLineReleaseMode", 32877, "単解除", "", ""},
    {"AuxRunReleaseMode", 32878, "連解除", "", ""},
    {"AuxAreaReleaseMode", 32833, "領域内解除", "", ""},
    {"TerrainBlockSetMode", 32837, "設定", "", ""},
    {"TerrainBlockReleaseMode", 32838, "解除", "", ""},
    {"ReflectionSetMode", 32839, "単設定", "", ""},
    {"ReflectionRunMode", 32840, "連設定", "", ""},
    {"TransmissionSetMode", 32841, "単設定", "", ""},
    {"TransmissionRunMode", 32842, "連設定", "", ""},
    {"AverageAreaSetMode", 32843, "設定", "", ""},
    {"AverageAreaReleaseMode", 32844, "解除", "", ""},
    {"NorthArrowSetMode", 32845, "設定", "", ""},
    {"NorthArrowClear", 32846, "消去", "", ""},
    {"IncidentInfoSetMode", 32847, "設定", "", ""},
    {"IncidentInfoClear", 32848, "消去", "", ""},
    // Computation
    {"DepthComputation", 32849, "計算", "", ""},
    {"DepthContourMap", 32851, "水深ｺﾝﾀｰ図作成", "", ""},
    {"DepthDigitalMap", 32852, "水深ﾃﾞｼﾞﾀﾙﾏｯﾌﾟ図作成", "", ""},
    {"WaveComputation", 32853, "波浪計算", "", ""},
    {"WaveComputationTest", 32886, "波浪計算－ﾃｽﾄ", "", ""},
    {"MakeContinuousData", 32864, "連続計算用ﾃﾞｰﾀ作成", "", ""},
    // Contour editing
    {"ContourGenerate", 32854, "ｺﾝﾀｰ発生", "計算結果を基にｺﾝﾀｰ発生", "ｺﾝﾀｰ発生"},
    {"ContourInsertMode", 32855, "ﾏｳｽ指定", "ﾏｳｽで指定した位置へｺﾝﾀｰ挿入（0.01刻み）", "ﾏｳｽ指定"},
    {"ContourValueMode", 32856, "数値記入", "指定したｺﾝﾀｰ線の値を記入", "数値記入"},
    {"ContourRunDeleteMode", 32857, "連続線削除", "指定したｺﾝﾀｰ線の削除", "ｺﾝﾀｰ削除"},
    {"ContourAreaDeleteMode", 32858, "領域内削除", "指定領域内のｺﾝﾀｰ線削除", "ｺﾝﾀｰ領域削除"},
    {"HeightCheck", 32859, "高さ確認", "高さを指定してｺﾝﾀｰ線確認", "高さ確認"},
    // Digital-map editing
    {"DigitalMapFillByMouse", 32860, "ﾏｳｽ指定", "ﾃﾞｼﾞﾀﾙﾏｯﾌﾟの配置基準点をﾏｳｽ指定", "ﾏｳｽ指定"},
    {"DigitalMapFillByCoords", 32861, "座標入力", "ﾃﾞｼﾞﾀﾙﾏｯﾌﾟの配置基準点を座標指定", "座標入力"},
    {"DigitalMapToggleMode", 32862, "記入/消去", "各ﾒｯｼｭ位置の波高（比）を表示/非表示する", "記入/消去"},
    {"DigitalMapAreaDeleteMode", 32863, "領域内削除", "指定領域内の波高（比）削除", "数値領域削除"},
    // Result viewer
    {"ViewWaveHeight", 32819, "波高値", "波高値画面表示", "波高値表示"},
    {"ViewWaveRatio", 32820, "波高比", "波高比画面表示", "波高比表示"},
    {"ViewDepth", 32821, "水深", "水深画面表示", "水深表示"},
    // Window
    {"WindowNew", 57648, "新しいｳｨﾝﾄﾞｳを開く(&N)", "", ""},
    {"WindowCascade", 57650, "重ねて表示(&C)", "", ""},
    {"WindowTile", 57651, "並べて表示(&T)", "", ""},
    {"WindowArrange", 57649, "ｱｲｺﾝの整列(&A)", "", ""},
    // Help
    {"HelpManual", 57667, "操作説明(&H)", "", ""},
    {"HelpOverview", 32904, "商品概説(&G)", "", ""},
    {"AppAbout", 57664, "ﾊﾞｰｼﾞｮﾝ情報(&A)...", "", ""},
    // Placeholders
    {"Dummy", 32771, "Dummy", "", ""},
    {kHeightPopupCommand, 32771, "10.0m", "", ""},
};

// The helpers fill MenuNode in member order: kind, command, caption, items. Cmd sets only the
// command name, and Sep sets nothing but its kind.
MenuNode Cmd(const char* name) { return {MenuNode::Kind::Command, name, {}, {}}; }
MenuNode Sep() { return {MenuNode::Kind::Separator, {}, {}, {}}; }
// The recent-files item carries the placeholder text as its caption; the item and its caption are
// all this function supplies.
MenuNode Recent() { return {MenuNode::Kind::RecentFiles, {}, kRecentPlaceholder, {}}; }
// The open child windows, listed when the menu opens.
MenuNode WindowList() { return {MenuNode::Kind::WindowList, {}, {}, {}}; }
// The submenu takes its items by value and moves them into the node, so the nested initializer
// lists build each tree without a second copy.
MenuNode Popup(const char* caption, std::vector<MenuNode> items) {
  return {MenuNode::Kind::Popup, {}, caption, std::move(items)};
}

// Both menu bars end with this same help submenu, so the two cannot drift apart.
MenuNode HelpPopup() {
  return Popup("ﾍﾙﾌﾟ(&H)", {Cmd("HelpManual"), Cmd("HelpOverview"), Sep(), Cmd("AppAbout")});
}

}  // namespace

const std::vector<CommandInfo>& Commands() { return kCommands; }

// Compares the string_view's characters with each entry's C string and returns a pointer into the
// static table. The pointer stays valid for the program's life; it is null when no entry has the
// name.
const CommandInfo* FindCommand(std::string_view name) {
  auto found = std::find_if(kCommands.begin(), kCommands.end(), [&](const CommandInfo& c) { return name == c.name; });
  return found == kCommands.end() ? nullptr : &*found;
}

// The tool tip text falls back to a cleaned caption.
std::string CommandTip(const CommandInfo& command) {
  // A tool tip whose first character is nonzero wins outright; only an empty tip falls through to
  // the caption.
  if (*command.tip) return command.tip;
  std::string caption = command.caption;
  // Everything from the first "(&" on is cut, so "開く(&O)..." becomes "開く" and its trailing dots go
  // with the mnemonic.
  if (auto open = caption.find("(&"); open != std::string::npos) caption.erase(open);
  std::erase(caption, '&');
  // Any '&' left has already been dropped, so a caption such as "Setup..." with no mnemonic group
  // still loses its trailing dots here and becomes "Setup".
  if (caption.size() >= 3 && caption.ends_with("...")) caption.resize(caption.size() - 3);
  return caption;
}

// Only this node's children are examined, never the node itself, so calling it on a Command node
// leaves that node in place.
bool MenuNode::RemoveCommand(std::string_view name) {
  const auto before = items.size();
  std::erase_if(items, [&](const MenuNode& n) { return n.kind == Kind::Command && n.command == name; });
  bool found = items.size() != before;
  // The recursive call is written first so that every remaining child is searched even after a
  // match. With found on the left, the || would short-circuit and skip deeper copies of the
  // command.
  for (MenuNode& item : items) found = item.RemoveCommand(name) || found;
  return found;
}

// Pre-order: a node's own name is added before the names of its children.
void MenuNode::CollectCommands(std::vector<std::string>& out) const {
  if (kind == Kind::Command) out.push_back(command);
  for (const MenuNode& item : items) item.CollectCommands(out);
}

// The bar shown while no project is open: file, view and help only, so every project command is
// out of reach from it.
MenuBar NoDocumentMenu() {
  return {
      Popup("ﾌｧｲﾙ(&F)", {Cmd("FileNew"), Cmd("FileOpen"), Sep(), Cmd("FilePrintSetup"), Sep(), Recent(), Sep(),
                         Cmd("AppExit")}),
      Popup("表示(&V)", {Cmd("ViewToolBar"), Cmd("ViewStatusBar")}),
      HelpPopup(),
  };
}

// The project bar. Its order of top-level menus, and the order of the items inside the tools menu,
// are what TrimDocumentMenu's fixed indices rely on. The trailing top-level Dummy command is
// always removed by that trim.
MenuBar DocumentMenu() {
  return {
      Popup("ﾌｧｲﾙ(&F)", {Cmd("FileNew"), Cmd("FileOpen"), Cmd("FileClose"), Cmd("FileSave"), Cmd("FileSaveAs"), Sep(),
                         Cmd("FilePrint"), Cmd("FilePrintPreview"), Cmd("FilePrintSetup"), Sep(),
                         Popup("作図ﾃﾞｰﾀﾌｧｲﾙ出力", {Cmd("DxfOutput"), Cmd("QrdOutput")}), Sep(), Recent(), Sep(),
                         Cmd("AppExit")}),
      Popup("編集(&E)", {Cmd("EditUndo"), Cmd("EditRedo"), Sep(), Cmd("EditCut"), Cmd("EditCopy"), Cmd("EditPaste")}),
      Popup("表示(&V)",
            {Cmd("ZoomIn"), Cmd("ZoomOut"), Cmd("FitAll"), Cmd("Redraw"), Cmd("BaseScreen"), Sep(), Cmd("RotateMode"),
             Cmd("RestoreRotation"), Sep(), Cmd("MeasureMode"), Sep(),
             Popup("設定情報", {Cmd("ToggleGrid"), Cmd("ToggleReflectivity"), Cmd("ToggleTransmissivity"),
                                Cmd("ToggleLand")}),
             Sep(), Cmd("ViewToolBar"), Cmd("ViewStatusBar")}),
      Popup("設定(&S)", {Cmd("CalcConditions"), Cmd("CalcArea"), Cmd("TimeConditions"), Sep(), Cmd("DrawConditions"),
                         Cmd("Reflectivity"), Cmd("ColorContourColors")}),
      Popup("図面枠(&Z)", {Cmd("FramePlaceMode")}),
      Popup("要素入力(&I)",
            {Popup("マウス", {Cmd("AddPointMode"), Cmd("AddLineMode")}),
             Popup("ファイル", {Cmd("ReadDxf"), Cmd("ReadCsv"), Cmd("ReadHqw"), Cmd("ReadEqj")}),
             Popup("デジタイザ", {Cmd("ReadDrawingSetup"), Cmd("DigitizerPointRead"), Cmd("DigitizerLineRead"), Sep(),
                                  Cmd("SerialPortSetup")}),
             Sep(), Cmd("PointCoordInput"), Sep(), Cmd("IntersectionMode"), Cmd("StretchPointMode"),
             Cmd("PerpendicularMode"), Cmd("AngleDistanceMode"), Sep(),
             Popup("オフセット", {Cmd("OffsetLineMode"), Cmd("OffsetRunMode")})}),
      Popup("要素編集(&Y)",
            {Popup("線分編集", {Cmd("ConnectMode"), Cmd("SplitLineMode"), Cmd("MergeLineMode"),
                                Cmd("EndPointChangeMode"), Cmd("DeleteLinesMode"), Cmd("DeleteLinesInAreaMode")}),
             Popup("点編集", {Cmd("MovePointByCoordsMode"), Cmd("MovePointByMouseMode"), Cmd("StretchMoveMode"),
                              Cmd("DeletePointsMode"), Cmd("DeletePointsInAreaMode")})}),
      Popup("ﾂｰﾙ(&T)",
            {Popup("水深線", {Cmd("DepthLineSetMode"), Cmd("DepthLineReleaseMode"), Cmd("DepthLineAreaReleaseMode")}),
             Popup("地形線", {Cmd("TerrainLineSetMode"), Cmd("TerrainRunValidityMode"), Cmd("TerrainRunHeightMode"),
                              Cmd("TerrainLineReleaseMode"), Cmd("TerrainRunReleaseMode"),
                              Cmd("TerrainAreaReleaseMode")}),
             Popup("補助線", {Cmd("AuxLineSetMode"), Cmd("AuxRunSetMode"), Cmd("AuxLineReleaseMode"),
                              Cmd("AuxRunReleaseMode"), Cmd("AuxAreaReleaseMode")}),
             Sep(), Popup("地形ﾌﾞﾛｯｸ認識", {Cmd("TerrainBlockSetMode"), Cmd("TerrainBlockReleaseMode")}), Sep(),
             Popup("反射率", {Cmd("ReflectionSetMode"), Cmd("ReflectionRunMode")}),
             Popup("透過率", {Cmd("TransmissionSetMode"), Cmd("TransmissionRunMode")}),
             Popup("平均領域", {Cmd("AverageAreaSetMode"), Cmd("AverageAreaReleaseMode")}),
             Popup("磁北", {Cmd("NorthArrowSetMode"), Cmd("NorthArrowClear")}),
             Popup("入射方向", {Cmd("IncidentInfoSetMode"), Cmd("IncidentInfoClear")})}),
      Popup("計算(&C)",
            {Popup("水深計算", {Cmd("DepthComputation"), Cmd("DepthContourMap"), Cmd("DepthDigitalMap")}), Sep(),
             Cmd("WaveComputation"), Cmd("WaveComputationTest"), Sep(), Cmd("MakeContinuousData")}),
      Popup("ｺﾝﾀｰ編集(&K)", {Cmd("ContourGenerate"), Sep(), Cmd("ContourInsertMode"), Cmd("ContourValueMode"),
                             Cmd("ContourRunDeleteMode"), Cmd("ContourAreaDeleteMode"), Sep(), Cmd("HeightCheck")}),
      Popup("ﾃﾞｼﾞﾀﾙﾏｯﾌﾟ編集(&D)", {Popup("全記入", {Cmd("DigitalMapFillByMouse"), Cmd("DigitalMapFillByCoords")}),
                                   Cmd("DigitalMapToggleMode"), Cmd("DigitalMapAreaDeleteMode")}),
      Popup("Pictor(&P)", {Cmd("ViewWaveHeight"), Cmd("ViewWaveRatio"), Cmd("ViewDepth")}),
      Popup("ｳｨﾝﾄﾞｳ(&W)", {Cmd("WindowNew"), Cmd("WindowCascade"), Cmd("WindowTile"), Cmd("WindowArrange"),
                            WindowList()}),
      HelpPopup(),
      Cmd("Dummy"),
  };
}

// A single-item popup with an empty caption, built around the height command, whose table caption
// gives the item its initial text.
MenuNode HeightPopupMenu() { return Popup("", {Cmd(kHeightPopupCommand)}); }

void TrimDocumentMenu(MenuBar& bar) {
  // Index 7 of DocumentMenu's bar is the tools popup (after file, edit, view, settings, drawing
  // frame, element input and element editing). Inside it, index 7 is the transmission popup: three
  // popups, a separator, the terrain-block popup, a separator and the reflection popup come before
  // it. The size checks skip a step on a shorter bar rather than index past its end.
  constexpr std::size_t kToolsMenu = 7, kTransmissivitySubmenu = 7, kEditMenu = 1;
  if (bar.size() > kToolsMenu && bar[kToolsMenu].items.size() > kTransmissivitySubmenu)
    bar[kToolsMenu].items.erase(bar[kToolsMenu].items.begin() + kTransmissivitySubmenu);
  // Dummy is the last top-level node, so removing it shifts none of the positions used in this
  // function.
  std::erase_if(bar, [](const MenuNode& n) { return n.kind == MenuNode::Kind::Command && n.command == "Dummy"; });
  // The edit menu goes only after the tools step. Removing it first would move the tools popup to
  // index 6, and the step above would then cut a submenu from the wrong menu.
  if (bar.size() > kEditMenu) bar.erase(bar.begin() + kEditMenu);
  // The two commands sit in nested popups (the view menu's display toggles and the element-input
  // file popup), which RemoveCommand reaches at any depth from each top-level menu.
  for (MenuNode& menu : bar) {
    menu.RemoveCommand("ToggleTransmissivity");
    menu.RemoveCommand("ReadEqj");
  }
}

// Entries are command names as used in kCommands, so a button can take its caption, tip and number
// from FindCommand.
const std::vector<const char*>& ToolBarLayout() {
  static const std::vector<const char*> layout = {
      "FileNew", "FileOpen", "FileSave", "",
      "FilePrint", "",
      "ZoomIn", "ZoomOut", "FitAll", "Redraw", "BaseScreen", "RestoreRotation", "MeasureMode",
      "ToggleGrid", "ToggleReflectivity", "ToggleLand", "",
      "CalcConditions", "CalcArea", "TimeConditions", "DrawConditions", "Reflectivity", "ColorContourColors", "",
      "DepthComputation", "WaveComputation", "WaveComputationTest", "MakeContinuousData", "",
      "AppAbout",
  };
  return layout;
}

// Several key sequences may lead to one command; undo, cut, copy and paste each have two.
const std::vector<Accelerator>& Accelerators() {
  static const std::vector<Accelerator> table = {
      {"Ctrl+N", "FileNew"},         {"Ctrl+O", "FileOpen"},        {"Ctrl+S", "FileSave"},
      {"Ctrl+P", "FilePrint"},       {"Ctrl+Z", "EditUndo"},        {"Alt+Backspace", "EditUndo"},
      {"Ctrl+X", "EditCut"},         {"Shift+Del", "EditCut"},
      {"Ctrl+C", "EditCopy"},        {"Ctrl+Ins", "EditCopy"},      {"Ctrl+V", "EditPaste"},
      {"Shift+Ins", "EditPaste"},    {"F6", "NextPane"},            {"Shift+F6", "PrevPane"},
  };
  return table;
}

// The coordinates pane is sized by a sample of the widest expected coordinate text. The four lock
// panes each point at the LockKeys member they show.
const std::vector<StatusPane>& StatusPanes() {
  static const std::vector<StatusPane> panes = {
      {"Prompt", ""},  // takes the remaining width
      {"Coords", "99999999.999/99999999.999/-99.9"},
      {"Kana", "ｶﾅ", &brel::LockKeys::kana},
      {"Caps", "CAP", &brel::LockKeys::caps},
      {"Num", "NUM", &brel::LockKeys::num},
      {"Scroll", "SCRL", &brel::LockKeys::scroll},
  };
  return panes;
}

// A pane with no lock member, or keys whose state is not known, shows nothing. Otherwise the
// member pointer selects the flag: with caps set, the Caps pane shows "CAP", and with caps clear
// it shows "".
const char* LockPaneText(const StatusPane& pane, const brel::LockKeys& keys) {
  return pane.lock && keys.known && keys.*pane.lock ? pane.sizingText : "";
}
