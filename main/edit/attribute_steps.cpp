#include "main/edit/attribute_steps.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "main/edit/edit_modes.h"
#include "main/edit/line_steps.h"
#include "main/model/geometry.h"
#include "platform/numbers.h"
#include "platform/ui.h"

namespace {

using enum EditMode;

// Filters of the nearest-line search.
enum : int {
  kPlainOrDepth = 0,
  kDepthOnly = 1,
  kPlainOrTerrain = 2,
  kTerrainOnly = 3,
  kPlainOrAuxiliary = 4,
  kAuxiliaryOnly = 5,
};

bool IsAuxiliaryMode(EditMode mode) {
  return mode == kModeAuxLineSet || mode == kModeAuxRunStart || mode == kModeAuxRunEnd || mode == kModeAuxLineRelease ||
         mode == kModeAuxRunReleaseStart || mode == kModeAuxRunReleaseEnd;
}

void SetClass(CBrel_WinDoc& doc, int index, int lineClass, int boundary) {
  CLineZokusei line = doc.m_Line.GetAt(index);
  line.SetLineClass(lineClass);
  line.SetBoundaryMode(boundary);
  doc.m_Line.SetAt(index, line);
}

void SetClassKeepingBoundary(CBrel_WinDoc& doc, int index, int lineClass) {
  SetClass(doc, index, lineClass, doc.m_Line.GetAt(index).GetBoundaryMode());
}

void SetPointHeight(CBrel_WinDoc& doc, int point, double height) {
  CSokutenZokusei p = doc.m_Sokuten.GetAt(point);
  p.SetHeight(height);
  doc.m_Sokuten.SetAt(point, p);
}

// The end of a run mode: picks and selection cleared, back to the first mode of
// the pair, and what the run did to the document shown in every window.
void EndRun(EditContext& c, EditMode backMode) {
  c.ClearPicks();
  ClearSelectionFlags(c);
  c.view.SetEditMode(backMode);
  c.MarkChanged();
}

// The lines a click near a crossing cannot tell apart: the nearest of `near`
// (the lines within the pick reach, nearest first), then those of the others
// that cross it, sharing no survey point with it, within the pick reach of the
// click, as a breakwater's outline crosses the shore by its root.
std::vector<int> LinesAtTheClick(const EditContext& c, double x, double y, const std::vector<int>& near) {
  const CLineZokusei nearest = c.doc.m_Line.GetAt(near.front());
  const CPointD a = nearest.GetStartPoint(), b = nearest.GetEndPoint();
  std::vector<int> lines{near.front()};
  for (std::size_t k = 1; k < near.size(); ++k) {
    const CLineZokusei other = c.doc.m_Line.GetAt(near[k]);
    if (other.GetStartIndex() == nearest.GetStartIndex() || other.GetStartIndex() == nearest.GetEndIndex() ||
        other.GetEndIndex() == nearest.GetStartIndex() || other.GetEndIndex() == nearest.GetEndIndex())
      continue;
    const CPointD p = other.GetStartPoint(), q = other.GetEndPoint();
    double mx = 0.0, my = 0.0;
    if (IntersectSegments(a.x, a.y, b.x, b.y, p.x, p.y, q.x, q.y, mx, my) == 0 &&
        std::hypot(mx - x, my - y) <= c.PickReach())
      lines.push_back(near[k]);
  }
  return lines;
}

// The run from the picked first line to the line of `filter` clicked as its
// last, shown selected, by the way round that reaches it with fewer lines (runs
// over terrain lines alone also stop where another terrain line meets them);
// the first pick becomes the run's first point. Of the lines a click by a
// crossing cannot tell apart, the nearest one the run reaches is its last line:
// a click on the shore by a breakwater's root that lies nearer the outline
// still ends the run on the shore. False when there is no selection, no such
// line or the walk closed a ring back to the first line.
bool SelectRun(EditContext& c, double x, double y, int filter, LineRun& run) {
  if (c.view.m_pLineSel.empty() || c.view.m_nPickLine < 0 || c.view.m_nFirstPoint < 0) return false;
  const std::vector<int> near = c.LinesNear(x, y, filter);
  if (near.empty()) return false;
  const auto runTo = [&](int last, LineRun& to) {
    return ChooseRun(c.doc, c.view.m_nPickLine, c.view.m_nFirstPoint, last, to, filter == kTerrainOnly);
  };
  const std::vector<int> atTheClick = LinesAtTheClick(c, x, y, near);
  const bool reached = std::any_of(atTheClick.begin(), atTheClick.end(), [&](int last) {
    return runTo(last, run) && run.stop == RunStop::kReached && run.lines.back() == last;
  });
  if (!reached && !runTo(near.front(), run)) return false;
  c.view.m_nFirstPoint = run.points.front();
  for (int line : run.lines) LineFlag(c, line) = 1;
  c.port.Redraw();
  return true;
}

std::string PointText(const CBrel_WinDoc& doc, int point) {
  const CPointD p = doc.m_Sokuten.GetAt(point).GetPoint();
  return brel::Format("測点 (X=%.3f, Y=%.3f)", p.x, p.y);
}

// Where and why a way along the lines stopped ("…ため"), or empty.
std::string StopReason(const CBrel_WinDoc& doc, RunStop stop, int point, CPointD crossing) {
  const std::string at = PointText(doc, point);
  switch (stop) {
    case RunStop::kReached: return "";
    case RunStop::kBranch: return at + " で線が枝分かれしているため";
    case RunStop::kFreeEnd: return at + " で線がとぎれているため";
    case RunStop::kCrossing:
      return at + brel::Format(" の先の線に別の地形線が (X=%.3f, Y=%.3f) で交わっているため", crossing.x, crossing.y);
  }
  return "";
}

// Why a run stopped short of the line clicked as its last, or empty.
std::string StopText(const CBrel_WinDoc& doc, const LineRun& run) {
  const std::string reason = StopReason(doc, run.stop, run.points.back(), run.crossing);
  return reason.empty() ? "" : "連続線分は" + reason + "、そこで止まりました。";
}

// What became of the way round not taken, when there was one, or empty.
std::string OtherWayText(const CBrel_WinDoc& doc, const LineRun& run) {
  const int other = static_cast<int>(run.otherWay);
  if (other == 0) return "";
  if (run.otherReached) {
    const char* way = run.lines.size() < run.otherWay    ? "短いほうを回りました"
                      : run.lines.size() == run.otherWay ? "始点の線の、指定した位置から遠い端の側へ回りました"
                                                         : "始点の線を終点の線とつながる端の近くで指定したので、"
                                                           "輪をひと回りしました";
    return brel::Format("つながった線が輪になっているので、%s（反対回りは %d 本）。", way, other);
  }
  return brel::Format("反対回りは %d 本たどった", other) +
         StopReason(doc, run.otherStop, run.otherStopPoint, run.otherCrossing) +
         (run.stop == RunStop::kReached ? "、終点の線に届きません。" : "、そちらも届きません。");
}

constexpr const char* kContinueText = "残りの線は、その測点から続けて指定してください。";

// A run that stopped short of the line clicked as its last says where and how
// many lines it took.
void TellStop(EditContext& c, const LineRun& run) {
  const std::string stop = StopText(c.doc, run);
  if (stop.empty()) return;
  c.Ask(stop + brel::Format("指定した終点の線までは届かず、選んだのは %d 本です。", static_cast<int>(run.lines.size())) +
            OtherWayText(c.doc, run) + "\n\n" + kContinueText,
        "連続線分", brel::MsgButtons::Ok, brel::MsgIcon::Information);
}

// Before a value goes on every line of a run: which lines the run took (from
// where to where, how many, how long, and whether the other way round a ring
// was longer, or where it stopped short), asked so the user can decline.
bool ConfirmRun(EditContext& c, const LineRun& run, const char* value) {
  double length = 0.0;
  for (std::size_t k = 1; k < run.points.size(); ++k) {
    const CPointD a = c.doc.m_Sokuten.GetAt(run.points[k - 1]).GetPoint();
    const CPointD b = c.doc.m_Sokuten.GetAt(run.points[k]).GetPoint();
    length += std::hypot(b.x - a.x, b.y - a.y);
  }
  const int count = static_cast<int>(run.lines.size());
  const std::string taken = PointText(c.doc, run.points.front()) + " から" + PointText(c.doc, run.points.back()) +
                            brel::Format(" までの %d 本（長さ %.1f m）", count, length);
  const std::string stop = StopText(c.doc, run);
  std::string text = stop.empty() ? "連続線分として、" + taken + "を選びました。" + OtherWayText(c.doc, run)
                                  : stop + "指定した終点の線までは届かず、選んだのは" + taken + "です。" +
                                        OtherWayText(c.doc, run) + kContinueText;
  text += brel::Format("\n\n選んだ %d 本の線に%sを設定しますか？", count, value);
  return c.Ask(text, "連続線分", brel::MsgButtons::YesNo, brel::MsgIcon::Question) == brel::MsgAnswer::Yes;
}

// A height run that went the shorter way round a ring from the far end of its
// first line, so that the clicked point is not START: asks, naming both ways'
// counts, whether to start at the clicked point and go the other way round.
// いいえ, the default, keeps the shorter way; はい makes the other way `run` and
// the selection.
void OfferTheWayFromTheClickedPoint(EditContext& c, int clicked, LineRun& run) {
  if (!run.otherReached || run.points.front() == clicked) return;
  LineRun fromClicked;
  const int first = run.lines.front(), last = run.lines.back();
  if (!WalkRun(c.doc, first, clicked, last, fromClicked) || fromClicked.stop != RunStop::kReached ||
      fromClicked.lines.back() != last)
    return;
  const int shorter = static_cast<int>(run.lines.size()), other = static_cast<int>(fromClicked.lines.size());
  const std::string text =
      brel::Format("つながった線が輪になっているので、短いほうの %d 本を選びました。", shorter) +
      "START は始点の線のクリックした端ではなく、反対の端の" + PointText(c.doc, run.points.front()) + "です。\n\n" +
      "クリックした端の" + PointText(c.doc, clicked) +
      brel::Format("を START にして、反対回りの %d 本を選びますか？\n（いいえ：短いほうの %d 本のまま）", other, shorter);
  if (c.Ask(text, "連続線分", brel::MsgButtons::NoYes, brel::MsgIcon::Question) != brel::MsgAnswer::Yes) return;
  for (int line : run.lines) LineFlag(c, line) = 0;
  for (int line : fromClicked.lines) LineFlag(c, line) = 1;
  fromClicked.otherWay = run.lines.size();
  fromClicked.otherReached = true;
  run = std::move(fromClicked);
  c.view.m_nFirstPoint = clicked;
  c.port.Redraw();
}

// The run of the release, reflection and transmission modes: walked from the
// second pick, the end-point pick given up.
bool SelectPickedRun(EditContext& c, double x, double y, int filter, LineRun& run) {
  if (!SelectRun(c, x, y, filter, run)) return false;
  c.view.m_nPickPoint = -1;
  c.port.Redraw();
  return true;
}

// Heights along a run: START at P0, END at the last point, the points between
// by their path length from P0.
void InterpolateRunHeights(CBrel_WinDoc& doc, const std::vector<int>& points, double start, double end) {
  std::vector<double> along(points.size(), 0.0);
  for (std::size_t k = 1; k < points.size(); ++k) {
    CPointD a = doc.m_Sokuten.GetAt(points[k - 1]).GetPoint(), b = doc.m_Sokuten.GetAt(points[k]).GetPoint();
    along[k] = along[k - 1] + std::hypot(b.x - a.x, b.y - a.y);
  }
  double total = along.back();
  bool slope = std::fabs(end - start) > 0.0001 && total > 0.0;
  SetPointHeight(doc, points.front(), start);
  for (std::size_t k = 1; k + 1 < points.size(); ++k)
    SetPointHeight(doc, points[k], slope ? start + (end - start) * along[k] / total : start);
  SetPointHeight(doc, points.back(), end);
}

// The heights of every point, to tell afterwards which ones a step changed.
std::vector<double> PointHeights(const CBrel_WinDoc& doc) {
  std::vector<double> heights(static_cast<std::size_t>(doc.m_Sokuten.GetCapacity()));
  for (int p = 0; p < doc.m_Sokuten.GetCapacity(); ++p) heights[p] = doc.m_Sokuten.GetAt(p).GetHeight();
  return heights;
}

std::string LineHeights(double start, double end) {
  if (std::fabs(end - start) < 0.05) return brel::Format("%.1fm", start);
  return brel::Format("%.1fm〜%.1fm", start, end);
}

// A point's ground height is that of every line ending there: when the heights
// given to `edited` moved a point that another terrain line shares, say so,
// naming that line and its heights before and after.
void TellSharedPointChanges(EditContext& c, const std::vector<double>& before, const std::vector<int>& edited) {
  const CBrel_WinDoc& doc = c.doc;
  auto changed = [&](int p) {
    return p >= 0 && p < static_cast<int>(before.size()) &&
           std::fabs(doc.m_Sokuten.GetAt(p).GetHeight() - before[p]) > 1e-9;
  };
  std::string named;
  int count = 0;
  doc.m_Line.ForEachInUse([&](int slot, const CLineZokusei& line) {
    if (line.GetLineClass() != kTerrainLine || std::find(edited.begin(), edited.end(), slot) != edited.end()) return;
    const int a = line.GetStartIndex(), b = line.GetEndIndex();
    if (!changed(a) && !changed(b)) return;
    ++count;
    const CPointD pa = line.GetStartPoint(), pb = line.GetEndPoint();
    named += brel::Format("\n  (%.1f, %.1f)－(%.1f, %.1f)  ", pa.x, pa.y, pb.x, pb.y) +
             LineHeights(before[a], before[b]) + " → " +
             LineHeights(doc.m_Sokuten.GetAt(a).GetHeight(), doc.m_Sokuten.GetAt(b).GetHeight());
  });
  if (count == 0) return;
  c.Ask(brel::Format("地盤高を与えた測点を、ほかの地形線 %d 本も端点にしています。その線の地盤高も変わりました。", count) +
            named + "\n\n別の地盤高にするには、その線の端点を別の測点にしてください。",
        "地盤高", brel::MsgButtons::Ok, brel::MsgIcon::Information);
}

// What a value dialog changes on each line it applies to.
using LineChange = std::function<void(CLineZokusei&)>;
// Asks for a value, offering that of `offered`; on OK `change` applies it.
using AskLineChange = bool (*)(EditContext&, const CLineZokusei& offered, LineChange& change);

// The line-select dialog on the reflectivities and the offered line's kind; on
// OK the reflectivities go back to the project and the chosen kind is applied.
bool AskReflectionKind(EditContext& c, const CLineZokusei& offered, LineChange& change) {
  CLineSelectDlg dlg;
  dlg.CopyFrom(c.doc.m_Inf, offered.GetReflectionKind());
  if (!c.Run(c.dialogs.lineSelect, dlg)) return false;
  dlg.CopyTo(c.doc.m_Inf);
  int kind = dlg.m_nKind >= 0 ? dlg.m_nKind : offered.GetReflectionKind();
  change = [kind](CLineZokusei& line) { line.SetReflectionKind(kind); };
  return true;
}

bool AskTransmissivity(EditContext& c, const CLineZokusei& offered, LineChange& change) {
  CTransmissivityDlg dlg;
  dlg.m_dTransmissivity = offered.GetTransmissivity();
  if (!c.Run(c.dialogs.transmissivity, dlg)) return false;
  double value = dlg.m_dTransmissivity;
  change = [value](CLineZokusei& line) { line.SetTransmissivity(value); };
  return true;
}

void ChangeLines(CBrel_WinDoc& doc, const std::vector<int>& lines, const LineChange& change) {
  for (int index : lines) {
    CLineZokusei line = doc.m_Line.GetAt(index);
    change(line);
    doc.m_Line.SetAt(index, line);
  }
}

// The value of the terrain line nearest the click.
void SetOnPickedLine(EditContext& c, double x, double y, AskLineChange ask) {
  int index = c.NearLine(x, y, kTerrainOnly);
  if (index < 0) return;
  c.view.m_nPickLine = index;
  c.port.RefreshFeedback();
  LineChange change;
  if (ask(c, c.doc.m_Line.GetAt(index), change)) {
    ChangeLines(c.doc, {index}, change);
    c.Modified();
  }
  c.view.m_nPickLine = -1;
  c.MarkChanged();
}

// The value of every line of the run to the terrain line nearest the click,
// once the user agreed to the run, offering the first line's.
void SetOnRun(EditContext& c, double x, double y, AskLineChange ask, const char* value, EditMode backMode) {
  LineRun run;
  if (!SelectPickedRun(c, x, y, kTerrainOnly, run)) return;
  LineChange change;
  if (ConfirmRun(c, run, value) && ask(c, c.doc.m_Line.GetAt(run.lines.front()), change)) {
    ChangeLines(c.doc, run.lines, change);
    c.Modified();
  }
  EndRun(c, backMode);
}

}  // namespace

