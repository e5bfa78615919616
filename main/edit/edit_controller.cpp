/*
 * Turns the view's mouse events and mode commands into changes to the document and the shared
 * ViewState, with the mode table as the guide. A left press does one of three things. Ctrl+click
 * shows a line's height pop-up. A mode with a press mode starts a drag. Otherwise the mode's click
 * step runs. Mouse moves switch a pressed mode to its drag mode and update that mode's feedback,
 * and the release applies the mode's release rule: zoom, computation area or selection. A right
 * click leaves the mode by its rule. The controller subscribes to document changes to drop stale
 * selection flags, and it registers a mode-change callback that the destructor removes again.
 */
#include "main/edit/edit_controller.h"

#include <algorithm>
#include <cmath>

#include "main/edit/area_steps.h"
#include "main/edit/line_edit_steps.h"
#include "main/edit/point_steps.h"
#include "main/model/geometry.h"
#include "platform/numbers.h"
#include "platform/ui.h"

namespace {

using enum EditMode;

// Puts the corners in order whatever way the drag went, so {50,80,20,10} becomes {20,10,50,80};
// the zoom, selection and mesh code all assume left <= right and top <= bottom.
ViewRect Normalized(const ViewRect& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

// A rectangle under 10 on either side counts as a click, not a drag; OnLButtonUp passes that to
// Release as dragged = false.
bool Small(const ViewRect& r) { return r.right - r.left < 10 || r.bottom - r.top < 10; }

// Shortest mesh side on the screen that a drag snaps to; below it the
// rectangle is left as dragged.
constexpr double kMinMeshStep = 1e-9;

// Snaps one side of the drag to whole meshes of `step` logical units from `from`,
// in whichever direction it was dragged: the length is snapped, then the sign
// put back, so a drag up or left spans as many meshes as one down or right.
int SnapToMeshes(int from, int to, double step) {
  // Counts whole meshes in the dragged length: from 100 to 40 with step 25 gives |-60|/25 = 2.4,
  // so n = 2.
  int n = brel::TruncateToInt(std::abs(to - from) / step);
  // The +0.5 rounds rather than truncates the pixel length, so with step 12.6 and n = 3, 37.8
  // becomes 38, not 37; with the earlier example, length 50 is taken back from 100, which gives
  // 50.
  int length = brel::TruncateToInt(n * step + 0.5);
  return to < from ? from - length : from + length;
}

}  // namespace

// Plain lines get a fixed text. Terrain and auxiliary lines show their boundary state if one is
// set, otherwise their end point heights. Every other class shows the line's own height.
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
      // Ends within 0.01 of each other show one height; otherwise the lower value comes first, so
      // heights 3.0 and 1.24 give "1.2m～3.0m".
      if (std::fabs(h1 - h2) < 0.01) return brel::Format("%.1fm", h1);
      return brel::Format("%.1fm～%.1fm", std::min(h1, h2), std::max(h1, h2));
    }
    default:
      return brel::Format("%.1fm", line.GetLineHeight());
  }
}

// context_ is built from the member dialogs_, not from the moved-from parameter; this works only
// because dialogs_ is declared before context_ in the class.
EditController::EditController(CBrel_WinDoc& doc, ViewState& view, EditPort& port, EditDialogs dialogs)
    : doc_(doc), view_(view), port_(port), dialogs_(std::move(dialogs)), context_{doc, view, port, dialogs_} {
  // Each mode change, from any caller of SetEditMode, sends the prompt and cursor and repaints the
  // feedback; the lambda captures this, which is why the destructor clears it.
  view_.editModeChanged = [this] {
    Refresh();
    port_.RefreshFeedback();
  };
  // The subscription lives as long as changes_; only changes that name an element touch the
  // selection flags.
  changes_ = doc_.Changes().Listen([this](const DocumentChange& change) {
    if (change.element) DropFlags(*change.element);
  });
}

