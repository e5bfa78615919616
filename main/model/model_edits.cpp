#include "main/model/model_edits.h"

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