std::vector<int> DepthLineChain(const CBrel_WinDoc& doc, int picked) {
  const CLine& lines = doc.m_Line;
  std::vector<int> chain{picked};
  const CLineZokusei start = lines.GetAt(picked);
  for (int p : {start.GetStartIndex(), start.GetEndIndex()}) {
    int current = picked;
    while (p >= 0 && p < doc.m_Sokuten.GetCapacity()) {
      CSokutenZokusei at = doc.m_Sokuten.GetAt(p);
      if (at.GetLinkCount() != 2) break;
      int next = at.GetLink(0) == current ? at.GetLink(1) : at.GetLink(0);
      if (next == picked) return chain;  // a closed ring: all of it has been met
      if (next < 0 || next >= lines.GetCapacity() || chain.size() > static_cast<std::size_t>(lines.GetCount()))
        break;
      chain.push_back(next);
      p = OtherEnd(lines.GetAt(next), p);
      current = next;
    }
  }
  return chain;
}

void OnClickDepthLine(EditContext& c, double x, double y) {
  bool release = c.view.m_nEditMode == kModeDepthLineRelease;
  int picked = c.NearLine(x, y, release ? kDepthOnly : kPlainOrDepth);
  if (picked < 0) return;
  c.view.m_nPickLine = picked;
  std::vector<int> chain = DepthLineChain(c.doc, picked);
  if (release) {
    SetClassKeepingBoundary(c.doc, picked, kPlainLine);
    for (std::size_t k = 1; k < chain.size(); ++k) SetClass(c.doc, chain[k], kPlainLine, kGroundHeightLine);
    c.Modified();
    c.MarkChanged();
  } else if (!c.view.m_pLineSel.empty()) {
    int flag = LineFlag(c, picked) == 1 ? 0 : 1;
    for (int line : chain) LineFlag(c, line) = flag;
    c.port.RefreshFeedback();
  }
  c.view.m_nPickLine = -1;
}