void EditController::DropFlags(const ElementChange& change) {
  // A change to the point table affects the point flags; a change to any other table affects the
  // line flags.
  std::vector<int>& flags = change.table == ElementTable::kPoints ? view_.m_pPointSel : view_.m_pLineSel;
  bool dropped = false;
  // Starts at the changed slot, or at 0 for every slot, and stops at the end of the flags or at
  // the first index Covers rejects; a change of slot 3 alone clears flags[3] and stops at 4.
  for (std::size_t i = change.slot == ElementChange::kEverySlot ? 0 : static_cast<std::size_t>(change.slot);
       i < flags.size() && change.Covers(static_cast<int>(i)); ++i) {
    dropped = dropped || flags[i] != 0;
    flags[i] = 0;
  }
  // The feedback repaints only if a set flag was actually cleared.
  if (dropped) port_.RefreshFeedback();
}

EditController::~EditController() { view_.editModeChanged = nullptr; }

void EditController::StoreMouse(int x, int y) {
  // The mouse is kept in logical coordinates (client plus scroll), which is what the rubber lines
  // and click steps read.
  view_.m_dMouseX = static_cast<double>(x) + view_.scrollX;
  view_.m_dMouseY = static_cast<double>(y) + view_.scrollY;
}

void EditController::Refresh() {
  port_.SetPrompt(StatusPrompt());
  port_.SetCursor(Cursor());
}

void EditController::OnLButtonDown(unsigned keys, int x, int y) {
  StoreMouse(x, y);
  // One click carries three coordinate systems: logical (lx, ly), client (cx, cy) and world (wx,
  // wy).
  EditClick click;
  click.lx = view_.m_dMouseX;
  click.ly = view_.m_dMouseY;
  click.cx = x;
  click.cy = y;
  view_.frame.PointToWorld(x + view_.scrollX, y + view_.scrollY, click.wx, click.wy);
  // The keys must be exactly left button plus Ctrl; with Shift added, the press falls through to
  // the mode. The pop-up never enters a mode step.
  if (keys == (kKeyLButton | kKeyControl)) {
    int line = context_.NearLine(click.wx, click.wy);
    if (line >= 0) port_.ShowHeightPopup(HeightPopupText(doc_, line), x, y);
    return;
  }
  if (view_.m_nEditMode == kModeNone) return;
  // A row's press mode takes precedence over its click step, so drag modes never run a click step
  // on the press.
  const EditModeRow* row = modes_.Find(view_.m_nEditMode);
  if (row && row->info->pressMode != kModeNone)
    Press(row->info->pressMode, x, y);
  else if (row && row->click)
    row->click(context_, click);
}

void EditController::Press(EditMode pressMode, int x, int y) {
  // The drag starts as an empty rectangle at the press point; left and top stay there for the
  // whole drag.
  view_.m_rcDrag = ViewRect{x, y, x, y};
  view_.SetEditMode(pressMode);
}

void EditController::OnMouseMove(unsigned, int x, int y) {
  StoreMouse(x, y);
  const EditModeInfo* mode = ModeInfo();
  // Only pressed rows carry a drag mode, so the first move after a press switches to the drag row.
  // ModeInfo is read again because the feedback and release rule belong to that row.
  if (mode && mode->dragMode != kModeNone) {
    view_.SetEditMode(mode->dragMode);
    mode = ModeInfo();
  }
  // What follows the mouse is the mode's feedback.
  switch (mode ? FeedbackOf(mode->mode) : FeedbackLayer::kNone) {
    case FeedbackLayer::kDragRect: {
      ViewRect& r = view_.m_rcDrag;
      r.right = x;
      r.bottom = y;
      // The drag snaps to whole meshes only when a mesh is at least kMinMeshStep wide on screen
      // (pitch times scale).
      if (mode->release == ReleaseRule::kCalcArea) {
        double step = doc_.m_CalArea.GetPitch() * view_.frame.GetScale();
        if (step >= kMinMeshStep) {
          r.bottom = SnapToMeshes(r.top, r.bottom, step);
          r.right = SnapToMeshes(r.left, r.right, step);
        }
        // Moving the mouse does not change the mode, so the callback would not send the new mesh
        // count; it is sent here.
        port_.SetPrompt(StatusPrompt());  // the mesh count follows the drag
      }
      // m_rcDrag keeps the raw direction so that snapping stays anchored at the press point; only
      // the drawn copy is normalized.
      view_.m_rcDragLast = Normalized(r);
      port_.RefreshOverlay();
      break;
    }
    case FeedbackLayer::kRubberLine:
      // The rubber line appears only after a first point is picked.
      if (view_.m_nFirstPoint < 0) break;
      [[fallthrough]];
    case FeedbackLayer::kMeasureLine:
      view_.m_ptRubberEnd = CPointD(view_.m_dMouseX, view_.m_dMouseY);
      port_.RefreshOverlay();
      break;
    case FeedbackLayer::kAveragePolygon:
    case FeedbackLayer::kAreaPolygon: {
      CPointD cursor;
      view_.frame.PointToWorld(x + view_.scrollX, y + view_.scrollY, cursor.x, cursor.y);
      // The polygon input receives world coordinates and repaints only when it reports that the
      // cursor moved.
      if (view_.PolygonInputOf(mode->mode)->MoveCursor(cursor)) port_.RefreshOverlay();
      break;
    }
    default:
      break;
  }
}

