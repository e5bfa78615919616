/*
 * Holds the pick geometry and small document helpers the mouse steps share. Pixel distances become
 * model distances by dividing by the frame scale. The near-element finders take the nearest
 * candidate and reject it when it lies beyond the pick reach. Points a step adds are rounded and
 * checked for a taken position first, and the selection flags are vectors in the view, sized to
 * their table's slot count.
 */
#include "main/edit/edit_context.h"

#include <algorithm>
#include <cmath>

#include "main/model/geometry.h"
#include "platform/ui.h"

double EditContext::PickTolerance() const {
  // A mouse tolerance of 5 over a frame scale of 50 gives 0.1.
  return doc.m_Inf.m_nMouseTolerance / view.frame.GetScale();
}

double EditContext::PickReach() const {
  // A mouse tolerance of 3 is raised to kPickReachPixels, 8, so a frame scale of 50 gives 0.16.
  return std::max(doc.m_Inf.m_nMouseTolerance, kPickReachPixels) / view.frame.GetScale();
}

int EditContext::NearLine(double x, double y, int filter) const {
  const std::vector<int> near = LinesNear(x, y, filter);
  return near.empty() ? -1 : near.front();
}

std::vector<int> EditContext::LinesNear(double x, double y, int filter) const {
  return doc.m_Line.FindLinesOfClassWithin(x, y, filter, PickReach());
}

int EditContext::NearPoint(double x, double y) const {
  // The nearest point is found at any distance and rejected afterwards when beyond the reach;
  // NearBlock works the same way.
  const int index = doc.m_Sokuten.FindNearestPoint(x, y);
  if (index < 0) return -1;
  const CPointD p = doc.m_Sokuten.GetAt(index).GetPoint();
  return std::hypot(x - p.x, y - p.y) <= PickReach() ? index : -1;
}

int EditContext::NearBlock(double x, double y) const {
  const int index = doc.m_Block.FindNearBlock(x, y);
  if (index < 0) return -1;
  const CPointD p = doc.m_Block.GetAt(index).GetPoint();
  return std::hypot(x - p.x, y - p.y) <= PickReach() ? index : -1;
}

CPointD RoundedPoint(double x, double y) { return {RoundToDecimals(x, 3), RoundToDecimals(y, 3)}; }

bool PositionTaken(const CBrel_WinDoc& doc, CPointD p, double tolerance) {
  return !StorablePoint(p) || doc.m_Sokuten.FindNearPoint(p.x, p.y, tolerance) >= 0;
}

brel::MsgAnswer EditContext::Ask(const std::string& text, const std::string& caption, brel::MsgButtons buttons,
                                 brel::MsgIcon icon) const {
  // Changes marked so far are told first, so every window shows what the question is about.
  doc.TellChanges();
  port.KeepQuestionsClearOfSelection(true);
  const brel::MsgAnswer answer = brel::ShowMessage(text, caption, buttons, icon);
  port.KeepQuestionsClearOfSelection(false);
  return answer;
}

Offer OfferPoint(EditContext& c, CPointD p, const char* text, const char* caption) {
  if (PositionTaken(c.doc, p, kSamePointDistance)) return Offer::kOccupied;
  // The point is added before asking so the user sees it. A refused point is deleted and the
  // change marked again, so the windows drop it.
  int point = AddEditPoint(c.doc, p.x, p.y);
  c.MarkChanged();
  if (c.Ask(text, caption, brel::MsgButtons::OkCancel) == brel::MsgAnswer::Ok) {
    c.Modified();
    return Offer::kTaken;
  }
  c.doc.m_Sokuten.DeletePoint(point);
  c.MarkChanged();
  return Offer::kRefused;
}

int AddPointAtCoordinates(CBrel_WinDoc& doc, double x, double y) {
  // Rounding comes before the check, so the position tested is the one stored.
  CPointD p = RoundedPoint(x, y);
  if (PositionTaken(doc, p, kSamePointDistance)) return -1;
  int point = AddEditPoint(doc, p.x, p.y);
  doc.SetModifiedFlag();
  return point;
}

namespace {

void Prepare(std::vector<int>& flags, int slots) {
  // A negative slot count gives no flags.
  flags.assign(static_cast<std::size_t>(std::max(slots, 0)), 0);
}

int& Flag(std::vector<int>& flags, int slots, int i) {
  // An index at or past the table's capacity throws std::out_of_range from at().
  if (flags.size() < static_cast<std::size_t>(slots)) flags.resize(static_cast<std::size_t>(slots), 0);
  return flags.at(static_cast<std::size_t>(i));
}

}  // namespace

void PrepareLineFlags(EditContext& c) { Prepare(c.view.m_pLineSel, c.doc.m_Line.GetCapacity()); }
void PreparePointFlags(EditContext& c) { Prepare(c.view.m_pPointSel, c.doc.m_Sokuten.GetCapacity()); }

int& LineFlag(EditContext& c, int line) { return Flag(c.view.m_pLineSel, c.doc.m_Line.GetCapacity(), line); }
int& PointFlag(EditContext& c, int point) {
  return Flag(c.view.m_pPointSel, c.doc.m_Sokuten.GetCapacity(), point);
}

void ClearSelectionFlags(EditContext& c) {
  // Empty flags mean none exist, and they stay empty.
  if (!c.view.m_pLineSel.empty()) PrepareLineFlags(c);
  if (!c.view.m_pPointSel.empty()) PreparePointFlags(c);
}