int OnRClickDepthLineSet(EditContext& c) {
  double h = kUnknownHeight;
  std::vector<int> selected;
  for (std::size_t i = 0; i < c.view.m_pLineSel.size(); ++i) {
    int index = static_cast<int>(i);
    if (c.view.m_pLineSel[i] != 1 || index >= c.doc.m_Line.GetCapacity()) continue;
    CLineZokusei line = c.doc.m_Line.GetAt(index);
    if (line.GetState() < 0) continue;
    selected.push_back(index);
    if (h > 99999.0) h = c.view.m_dLastDepthHeight;
  }
  // The first selected depth line offers its own height.
  for (int index : selected) {
    CLineZokusei line = c.doc.m_Line.GetAt(index);
    if (line.GetLineClass() == kDepthLine) {
      h = line.GetLineHeight();
      break;
    }
  }
  if (h >= 99999.0) return -1;
  CGroundHeightValueDlg dlg;
  dlg.m_dHeight = h;
  if (c.Run(c.dialogs.groundHeightValue, dlg)) {
    double height = dlg.m_dHeight;
    ChangeLines(c.doc, selected, [&](CLineZokusei& line) {
      line.SetLineHeight(height);
      line.SetLineClass(kDepthLine);
      SetPointHeight(c.doc, line.GetStartIndex(), height);
      SetPointHeight(c.doc, line.GetEndIndex(), height);
    });
    c.view.m_dLastDepthHeight = height;
    c.Modified();
  }
  ClearSelectionFlags(c);
  c.MarkChanged();
  return 0;
}