void EditController::OnLButtonUp(unsigned, int x, int y) {
  StoreMouse(x, y);
  // The rectangle is normalized before Small and the zoom and selection code read it.
  view_.m_rcDrag = Normalized(view_.m_rcDrag);
  const EditModeInfo* mode = ModeInfo();
  if (!mode || mode->release == ReleaseRule::kNone) return;
  // A release counts as a drag only in drag-rectangle modes with a rectangle of at least 10 each
  // way; EndDrag then removes the drawn rectangle.
  Release(mode->release, FeedbackOf(mode->mode) == FeedbackLayer::kDragRect && !Small(view_.m_rcDrag));
  EndDrag();
}

void EditController::Release(ReleaseRule rule, bool dragged) {
  const ViewRect r = view_.m_rcDrag;
  switch (rule) {
    case ReleaseRule::kZoomIn:
    case ReleaseRule::kZoomOut:
      // A click zooms at the mouse; a drag zooms into or out of the rectangle.
      if (!dragged)
        ZoomAtPoint();
      else if (rule == ReleaseRule::kZoomIn)
        ZoomIntoRect(r);
      else
        ZoomOutOfRect(r);
      break;
    case ReleaseRule::kCalcArea:
      if (dragged) {
        SetCalcArea(r);
      } else {
        // A click in the computation area mode leaves the area as it was and returns to the
        // unpressed mode.
        view_.SetEditMode(kModeCalcArea);
        port_.Redraw();
      }
      break;
    case ReleaseRule::kSelectLines:
      if (dragged)
        SelectLinesInRect(r);
      else if (!view_.m_pLineSel.empty())
        OnClickUpSelectLines(context_, view_.m_dMouseX, view_.m_dMouseY);
      // After a click or drag, both selection rules return to their delete mode, so the user can
      // keep selecting until the right click confirms.
      view_.SetEditMode(kModeLineDelete);
      break;
    case ReleaseRule::kSelectPoints:
      if (dragged)
        SelectPointsInRect(r);
      else
        OnClickUpSelectPoints(context_, view_.m_dMouseX, view_.m_dMouseY);
      view_.SetEditMode(kModePointDelete);
      break;
    case ReleaseRule::kNone:
      break;
  }
}

void EditController::EndDrag() {
  // An empty m_rcDragLast tells the overlay to stop drawing the rectangle.
  view_.m_rcDragLast = ViewRect{};
  port_.RefreshOverlay();
}

void EditController::ScrollToCentre() {
  // Scrolls so the middle of the client area sits at logical 15000,15000; an 800×600 client gives
  // scroll 14600,14700.
  view_.scrollX = 15000 - view_.clientWidth / 2;
  view_.scrollY = 15000 - view_.clientHeight / 2;
  port_.ScrollChanged();
}

