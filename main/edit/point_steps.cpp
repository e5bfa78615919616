/*
 * Survey points are added, moved and selected by mouse. Most steps pick a point or line element
 * and keep it in the view's pick fields, then either switch mode for a second click or run a
 * dialog loop. The loops that place a point from a line end take the direction once from
 * StoredDirection, then offer a point on each pass until OfferPoint reports it taken or the dialog
 * closes. Selection steps toggle the view's point flags, which SelectedPoints reads back for the
 * right-click move and delete.
 */
#include "main/edit/point_steps.h"

#include "main/edit/edit_modes.h"
#include <cmath>
#include <set>
#include <vector>

#include "main/edit/line_steps.h"
#include "main/model/geometry.h"
#include "platform/ui.h"
#include "platform/numbers.h"

namespace {

using enum EditMode;

// Direction (radians) from the picked line's other end to its reference end, by
// the line's stored end coordinates.
double StoredDirection(const EditContext& c) {
  CLineZokusei line = c.doc.m_Line.GetAt(c.view.m_nPickLine);
  CPointD r = line.GetStartPoint(), o = line.GetEndPoint();
  // The direction points from the other end to the reference end. With the reference at (0,0) and
  // the other end at (10,0), atan2(0, -10) = π, so a positive distance moves beyond the reference
  // end, away from the line.
  if (line.GetStartIndex() != c.view.m_nFirstPoint) std::swap(r, o);
  return std::atan2(r.y - o.y, r.x - o.x);
}

// Points used by a line element in use, whatever the attached-line lists say.
std::set<int> PointsOnLines(const CBrel_WinDoc& doc) {
  std::set<int> used;
  doc.m_Line.ForEachInUse([&](int, const CLineZokusei& line) {
    used.insert(line.GetStartIndex());
    used.insert(line.GetEndIndex());
  });
  return used;
}

std::vector<int> SelectedPoints(const EditContext& c) {
  std::vector<int> selected;
  const std::vector<int>& flags = c.view.m_pPointSel;
  // Flags beyond the table, and flags on slots with a negative state, are ignored.
  int slots = std::min(static_cast<int>(flags.size()), c.doc.m_Sokuten.GetCapacity());
  for (int i = 0; i < slots; ++i)
    if (flags[static_cast<std::size_t>(i)] == 1 && c.doc.m_Sokuten.GetAt(i).GetState() >= 0) selected.push_back(i);
  return selected;
}

}  // namespace

void OnClickAddPoint(EditContext& c, double x, double y) {
  CPointD p = RoundedPoint(x, y);
  // Tested with the pick tolerance, so a click near an existing point adds nothing.
  if (PositionTaken(c.doc, p, c.PickTolerance())) return;
  AddEditPoint(c.doc, p.x, p.y);
  c.Modified();
  c.MarkChanged();
}

void OnClickEditPointCoords(EditContext& c, double x, double y) {
  int point = c.NearPoint(x, y);
  if (point < 0) return;
  c.view.m_nPickPoint = point;
  c.port.RefreshFeedback();
  CPointD at = c.PointAt(point);
  CPointAddDlg input;
  input.m_dX = at.x;
  input.m_dY = at.y;
  // The dialog opens with the point's current coordinates; the move is skipped when the rounded
  // target lies within kSamePointDistance of a point.
  if (c.Run(c.dialogs.pointCoords, input)) {
    CPointD p = RoundedPoint(input.m_dX, input.m_dY);
    if (!PositionTaken(c.doc, p, kSamePointDistance)) {
      MoveSurveyPoint(c.doc, point, p.x, p.y);
      c.Modified();
    }
  }
  c.view.m_nPickPoint = -1;
  c.MarkChanged();
}

void OnClickMovePointPick(EditContext& c, double x, double y) {
  c.view.m_nPickPoint = c.NearPoint(x, y);
  if (c.view.m_nPickPoint < 0) return;
  c.view.SetEditMode(kModePointDragTo);
  c.port.RefreshFeedback();
}

void OnClickMovePointPlace(EditContext& c, double x, double y) {
  // The click position is used unrounded here. The mode and the pick stay, so each further click
  // moves the same point again.
  if (c.view.m_nPickPoint < 0 || PositionTaken(c.doc, CPointD(x, y), kSamePointDistance)) return;
  MoveSurveyPoint(c.doc, c.view.m_nPickPoint, x, y);
  c.Modified();
  c.MarkChanged();
}

