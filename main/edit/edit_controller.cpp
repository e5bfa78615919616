#include "main/edit/edit_controller.h"

#include <algorithm>
#include <cmath>

#include "main/edit/area_steps.h"
#include "main/edit/line_edit_steps.h"
#include "main/edit/point_steps.h"
#include "main/model/geometry.h"
#include "platform/numbers.h"

namespace {

ViewRect Normalized(const ViewRect& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

bool Small(const ViewRect& r) { return r.right - r.left < 10 || r.bottom - r.top < 10; }

bool IsOneOf(int mode, std::initializer_list<int> modes) {
  return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

// Shortest mesh side on the screen that a drag snaps to; below it the
// rectangle is left as dragged.
constexpr double kMinMeshStep = 1e-9;

// Snaps one side of the drag to whole meshes of `step` logical units from `from`,
// in whichever direction it was dragged: the length is snapped, then the sign
// put back, so a drag up or left spans as many meshes as one down or right.
int SnapToMeshes(int from, int to, double step) {
  int n = brel::TruncateToInt(std::abs(to - from) / step);
  int length = brel::TruncateToInt(n * step + 0.5);
  return to < from ? from - length : from + length;
}

}  // namespace

const std::vector<EditCommand>& EditModeCommands() {
  static const std::vector<EditCommand> commands = {
      {32780, 32, 0, -1},
      {32790, 100, 0, -1},
      {32791, 1, 0, -1},
      {32792, 200, kCmdClearPointPicks, -1},
      {32801, 0, 0, -1},
      {32802, 315, kCmdClearPointPicks | kCmdLineFlags, -1},
      {32803, 380, kCmdClearPointPicks, -1},
      {32804, 381, 0, -1},
      {32805, 383, kCmdClearPointPicks, -1},
      {32873, 384, kCmdClearPointPicks, -1},
      {32874, 385, kCmdClearPointPicks | kCmdLineFlags, -1},
      {32807, 2, 0, -1},
      {32808, 300, kCmdClearPointPicks, 0},
      {32809, 310, kCmdClearPointPicks, -1},
      {32810, 320, 0, 0},
      {32811, 44, kCmdLineFlags, -1},
      {32812, 48, kCmdDropArea | kCmdLineFlags, -1},
      {32813, 101, 0, -1},
      {32816, 102, 0, -1},
      {32814, 350, kCmdClearPointPicks | kCmdPointFlags, -1},
      {32815, 5, kCmdPointFlags, 0},
      {32818, 49, kCmdDropArea | kCmdPointFlags, 0},
      {32822, 40, kCmdLineFlags, 0},
      {32823, 41, 0, 0},
      {32824, 42, kCmdDropArea | kCmdLineFlags, -1},
      {32826, 50, kCmdClearPointPicks, 0},
      {32825, 53, kCmdClearPointPicks | kCmdLineFlags, 2},
      {32827, 54, kCmdClearPointPicks | kCmdLineFlags, 0},
      {32875, 51, 0, -1},
      {32876, 56, kCmdClearPointPicks | kCmdLineFlags, 1},
      {32829, 52, kCmdDropArea | kCmdLineFlags, -1},
      {32830, 133, kCmdClearPointPicks, 0},
      {32831, 129, kCmdClearPointPicks | kCmdLineFlags, 0},
      {32877, 131, 0, -1},
      {32878, 134, kCmdClearPointPicks | kCmdLineFlags, 3},
      {32833, 132, kCmdDropArea | kCmdLineFlags, -1},
      {32837, 60, 0, -1},
      {32838, 90, 0, -1},
      {32839, 205, 0, -1},
      {32840, 330, kCmdClearPointPicks | kCmdLineFlags, 1},
      {32841, 230, 0, -1},
      {32842, 340, kCmdClearPointPicks | kCmdLineFlags, 1},
      {32843, 121, 0, -1},
      {32844, 122, 0, -1},
      {32845, 109, 0, -1},
      {32846, -1, 0, -1},
      {32847, 110, 0, -1},
      {32848, -1, 0, -1},
  };
  return commands;
}

std::string HeightPopupText(const CBrel_WinDoc& doc, int index) {
  CLineZokusei line = doc.m_Line.GetAt(index);
  switch (line.GetLineClass()) {
    case kPlainLine:
      return "未定義";
    case kTerrainLine:
    case kAuxiliaryLine: {
      if (line.GetBoundaryMode() == kBoundaryValid) return "境界有効";
      if (line.GetBoundaryMode() == kBoundaryInvalid) return "境界無効";
      double h1 = doc.m_Sokuten.GetAt(line.GetStartIndex()).GetHeight();
      double h2 = doc.m_Sokuten.GetAt(line.GetEndIndex()).GetHeight();
      if (std::fabs(h1 - h2) < 0.01) return brel::Format("%.1fm", h1);
      return brel::Format("%.1fm～%.1fm", std::min(h1, h2), std::max(h1, h2));
    }
    default:
      return brel::Format("%.1fm", line.GetLineHeight());
  }
}

EditController::EditController(CBrel_WinDoc& doc, ViewState& view, EditPort& port, EditDialogs dialogs)
    : doc_(doc), view_(view), port_(port), dialogs_(std::move(dialogs)), context_{doc, view, port, dialogs_} {}

void EditController::StoreMouse(int x, int y) {
  view_.m_dMouseX = static_cast<double>(x) + view_.scrollX;
  view_.m_dMouseY = static_cast<double>(y) + view_.scrollY;
}

void EditController::Refresh() {
  port_.SetPrompt(StatusPrompt());
  port_.SetCursor(Cursor());
}

void EditController::OnLButtonDown(unsigned keys, int x, int y) {
  StoreMouse(x, y);
  EditClick click;
  click.lx = view_.m_dMouseX;
  click.ly = view_.m_dMouseY;
  click.cx = x;
  click.cy = y;
  view_.frame.PointToWorld(x + view_.scrollX, y + view_.scrollY, click.wx, click.wy);
  if (keys == (kKeyLButton | kKeyControl)) {
    int line = doc_.m_Line.FindNearLine(click.wx, click.wy);
    if (line >= 0) port_.ShowHeightPopup(HeightPopupText(doc_, line), x, y);
    return;
  }
  if (view_.m_nEditMode == 0) return;
  const EditModeRow* row = modes_.Find(view_.m_nEditMode);
  if (row && row->click) row->click(context_, click);
  Refresh();
}

void EditController::OnMouseMove(unsigned, int x, int y) {
  StoreMouse(x, y);
  int mode = view_.m_nEditMode;
  static constexpr int kPressed[][2] = {{11, 12}, {21, 22}, {81, 82}, {45, 46}, {6, 7}};
  for (const auto& [pressed, dragging] : kPressed)
    if (mode == pressed) view_.m_nEditMode = mode = dragging;
  if (DragRectShown()) {
    ViewRect& r = view_.m_rcDrag;
    r.right = x;
    r.bottom = y;
    if (mode == 82) {
      double step = doc_.m_CalArea.GetPitch() * view_.frame.GetScale();
      if (step >= kMinMeshStep) {
        r.bottom = SnapToMeshes(r.top, r.bottom, step);
        r.right = SnapToMeshes(r.left, r.right, step);
      }
    }
    view_.m_rcDragLast = Normalized(r);
    port_.RefreshOverlay();
    Refresh();
    return;
  }
  CPointD logical(view_.m_dMouseX, view_.m_dMouseY);
  if (IsOneOf(mode, {3, 201, 31}) && view_.m_nFirstPoint >= 0) {
    view_.m_ptRubberEnd = logical;
    port_.RefreshOverlay();
  } else if (mode == 33) {
    view_.m_ptRubberEnd = logical;
    port_.RefreshOverlay();
  } else if (mode == 121 && view_.m_pAveragePolygon && view_.m_pAveragePolygon->GetCount() > 0) {
    view_.frame.PointToWorld(x + view_.scrollX, y + view_.scrollY, view_.m_ptAverageCursor.x,
                             view_.m_ptAverageCursor.y);
    port_.RefreshOverlay();
  } else if (std::ranges::count(kAreaPolygonModes, mode) > 0 && view_.m_pAreaPolygon &&
             view_.m_pAreaPolygon->GetCount() > 0) {
    view_.frame.PointToWorld(x + view_.scrollX, y + view_.scrollY, view_.m_ptAreaCursor.x, view_.m_ptAreaCursor.y);
    port_.RefreshOverlay();
  }
  // Commands of the view (zoom, rotate) change the mode too; the next move shows it.
  Refresh();
}

void EditController::OnLButtonUp(unsigned, int x, int y) {
  StoreMouse(x, y);
  view_.m_rcDrag = Normalized(view_.m_rcDrag);
  const ViewRect r = view_.m_rcDrag;
  bool small = Small(r);
  int mode = view_.m_nEditMode;
  if (mode == 11 || mode == 21 || ((mode == 12 || mode == 22) && small)) {
    ZoomAtPoint();
  } else if (mode == 12) {
    ZoomIntoRect(r);
  } else if (mode == 22) {
    ZoomOutOfRect(r);
  } else if (mode == 81 || (mode == 82 && small)) {
    view_.m_nEditMode = 80;
    port_.Redraw();
  } else if (mode == 82) {
    SetCalcArea(r);
  } else if (mode == 45 || (mode == 46 && small)) {
    if (!view_.m_pLineSel.empty()) OnClickUpSelectLines(context_, view_.m_dMouseX, view_.m_dMouseY);
    view_.m_nEditMode = 44;
  } else if (mode == 46) {
    SelectLinesInRect(r);
    view_.m_nEditMode = 44;
  } else if (mode == 6 || (mode == 7 && small)) {
    OnClickUpSelectPoints(context_, view_.m_dMouseX, view_.m_dMouseY);
    view_.m_nEditMode = 5;
  } else if (mode == 7) {
    SelectPointsInRect(r);
    view_.m_nEditMode = 5;
  } else {
    return;
  }
  EndDrag();
  Refresh();
}

void EditController::EndDrag() {
  view_.m_rcDragLast = ViewRect{};
  port_.RefreshOverlay();
}

void EditController::ScrollToCentre() {
  view_.scrollX = 15000 - view_.clientWidth / 2;
  view_.scrollY = 15000 - view_.clientHeight / 2;
  port_.ScrollChanged();
}

void EditController::ZoomAtPoint() {
  double wx = view_.m_dMouseX, wy = view_.m_dMouseY;
  view_.frame.LogicalToWorld(wx, wy);
  view_.frame.SetOrigin(wx, wy);
  view_.frame.SetCenter(15000, 15000);
  view_.scrollX = 15000 - brel::TruncateToInt(view_.clientWidth * 0.5);
  view_.scrollY = 15000 - brel::TruncateToInt(view_.clientHeight * 0.5);
  port_.ScrollChanged();
  int mode = view_.m_nEditMode;
  view_.frame.SetScale(view_.frame.GetScale() * (mode >= 10 && mode <= 12 ? 1.2 : 0.8));
  view_.m_nEditMode = mode >= 20 ? 20 : 10;
  port_.Redraw();
}

void EditController::ZoomIntoRect(const ViewRect& r) {
  double scale = view_.frame.GetScale();
  double cx = (r.left + r.right) / 2.0 + view_.scrollX, cy = (r.top + r.bottom) / 2.0 + view_.scrollY;
  view_.frame.LogicalToWorld(cx, cy);
  CPointD extent((r.right - r.left) / scale, (r.bottom - r.top) / scale);
  view_.frame.FitScale(CPointD(0.0, 0.0), extent, CPointD(0.0, 0.0),
                       CPointD(view_.clientWidth, view_.clientHeight), 0);
  view_.frame.SetOrigin(cx, cy);
  view_.m_nEditMode = 10;
  ScrollToCentre();
  port_.Redraw();
}

void EditController::ZoomOutOfRect(const ViewRect& r) {
  double scale = view_.frame.GetScale();
  double cx = view_.scrollX + view_.clientWidth / 2.0, cy = view_.scrollY + view_.clientHeight / 2.0;
  view_.frame.LogicalToWorld(cx, cy);
  CPointD extent(view_.clientWidth / scale, view_.clientHeight / scale);
  view_.frame.FitScale(CPointD(0.0, 0.0), extent, CPointD(0.0, 0.0),
                       CPointD(r.right - r.left, r.bottom - r.top), 1);
  double rx = (r.left + r.right) / 2.0 + view_.scrollX, ry = (r.top + r.bottom) / 2.0 + view_.scrollY;
  view_.frame.LogicalToWorld(rx, ry);
  view_.frame.SetOrigin(2.0 * cx - rx, 2.0 * cy - ry);
  view_.m_nEditMode = 20;
  ScrollToCentre();
  port_.Redraw();
}

void EditController::MeshCounts(const ViewRect& r, int& nx, int& ny) const {
  double pitch = doc_.m_CalArea.GetPitch();
  if (pitch < 0.0001) {
    nx = ny = 0;
    return;
  }
  double step = pitch * view_.frame.GetScale();
  nx = brel::TruncateToInt((r.right - r.left) / step + 0.5) + 1;
  ny = brel::TruncateToInt((r.bottom - r.top) / step + 0.5) + 1;
}

void EditController::SetCalcArea(const ViewRect& r) {
  double x = static_cast<double>(r.left) + view_.scrollX, y = static_cast<double>(r.bottom) + view_.scrollY;
  view_.frame.LogicalToWorld(x, y);
  doc_.m_CalArea.SetOrigin(RoundToDecimals(x, 3), RoundToDecimals(y, 3));
  int nx = 0, ny = 0;
  MeshCounts(r, nx, ny);
  doc_.m_CalArea.SetCountX(nx);
  doc_.m_CalArea.SetCountY(ny);
  doc_.SetModifiedFlag();
  doc_.InvalidateResults();
  doc_.ClearWaveResults();
  view_.m_nEditMode = 80;
  port_.Redraw();
}

void EditController::SelectLinesInRect(const ViewRect& r) {
  if (view_.m_pLineSel.empty()) return;
  const CDrawCoord& f = view_.frame;
  double ox = 0.0, oy = 0.0, angle = 0.0;
  int cx = 0, cy = 0;
  f.GetOrigin(ox, oy);
  f.GetCenter(cx, cy);
  f.GetAngle(angle);
  double t = angle * 3.141592653589793 / 180.0, c = std::cos(t), s = std::sin(t), scale = f.GetScale();
  CPointD lower(static_cast<double>(r.left) + view_.scrollX, static_cast<double>(r.top) + view_.scrollY);
  CPointD upper(static_cast<double>(r.right) + view_.scrollX, static_cast<double>(r.bottom) + view_.scrollY);
  std::vector<int> inside;
  doc_.m_Line.ForEachInUse([&](int i, const CLineZokusei& line) {
    CPointD a = line.GetStartPoint(), b = line.GetEndPoint();
    CDrawCoord::WorldToLogicalEx(ox, oy, cx, cy, c, s, scale, a.x, a.y);
    CDrawCoord::WorldToLogicalEx(ox, oy, cx, cy, c, s, scale, b.x, b.y);
    if (ClipSegmentToRect(a.x, a.y, b.x, b.y, lower, upper) == 0) inside.push_back(i);
  });
  for (int i : inside) LineFlag(context_, i) = 1;
}

void EditController::SelectPointsInRect(const ViewRect& r) {
  if (view_.m_pPointSel.empty()) return;
  double left = static_cast<double>(r.left) + view_.scrollX, right = static_cast<double>(r.right) + view_.scrollX;
  double top = static_cast<double>(r.top) + view_.scrollY, bottom = static_cast<double>(r.bottom) + view_.scrollY;
  std::vector<int> inside;
  doc_.m_Sokuten.ForEachInUse([&](int i, const CSokutenZokusei& p) {
    if (p.GetLinkCount() != 0) return;
    double x = p.GetPoint().x, y = p.GetPoint().y;
    view_.frame.WorldToLogical(x, y);
    if (x >= left && x <= right && y >= top && y <= bottom) inside.push_back(i);
  });
  for (int i : inside) PointFlag(context_, i) = 1;
}

void EditController::OnRButtonDown(unsigned, int x, int y) {
  StoreMouse(x, y);
  const EditModeRow* row = modes_.Find(view_.m_nEditMode);
  RightClick rule = row ? row->right : RightClick::kReset;
  switch (rule) {
    case RightClick::kZoomBack:
      view_.m_nEditMode = view_.m_nPrevEditMode;
      view_.m_nPrevEditMode = 0;
      port_.Redraw();
      break;
    case RightClick::kBack:
      if (row->clears & kClearFirst) view_.m_nFirstPoint = -1;
      if (row->clears & kClearSecond) view_.m_nSecondPoint = -1;
      if (row->clears & kClearPickPoint) view_.m_nPickPoint = -1;
      if (row->clears & kClearPickLine) view_.m_nPickLine = -1;
      view_.m_nEditMode = row->backMode;
      port_.Redraw();
      break;
    case RightClick::kConfirm:
      if (!row->confirm || row->confirm(context_) != 0) Reset();
      break;
    case RightClick::kFillReset:
      view_.m_nFillBaseNode = -1;
      Reset();
      break;
    case RightClick::kStepOnly:
      if (row->confirm) row->confirm(context_);
      break;
    case RightClick::kReset:
      Reset();
      break;
  }
  Refresh();
}

void EditController::Reset(ResetScope scope) {
  view_.m_nEditMode = view_.m_nPrevEditMode = 0;
  context_.ClearPicks();
  view_.m_nDigitizerPrevPoint = -1;
  if (scope == ResetScope::kTablesReplaced) {
    view_.m_nFillBaseNode = -1;
    view_.m_pLineSel.clear();
    view_.m_pPointSel.clear();
    view_.m_pAreaPolygon.reset();
    view_.m_pAveragePolygon.reset();
  }
  ClearSelectionFlags(context_);
  port_.Redraw();
}

bool EditController::OnCommand(int id) {
  const auto& commands = EditModeCommands();
  auto it = std::find_if(commands.begin(), commands.end(), [id](const EditCommand& c) { return c.id == id; });
  if (it == commands.end()) return false;
  if (it->effects & kCmdClearPointPicks) view_.m_nFirstPoint = view_.m_nSecondPoint = -1;
  if (it->effects & kCmdDropArea) view_.m_pAreaPolygon.reset();
  if (it->effects & kCmdLineFlags) PrepareLineFlags(context_);
  if (it->effects & kCmdPointFlags) PreparePointFlags(context_);
  if (it->links >= 0) doc_.RebuildPointLinks(it->links);
  if (it->mode >= 0) view_.m_nEditMode = it->mode;
  switch (id) {
    case 32801:  // points by typed coordinates
      if (dialogs_.pointAdd) dialogs_.pointAdd();
      port_.Redraw();
      break;
    case 32843:  // averaging areas: a polygon being entered is given up
      view_.m_pAveragePolygon.reset();
      [[fallthrough]];
    case 32844:
      if (doc_.m_Inf.m_nAverageMethod == 0) {
        doc_.m_Inf.m_nAverageMethod = 1;
        port_.Redraw();
      }
      break;
    case 32846:
      doc_.m_Inf.m_ptNorthArrow = CPointD(kUnsetCoordD, kUnsetCoordD);
      port_.RefreshFeedback();
      break;
    case 32848:
      doc_.m_Inf.m_ptIncidentInfo = CPointD(kUnsetCoordD, kUnsetCoordD);
      port_.RefreshFeedback();
      break;
    case 32790:
    case 32845:
    case 32847:  // the placed mark takes its placement look
      port_.RefreshFeedback();
      break;
    default:
      break;
  }
  Refresh();
  return true;
}

std::string EditController::StatusPrompt() const {
  if (view_.m_nEditMode == 82) {
    int nx = 0, ny = 0;
    MeshCounts(Normalized(view_.m_rcDrag), nx, ny);
    return brel::Format("メッシュ数：%ld", static_cast<long>(nx) * ny);
  }
  return modes_.Prompt(view_.m_nEditMode);
}

bool EditController::DragRectShown() const { return IsOneOf(view_.m_nEditMode, {12, 22, 82, 46, 7}); }