void OnClickTerrainLineSet(EditContext& c, double x, double y) {
  bool auxiliary = c.view.m_nEditMode == kModeAuxLineSet;
  if (PickLineEnd(c, x, y, auxiliary ? kPlainOrAuxiliary : kPlainOrTerrain) != 0) return;
  c.view.m_nPickPoint = -1;
  CGroundHeightDlg dlg;
  dlg.OnInitDialog(c.doc, c.view.m_nEditMode, c.view.m_nPickLine, c.view.m_nFirstPoint, c.view.m_nSecondPoint);
  if (c.Run(c.dialogs.groundHeight, dlg)) {
    SetClass(c.doc, c.view.m_nPickLine, auxiliary ? kAuxiliaryLine : kTerrainLine, dlg.m_nChoice);
    if (dlg.m_nChoice == kGroundHeightLine) {
      const std::vector<double> before = PointHeights(c.doc);
      SetPointHeight(c.doc, c.view.m_nFirstPoint, dlg.m_dStartHeight);
      SetPointHeight(c.doc, c.view.m_nSecondPoint, dlg.m_dEndHeight);
      c.MarkChanged();
      TellSharedPointChanges(c, before, {c.view.m_nPickLine});
    }
    c.Modified();
  }
  c.ClearPicks();
  c.MarkChanged();
}