void OnClickStretchPoint(EditContext& c, double x, double y) {
  if (PickLineEnd(c, x, y) != 0) return;
  CValueInputDlg distance;
  double theta = StoredDirection(c);
  while (c.RunValueInput(distance)) {
    CPointD p = c.PointAt(c.view.m_nPickPoint);
    // The start is re-read on each pass while theta stays fixed: with theta = π and a distance of
    // 2 from (0,0), the offered point is (-2, 0). Only a taken offer ends the loop.
    CPointD n = RoundedPoint(p.x + distance.m_dValue * std::cos(theta), p.y + distance.m_dValue * std::sin(theta));
    if (OfferPoint(c, n, "伸縮点を追加します。", "伸縮点") == Offer::kTaken) break;
  }
  c.ClearPicks();
  c.port.Redraw();
}

void OnClickPerpendicularLine(EditContext& c, double x, double y) {
  c.view.m_nPickLine = c.NearLine(x, y);
  if (c.view.m_nPickLine < 0) return;
  c.view.SetEditMode(kModePerpendicularPoint);
  c.port.RefreshFeedback();
}

void OnClickPerpendicularPoint(EditContext& c, double x, double y) {
  int point = c.NearPoint(x, y);
  if (point < 0 || c.view.m_nPickLine < 0) return;
  c.view.m_nPickPoint = point;
  c.port.RefreshFeedback();
  CLineZokusei line = c.doc.m_Line.GetAt(c.view.m_nPickLine);
  CPointD s = line.GetStartPoint(), e = line.GetEndPoint(), p = c.PointAt(point);
  double fx = 0.0, fy = 0.0;
  // The foot is found on the line's stored end coordinates, and nothing is offered when
  // ProjectOnSegment returns -1. The line pick and the mode stay, so further clicks drop more
  // perpendiculars onto the same line.
  if (ProjectOnSegment(s.x, s.y, e.x, e.y, p.x, p.y, fx, fy, 0) != -1)
    OfferPoint(c, RoundedPoint(fx, fy), "垂直点を追加します", "垂直点");
  c.view.m_nPickPoint = -1;
  c.port.Redraw();
}

void OnClickAngleDistance(EditContext& c, double x, double y) {
  if (PickLineEnd(c, x, y) != 0) return;
  CAngleDistanceDlg input;
  double theta = StoredDirection(c);
  while (c.Run(c.dialogs.angleDistance, input)) {
    CPointD p = c.PointAt(c.view.m_nPickPoint);
    double qx = p.x + input.m_dDistance * std::cos(theta), qy = p.y + input.m_dDistance * std::sin(theta);
    // The typed angle is in degrees; brel::Radians converts it before its cosine and sine go to
    // WorldToPaper with scale 1.
    double a = brel::Radians(input.m_dAngle);
    double nx = 0.0, ny = 0.0;
    WorldToPaper(qx, qy, p.x, p.y, std::cos(a), std::sin(a), 1.0, p.x, p.y, nx, ny);
    if (OfferPoint(c, RoundedPoint(nx, ny), "新しい測点要素を追加します。", "角度・距離指定") == Offer::kTaken) break;
  }
  c.ClearPicks();
  c.port.Redraw();
}

void OnClickStretchMoveLine(EditContext& c, double x, double y) {
  int index = c.NearLine(x, y);
  if (index < 0) return;
  c.view.m_nPickLine = index;
  CLineZokusei line = c.doc.m_Line.GetAt(index);
  CPointD s = c.PointAt(line.GetStartIndex()), e = c.PointAt(line.GetEndIndex());
  // Unlike PickLineEnd, this measures to the current point positions, and a tie makes the start
  // the reference.
  bool startIsReference = std::hypot(x - s.x, y - s.y) <= std::hypot(x - e.x, y - e.y);
  c.view.m_nFirstPoint = startIsReference ? line.GetStartIndex() : line.GetEndIndex();
  c.view.m_nSecondPoint = startIsReference ? line.GetEndIndex() : line.GetStartIndex();
  c.view.SetEditMode(kModeShiftPoints);
  c.port.RefreshFeedback();
}

void OnClickStretchMovePoint(EditContext& c, double x, double y) {
  // Needs a prepared selection; each click toggles the nearest point's flag between 0 and 1.
  if (c.view.m_pPointSel.empty()) return;
  int point = c.NearPoint(x, y);
  if (point < 0) return;
  int& flag = PointFlag(c, point);
  flag = flag == 1 ? 0 : 1;
  c.port.RefreshFeedback();
}