void EditController::ZoomAtPoint() {
  double wx = view_.m_dMouseX, wy = view_.m_dMouseY;
  // The world point under the mouse becomes the frame origin, drawn at logical 15000,15000.
  view_.frame.LogicalToWorld(wx, wy);
  view_.frame.SetOrigin(wx, wy);
  view_.frame.SetCenter(15000, 15000);
  view_.scrollX = 15000 - brel::TruncateToInt(view_.clientWidth * 0.5);
  view_.scrollY = 15000 - brel::TruncateToInt(view_.clientHeight * 0.5);
  port_.ScrollChanged();
  // This is read before SetEditMode, since the unpressed zoom rows have no release rule and would
  // always report zoom out.
  const bool in = ModeInfo()->release == ReleaseRule::kZoomIn;
  // Each click scales by 1.2 to zoom in or 0.8 to zoom out.
  view_.frame.SetScale(view_.frame.GetScale() * (in ? 1.2 : 0.8));
  view_.SetEditMode(in ? kModeZoomIn : kModeZoomOut);
  port_.Redraw();
}

void EditController::ZoomIntoRect(const ViewRect& r) {
  double scale = view_.frame.GetScale();
  // The rectangle's centre, in world coordinates, becomes the new origin.
  double cx = (r.left + r.right) / 2.0 + view_.scrollX, cy = (r.top + r.bottom) / 2.0 + view_.scrollY;
  view_.frame.LogicalToWorld(cx, cy);
  // The rectangle's size divided by the scale is its world extent (200×100 pixels at scale 2 gives
  // 100×50), which FitScale then fits to the client.
  CPointD extent((r.right - r.left) / scale, (r.bottom - r.top) / scale);
  view_.frame.FitScale(CPointD(0.0, 0.0), extent, CPointD(0.0, 0.0),
                       CPointD(view_.clientWidth, view_.clientHeight), 0);
  view_.frame.SetOrigin(cx, cy);
  view_.SetEditMode(kModeZoomIn);
  ScrollToCentre();
  port_.Redraw();
}

void EditController::ZoomOutOfRect(const ViewRect& r) {
  double scale = view_.frame.GetScale();
  double cx = view_.scrollX + view_.clientWidth / 2.0, cy = view_.scrollY + view_.clientHeight / 2.0;
  view_.frame.LogicalToWorld(cx, cy);
  // The whole client's world extent is fitted into the rectangle's size, so the view shrinks by
  // the ratio of rectangle to client.
  CPointD extent(view_.clientWidth / scale, view_.clientHeight / scale);
  view_.frame.FitScale(CPointD(0.0, 0.0), extent, CPointD(0.0, 0.0),
                       CPointD(r.right - r.left, r.bottom - r.top), 1);
  double rx = (r.left + r.right) / 2.0 + view_.scrollX, ry = (r.top + r.bottom) / 2.0 + view_.scrollY;
  view_.frame.LogicalToWorld(rx, ry);
  // The origin is the rectangle centre mirrored through the old view centre: centre (10,10) and
  // rectangle centre (14,10) give (6,10).
  view_.frame.SetOrigin(2.0 * cx - rx, 2.0 * cy - ry);
  view_.SetEditMode(kModeZoomOut);
  ScrollToCentre();
  port_.Redraw();
}

void EditController::MeshCounts(const ViewRect& r, int& nx, int& ny) const {
  double pitch = doc_.m_CalArea.GetPitch();
  // A pitch below 0.0001 gives no meshes.
  if (pitch < 0.0001) {
    nx = ny = 0;
    return;
  }
  double step = pitch * view_.frame.GetScale();
  // Grid points are meshes plus one along each side: 250 pixels at a 25-pixel step gives 10 + 1 =
  // 11.
  nx = brel::TruncateToInt((r.right - r.left) / step + 0.5) + 1;
  ny = brel::TruncateToInt((r.bottom - r.top) / step + 0.5) + 1;
}

