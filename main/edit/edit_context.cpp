#include "main/edit/edit_context.h"

#include <algorithm>

#include "main/model/geometry.h"
#include "platform/ui.h"

double EditContext::PickTolerance() const {
  return doc.m_Inf.m_nMouseTolerance / view.frame.GetScale();
}

int AddEditPoint(CBrel_WinDoc& doc, double x, double y) {
  return doc.m_Sokuten.AddPoint(x, y, 0, 0.0, brel::Cp932String::FromBytes("aaa"));
}

int AddPlainLine(CBrel_WinDoc& doc, int a, int b) {
  CPointD pa = doc.m_Sokuten.GetAt(a).GetPoint();
  CPointD pb = doc.m_Sokuten.GetAt(b).GetPoint();
  return doc.m_Line.AddLine(pa.x, pa.y, pb.x, pb.y, 0, 0, 0, 0.0, 0.0, kPlainLine, a, b);
}

void MoveSurveyPoint(CBrel_WinDoc& doc, int point, double x, double y) {
  CSokutenZokusei p = doc.m_Sokuten.GetAt(point);
  p.SetPoint(x, y);
  doc.m_Sokuten.SetAt(point, p);
  for (int i = 0; i < doc.m_Line.GetCapacity(); ++i) {
    CLineZokusei line = doc.m_Line.GetAt(i);
    if (line.GetState() < 0) continue;
    bool changed = false;
    if (line.GetStartIndex() == point) {
      line.SetStartPoint(x, y);
      changed = true;
    }
    if (line.GetEndIndex() == point) {
      line.SetEndPoint(x, y);
      changed = true;
    }
    if (changed) doc.m_Line.SetAt(i, line);
  }
}

bool IsHeightGiving(const CLineZokusei& line) {
  switch (line.GetLineClass()) {
    case kTerrainLine:
    case kAuxiliaryLine:
      return line.GetBoundaryMode() == kGroundHeightLine;
    case kDepthLine:
      return true;
    default:
      return false;
  }
}

double KnownHeight(const CBrel_WinDoc& doc, int point) {
  CSokutenZokusei p = doc.m_Sokuten.GetAt(point);
  for (int k = 0; k < p.GetLinkCount(); ++k) {
    int line = p.GetLink(k);
    if (line >= 0 && line < doc.m_Line.GetCapacity() && IsHeightGiving(doc.m_Line.GetAt(line)))
      return p.GetHeight();
  }
  return kUnknownHeight;
}

CPointD RoundedPoint(double x, double y) { return {RoundToDecimals(x, 3), RoundToDecimals(y, 3)}; }

Offer OfferPoint(EditContext& c, CPointD p, const char* text, const char* caption) {
  if (c.doc.m_Sokuten.FindNearPoint(p.x, p.y, kSamePointDistance) >= 0) return Offer::kOccupied;
  int point = AddEditPoint(c.doc, p.x, p.y);
  c.port.Redraw();
  if (brel::ShowMessage(text, caption, brel::MsgButtons::OkCancel) == brel::MsgAnswer::Ok) {
    c.Modified();
    return Offer::kTaken;
  }
  c.doc.m_Sokuten.DeletePoint(point);
  c.port.Redraw();
  return Offer::kRefused;
}

int AddPointAtCoordinates(CBrel_WinDoc& doc, double x, double y) {
  CPointD p = RoundedPoint(x, y);
  if (doc.m_Sokuten.FindNearPoint(p.x, p.y, kSamePointDistance) >= 0) return -1;
  int point = AddEditPoint(doc, p.x, p.y);
  doc.SetModifiedFlag();
  return point;
}

int OtherEnd(const CLineZokusei& line, int point) {
  return line.GetStartIndex() == point ? line.GetEndIndex() : line.GetStartIndex();
}

namespace {

// The far end of line `line` from point `p`, or -1 when the line is not in use
// or does not end there (another window of the project deleted or changed it).
int EndAcross(const CLine& lines, int line, int p) {
  if (line < 0 || line >= lines.GetCapacity()) return -1;
  const CLineZokusei l = lines.GetAt(line);
  if (l.GetState() < 0 || (l.GetStartIndex() != p && l.GetEndIndex() != p)) return -1;
  return OtherEnd(l, p);
}

}  // namespace

bool WalkRun(const CBrel_WinDoc& doc, int first, int p0, int last, LineRun& run) {
  const CLine& lines = doc.m_Line;
  run.lines.assign(1, first);
  int p = EndAcross(lines, first, p0);
  if (p < 0) return false;
  run.points = {p0, p};
  int current = first;
  while (current != last) {
    CSokutenZokusei at = doc.m_Sokuten.GetAt(p);
    if (at.GetLinkCount() != 2) break;  // a branch or a free end ends the run
    int next = at.GetLink(0) == current ? at.GetLink(1) : at.GetLink(0);
    if (next == first) return false;
    if (run.lines.size() > static_cast<std::size_t>(lines.GetCount())) return false;
    p = EndAcross(lines, next, p);
    if (p < 0) return false;
    run.lines.push_back(next);
    run.points.push_back(p);
    current = next;
  }
  return true;
}

namespace {

void Prepare(std::vector<int>& flags, int slots) {
  flags.assign(static_cast<std::size_t>(std::max(slots, 0)), 0);
}

int& Flag(std::vector<int>& flags, int slots, int i) {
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
  if (!c.view.m_pLineSel.empty()) PrepareLineFlags(c);
  if (!c.view.m_pPointSel.empty()) PreparePointFlags(c);
}