int OnRClickStretchMove(EditContext& c) {
  std::vector<int> selected = SelectedPoints(c);
  if (selected.empty()) return -1;
  std::vector<CPointD> saved;
  for (int point : selected) saved.push_back(c.PointAt(point));
  CValueInputDlg amount;
  while (c.RunValueInput(amount)) {
    // The direction is read on each pass from the current positions of the picked line's ends,
    // reference end minus other end.
    CPointD r = c.PointAt(c.view.m_nFirstPoint), o = c.PointAt(c.view.m_nSecondPoint);
    double theta = std::atan2(r.y - o.y, r.x - o.x);
    for (int point : selected) {
      CPointD p = c.PointAt(point);
      CPointD n = RoundedPoint(p.x + amount.m_dValue * std::cos(theta), p.y + amount.m_dValue * std::sin(theta));
      // Points move one at a time in slot order, so whether a target counts as taken depends on
      // which selected points have already moved; a point whose target is taken stays where it is.
      if (!PositionTaken(c.doc, n, kSamePointDistance)) MoveSurveyPoint(c.doc, point, n.x, n.y);
    }
    c.MarkChanged();
    if (c.Ask("選択した測点要素を移動します。", "測点移動", brel::MsgButtons::YesNo, brel::MsgIcon::Warning) ==
        brel::MsgAnswer::Yes) {
      c.Modified();
      break;
    }
    // After No, every selected point goes back to its saved position and the dialog comes up
    // again. Closing the dialog therefore leaves the points where they were before the step.
    for (std::size_t i = 0; i < selected.size(); ++i) MoveSurveyPoint(c.doc, selected[i], saved[i].x, saved[i].y);
    c.MarkChanged();
  }
  // Returns 0 on any way out of the loop, and the step goes back to picking a line.
  c.view.m_nFirstPoint = c.view.m_nSecondPoint = c.view.m_nPickLine = -1;
  PreparePointFlags(c);
  c.view.SetEditMode(kModeShiftLine);
  c.port.Redraw();
  return 0;
}

void OnClickUpSelectPoints(EditContext& c, double lx, double ly) {
  if (c.view.m_pPointSel.empty()) return;
  c.view.frame.LogicalToWorld(lx, ly);
  int point = c.NearPoint(lx, ly);
  if (point < 0) return;
  // Only points with no attached line can be selected; clicks on other points change nothing.
  if (c.doc.m_Sokuten.GetAt(point).GetLinkCount() == 0) {
    int& flag = PointFlag(c, point);
    flag = flag == 1 ? 0 : 1;
    c.port.RefreshFeedback();
  }
  c.view.m_nPickPoint = -1;
}

int OnRClickDeletePoints(EditContext& c) {
  std::vector<int> selected = SelectedPoints(c);
  if (selected.empty()) return -1;
  if (c.Ask("選択した要素を削除します。", "要素削除", brel::MsgButtons::YesNo, brel::MsgIcon::Warning) !=
      brel::MsgAnswer::Yes)
    return -1;
  // A point that a line element still uses stays: deleting it would leave the
  // line without an end.
  std::set<int> used = PointsOnLines(c.doc);
  for (int point : selected)
    if (!used.contains(point)) c.doc.m_Sokuten.DeletePoint(point);
  // Modified runs even when every selected point was kept.
  c.Modified();
  PreparePointFlags(c);
  c.MarkChanged();
  return 0;
}

void BindPointSteps(EditModeTable& t) {
  t.BindClick(kModePointAdd, WorldStep<OnClickAddPoint>());
  t.BindClick(kModePointCoords, WorldStep<OnClickEditPointCoords>());
  t.BindClick(kModePointDragPick, WorldStep<OnClickMovePointPick>());
  t.BindClick(kModePointDragTo, WorldStep<OnClickMovePointPlace>());
  t.BindClick(kModeShiftLine, WorldStep<OnClickStretchMoveLine>());
  t.BindClick(kModeShiftPoints, WorldStep<OnClickStretchMovePoint>());
  t.BindClick(kModeStretchPoint, WorldStep<OnClickStretchPoint>());
  t.BindClick(kModePerpendicularLine, WorldStep<OnClickPerpendicularLine>());
  t.BindClick(kModePerpendicularPoint, WorldStep<OnClickPerpendicularPoint>());
  t.BindClick(kModeAngleDistance, WorldStep<OnClickAngleDistance>());
  // Deleting has only a right-click step, while kModeShiftPoints has both a click handler and a
  // right-click handler.
  t.BindConfirm(kModePointDelete, OnRClickDeletePoints);
  t.BindConfirm(kModeShiftPoints, OnRClickStretchMove);
}