void OnClickTerrainRunStart(EditContext& c, double x, double y) {
  EditMode mode = c.view.m_nEditMode;
  if (PickLineEnd(c, x, y, IsAuxiliaryMode(mode) ? kPlainOrAuxiliary : kPlainOrTerrain) != 0) return;
  c.view.m_nSecondPoint = c.view.m_nPickPoint = -1;
  c.view.SetEditMode(mode == kModeBoundaryRunStart       ? kModeBoundaryRunEnd
                     : mode == kModeGroundHeightRunStart ? kModeGroundHeightRunEnd
                                                         : kModeAuxRunEnd);
}

void OnClickTerrainRunEnd(EditContext& c, double x, double y) {
  EditMode mode = c.view.m_nEditMode;
  bool auxiliary = mode == kModeAuxRunEnd;
  const int clicked = c.view.m_nFirstPoint;
  LineRun run;
  if (!SelectRun(c, x, y, auxiliary ? kPlainOrAuxiliary : kPlainOrTerrain, run)) return;
  TellStop(c, run);
  if (mode != kModeBoundaryRunEnd) OfferTheWayFromTheClickedPoint(c, clicked, run);
  c.view.m_nSecondPoint = run.points.back();
  c.port.Redraw();
  CGroundHeightDlg dlg;
  dlg.OnInitDialog(c.doc, mode, c.view.m_nPickLine, c.view.m_nFirstPoint, c.view.m_nSecondPoint);
  // Heights go on the run's ends: which points those are, before they are typed.
  if (mode != kModeBoundaryRunEnd)
    dlg.m_strRunNote = (run.points.front() == clicked
                            ? "START は始点の線のクリックした端の" + PointText(c.doc, run.points.front())
                            : "START は始点の線のクリックした端ではなく、反対の端の" +
                                  PointText(c.doc, run.points.front()) + "（線を短いほうへたどったため）") +
                       "、END は" + PointText(c.doc, run.points.back()) + "です。";
  if (c.Run(c.dialogs.groundHeight, dlg)) {
    const std::vector<double> before = PointHeights(c.doc);
    if (dlg.m_nChoice == kGroundHeightLine) InterpolateRunHeights(c.doc, run.points, dlg.m_dStartHeight, dlg.m_dEndHeight);
    for (int line : run.lines) SetClass(c.doc, line, auxiliary ? kAuxiliaryLine : kTerrainLine, dlg.m_nChoice);
    c.Modified();
    c.MarkChanged();
    TellSharedPointChanges(c, before, run.lines);
  }
  EndRun(c, mode == kModeBoundaryRunEnd       ? kModeBoundaryRunStart
            : mode == kModeGroundHeightRunEnd ? kModeGroundHeightRunStart
                                              : kModeAuxRunStart);
}