void EditController::SetCalcArea(const ViewRect& r) {
  // The area's origin is the rectangle's left-bottom corner, converted to world coordinates and
  // rounded to three decimals.
  double x = static_cast<double>(r.left) + view_.scrollX, y = static_cast<double>(r.bottom) + view_.scrollY;
  view_.frame.LogicalToWorld(x, y);
  const CPointD origin(RoundToDecimals(x, 3), RoundToDecimals(y, 3));
  int nx = 0, ny = 0;
  MeshCounts(r, nx, ny);
  // An area the project file cannot hold (a tiny pitch over a wide drag, a
  // corner far out) is refused as the conditions dialog refuses its counts.
  if (!StorablePoint(origin) || !AreaCountsUsable(nx, ny)) {
    // On refusal the stored area stays unchanged and the mode returns to the unpressed computation
    // area mode.
    brel::ShowMessage(kAreaCountsTooLargeText, "計算領域", brel::MsgButtons::Ok, brel::MsgIcon::Warning);
    view_.SetEditMode(kModeCalcArea);
    port_.Redraw();
    return;
  }
  doc_.m_CalArea.SetOrigin(origin.x, origin.y);
  doc_.m_CalArea.SetCountX(nx);
  doc_.m_CalArea.SetCountY(ny);
  doc_.SetModifiedFlag();
  // A new area makes the computed results and wave results stale; MarkChanged comes last, after
  // the area and mode are settled.
  doc_.InvalidateResults();
  doc_.ClearWaveResults();
  view_.SetEditMode(kModeCalcArea);
  doc_.MarkChanged();
}

void EditController::SelectLinesInRect(const ViewRect& r) {
  // Does nothing unless the line flags were prepared by a command.
  if (view_.m_pLineSel.empty()) return;
  const CDrawCoord& f = view_.frame;
  double ox = 0.0, oy = 0.0, angle = 0.0;
  int cx = 0, cy = 0;
  f.GetOrigin(ox, oy);
  f.GetCenter(cx, cy);
  f.GetAngle(angle);
  // The frame's origin, centre, angle and scale are read once, so each endpoint transforms without
  // going back to the frame.
  double t = brel::Radians(angle), c = std::cos(t), s = std::sin(t), scale = f.GetScale();
  CPointD lower(static_cast<double>(r.left) + view_.scrollX, static_cast<double>(r.top) + view_.scrollY);
  CPointD upper(static_cast<double>(r.right) + view_.scrollX, static_cast<double>(r.bottom) + view_.scrollY);
  std::vector<int> inside;
  doc_.m_Line.ForEachInUse([&](int i, const CLineZokusei& line) {
    CPointD a = line.GetStartPoint(), b = line.GetEndPoint();
    CDrawCoord::WorldToLogicalEx(ox, oy, cx, cy, c, s, scale, a.x, a.y);
    CDrawCoord::WorldToLogicalEx(ox, oy, cx, cy, c, s, scale, b.x, b.y);
    // A line is flagged only when ClipSegmentToRect returns 0 for its logical endpoints against
    // the drag rectangle.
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
    // Points with links are skipped; only unlinked points can be selected by a drag.
    if (p.GetLinkCount() != 0) return;
    double x = p.GetPoint().x, y = p.GetPoint().y;
    view_.frame.WorldToLogical(x, y);
    // The bounds are inclusive, so a point exactly on the edge counts.
    if (x >= left && x <= right && y >= top && y <= bottom) inside.push_back(i);
  });
  for (int i : inside) PointFlag(context_, i) = 1;
}

void EditController::OnRButtonDown(unsigned, int x, int y) {
  StoreMouse(x, y);
  LeaveMode();
}