void OnClickTerrainLineRelease(EditContext& c, double x, double y) {
  int line =
      c.NearLine(x, y, c.view.m_nEditMode == kModeAuxLineRelease ? kAuxiliaryOnly : kTerrainOnly);
  if (line < 0) return;
  SetClass(c.doc, line, kPlainLine, kGroundHeightLine);
  c.Modified();
  c.MarkChanged();
}

void OnClickRunStart(EditContext& c, double x, double y) {
  EditMode mode = c.view.m_nEditMode;
  if (PickLineEnd(c, x, y, mode == kModeAuxRunReleaseStart ? kAuxiliaryOnly : kTerrainOnly) != 0) return;
  c.view.SetEditMode(mode == kModeTerrainRunReleaseStart ? kModeTerrainRunReleaseEnd
                     : mode == kModeAuxRunReleaseStart   ? kModeAuxRunReleaseEnd
                     : mode == kModeReflectivityRunStart ? kModeReflectivityRunEnd
                                                         : kModeTransmissivityRunEnd);
}

void OnClickReleaseRunEnd(EditContext& c, double x, double y) {
  bool auxiliary = c.view.m_nEditMode == kModeAuxRunReleaseEnd;
  LineRun run;
  if (!SelectPickedRun(c, x, y, auxiliary ? kAuxiliaryOnly : kTerrainOnly, run)) return;
  TellStop(c, run);
  if (c.Ask("選択したﾃﾞｰﾀを解除します。", "解除", brel::MsgButtons::YesNo, brel::MsgIcon::Warning) ==
      brel::MsgAnswer::Yes) {
    for (int line : run.lines) SetClass(c.doc, line, kPlainLine, kGroundHeightLine);
    c.Modified();
    c.doc.RebuildPointLinks(auxiliary ? 3 : 1);
  }
  EndRun(c, auxiliary ? kModeAuxRunReleaseStart : kModeTerrainRunReleaseStart);
}

void OnClickReflectionSet(EditContext& c, double x, double y) { SetOnPickedLine(c, x, y, AskReflectionKind); }
void OnClickReflectionRunEnd(EditContext& c, double x, double y) {
  SetOnRun(c, x, y, AskReflectionKind, "反射率", kModeReflectivityRunStart);
}
void OnClickTransmissionSet(EditContext& c, double x, double y) { SetOnPickedLine(c, x, y, AskTransmissivity); }
void OnClickTransmissionRunEnd(EditContext& c, double x, double y) {
  SetOnRun(c, x, y, AskTransmissivity, "透過率", kModeTransmissivityRunStart);
}

void BindAttributeSteps(EditModeTable& t) {
  for (EditMode mode : {kModeDepthLineSet, kModeDepthLineRelease}) t.BindClick(mode, WorldStep<OnClickDepthLine>());
  t.BindConfirm(kModeDepthLineSet, OnRClickDepthLineSet);
  for (EditMode mode : {kModeTerrainLineSet, kModeAuxLineSet}) t.BindClick(mode, WorldStep<OnClickTerrainLineSet>());
  for (EditMode mode : {kModeBoundaryRunStart, kModeGroundHeightRunStart, kModeAuxRunStart})
    t.BindClick(mode, WorldStep<OnClickTerrainRunStart>());
  for (EditMode mode : {kModeBoundaryRunEnd, kModeGroundHeightRunEnd, kModeAuxRunEnd})
    t.BindClick(mode, WorldStep<OnClickTerrainRunEnd>());
  for (EditMode mode : {kModeTerrainLineRelease, kModeAuxLineRelease})
    t.BindClick(mode, WorldStep<OnClickTerrainLineRelease>());
  for (EditMode mode :
       {kModeTerrainRunReleaseStart, kModeAuxRunReleaseStart, kModeReflectivityRunStart, kModeTransmissivityRunStart})
    t.BindClick(mode, WorldStep<OnClickRunStart>());
  for (EditMode mode : {kModeTerrainRunReleaseEnd, kModeAuxRunReleaseEnd})
    t.BindClick(mode, WorldStep<OnClickReleaseRunEnd>());
  t.BindClick(kModeReflectivity, WorldStep<OnClickReflectionSet>());
  t.BindClick(kModeReflectivityRunEnd, WorldStep<OnClickReflectionRunEnd>());
  t.BindClick(kModeTransmissivity, WorldStep<OnClickTransmissionSet>());
  t.BindClick(kModeTransmissivityRunEnd, WorldStep<OnClickTransmissionRunEnd>());
}