void EditController::LeaveMode() {
  const EditModeRow* row = modes_.Find(view_.m_nEditMode);
  const EditModeInfo* mode = row ? row->info : nullptr;
  // A mode with no row resets.
  switch (mode ? mode->right : RightClick::kReset) {
    case RightClick::kZoomBack:
      view_.LeaveZoom();
      port_.Redraw();
      break;
    case RightClick::kBack:
      // kBack clears the picks the row lists, then steps back to its back mode.
      if (mode->clears & kClearFirst) view_.m_nFirstPoint = -1;
      if (mode->clears & kClearSecond) view_.m_nSecondPoint = -1;
      if (mode->clears & kClearPickPoint) view_.m_nPickPoint = -1;
      if (mode->clears & kClearPickLine) view_.m_nPickLine = -1;
      view_.SetEditMode(mode->backMode);
      port_.Redraw();
      break;
    case RightClick::kConfirm:
      // A confirm step returning 0 keeps the mode; a missing step or any other value resets.
      if (!row->confirm || row->confirm(context_) != 0) Reset();
      break;
    case RightClick::kFillReset:
      view_.m_nFillBaseNode = -1;
      Reset();
      break;
    case RightClick::kStepOnly:
      // kStepOnly runs the confirm step and always stays in the mode.
      if (row->confirm) row->confirm(context_);
      break;
    case RightClick::kReset:
      Reset();
      break;
  }
}

void EditController::Reset(ResetScope scope) {
  // The mode ends and every pick is cleared on either scope.
  view_.EndEditMode();
  context_.ClearPicks();
  view_.m_nDigitizerPrevPoint = -1;
  // After a table replacement, old indices mean nothing, so the flag vectors are emptied, not just
  // zeroed.
  if (scope == ResetScope::kTablesReplaced) {
    view_.m_nFillBaseNode = -1;
    view_.m_pLineSel.clear();
    view_.m_pPointSel.clear();
    view_.areaPolygon.Drop();
    view_.averagePolygon.Drop();
  }
  ClearSelectionFlags(context_);
  port_.Redraw();
}

bool EditController::OnCommand(std::string_view name) {
  const auto& commands = EditModeCommands();
  auto it = std::ranges::find_if(commands, [name](const EditCommand& c) { return c.name == name; });
  if (it == commands.end()) return false;
  // Effects apply in a fixed order: picks cleared, flags prepared, links rebuilt, then the mode
  // started, so the mode begins with its flags and links ready. The point-add dialog runs after
  // that.
  const unsigned effects = it->effects;
  if (effects & kCmdClearPointPicks) view_.m_nFirstPoint = view_.m_nSecondPoint = -1;
  if (effects & kCmdLineFlags) PrepareLineFlags(context_);
  if (effects & kCmdPointFlags) PreparePointFlags(context_);
  if (it->links >= 0) doc_.RebuildPointLinks(it->links);
  if (it->mode) view_.StartEditMode(*it->mode);
  if (effects & kCmdPointAddDialog) {
    if (dialogs_.pointAdd) dialogs_.pointAdd();
    doc_.MarkChanged();
  }
  // Showing average areas switches an averaging method of 0 to 1.
  if ((effects & kCmdShowAverageAreas) && doc_.m_Inf.m_nAverageMethod == 0) {
    doc_.m_Inf.m_nAverageMethod = 1;
    doc_.MarkChanged();
  }
  auto clearMark = [this](CPointD& mark) {
    // A cleared mark holds kUnsetCoordD in both coordinates.
    mark = CPointD(kUnsetCoordD, kUnsetCoordD);
    port_.RefreshFeedback();
  };
  if (effects & kCmdClearNorthArrow) clearMark(doc_.m_Inf.m_ptNorthArrow);
  if (effects & kCmdClearIncidentInfo) clearMark(doc_.m_Inf.m_ptIncidentInfo);
  return true;
}

std::string EditController::StatusPrompt() const {
  if (view_.m_nEditMode == kModeCalcAreaDrag) {
    int nx = 0, ny = 0;
    // The drag is normalized so that a reversed drag counts the same; 11 × 9 grid points show 99.
    MeshCounts(Normalized(view_.m_rcDrag), nx, ny);
    return brel::Format("メッシュ数：%ld", static_cast<long>(nx) * ny);
  }
  return modes_.Prompt(view_.m_nEditMode);
}

bool EditController::DragRectShown() const { return FeedbackOf(view_.m_nEditMode) == FeedbackLayer::kDragRect; }
