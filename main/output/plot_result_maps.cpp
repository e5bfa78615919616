// The computed maps of the drawing sheet: the depth-check contour map with its
// height labels, the depth-check and result digital maps, and the result contour
// map with its level labels.
#include "main/output/compose_sheet.h"
#include "main/output/plot_chains.h"

#include "platform/numbers.h"

#include <cmath>
#include <utility>
#include <vector>

namespace brel::output {

namespace {

constexpr int kDepthCheckLayer = 6, kResultMapLayer = 7, kResultContourLayer = 8, kWhiteContourLayer = 9,
              kDepthMapLayer = 11;

// How one digital map writes a node.
struct DigitalMapStyle {
  bool (*shown)(const CDigitalMap& map, int node);
  double (*value)(const CBrel_WinDoc& doc, const CCalValue& node);
  const char* format;
  double centring;  // bytes of the text left of the node, less half the text
  int layer;
};

// A small circle with a dot at every shown node, the value above it along the
// grid row, roughly centred over the node.
void PlotDigitalMap(PlotWriter& plot, const CBrel_WinDoc& doc, const SheetFrame& sheet, double viewAngle,
                    const DigitalMapStyle& style) {
  const CDigitalMap& map = doc.m_DigitalMap;
  const double s = doc.m_Inf.m_dMapTextSize;
  const double turn = doc.m_Inf.m_dAreaRotation + viewAngle;
  const double c = std::cos(turn * kDegree), sn = std::sin(turn * kDegree);
  for (int i = 0; i < map.GetNodeCount(); ++i) {
    if (!style.shown(map, i)) continue;
    const CCalValue node = map.GetNode(i);
    CPointD p;
    if (!sheet.PointToPaper(AreaToWorld(doc, node.GetPoint().x, node.GetPoint().y), p)) continue;
    plot.PltMark(p.x, p.y, 0.3, 21, style.layer);
    const Cp932String text = Cp932String::FromBytes(Format(style.format, style.value(doc, node)));
    const double along = -(static_cast<double>(text.size()) - style.centring) * s / 2.0, up = 0.5;
    // The offset turned clockwise into the grid's orientation on paper.
    plot.PltText(p.x + along * c + up * sn, p.y - along * sn + up * c, s, s, text, -turn, style.layer);
  }
}

int ContourLayer(const CBrel_Inf& inf) {
  return inf.m_nColorContour == 1 && inf.m_nContourLineColor == 1 ? kWhiteContourLayer : kResultContourLayer;
}

const CContGroup& ResultContours(const CBrel_WinDoc& doc) {
  return doc.m_ResultContGroup[doc.m_Inf.m_nValueKind != 0 ? 1 : 0];
}

CPointD ContourPointInWorld(const CBrel_WinDoc& doc, const CContGroup& group, int line, int j) {
  const CPointF p = group.GetPoint(line, j).point;
  return AreaToWorld(doc, p.x, p.y);
}

bool Coincide(CPointD a, CPointD b) { return std::fabs(a.x - b.x) <= 0.001 && std::fabs(a.y - b.y) <= 0.001; }

// One result contour polyline: its drawn segments that the sheet accepts, joined
// on paper into chains and written as polylines. Label segments stay open.
void PlotContourPolyline(PlotWriter& plot, const CBrel_WinDoc& doc, const SheetFrame& sheet, const CContGroup& group,
                         int line, int layer) {
  const int n = group.GetPointCount(line);
  PaperChains chains(ChainRule::kIsobath);
  PaperVertices& vertices = chains.Vertices();
  for (int j = 1; j < n; ++j) {
    const CContPoint from = group.GetPoint(line, j - 1);
    if (from.drawn == 0 || from.label == 1) continue;
    CPointD pa, pb;
    const int clip = sheet.SegmentToPaper(ContourPointInWorld(doc, group, line, j - 1),
                                          ContourPointInWorld(doc, group, line, j), pa, pb);
    if (clip < 0) continue;
    const int va = vertices.Vertex(pa, j - 1, EndMoved(clip, 1));
    int vb;
    if (EndMoved(clip, 2))
      vb = vertices.Vertex(pb, j, true);
    else if (const int first = vertices.VertexOf(0); j == n - 1 && first >= 0 && Coincide(pb, vertices.At(first)))
      vb = first;  // the line closes on itself
    else
      vb = vertices.Vertex(pb, j, false);
    chains.AddEdge(va, vb);
  }

  chains.Walk([&](const PaperChains::Chain& chain) {
    // A ring is written closed, without the walk's return to its start.
    const bool closed = chain.back >= 0;
    const std::size_t reached = chain.path.size() - (closed ? 1 : 0);
    // Vertices that coincide with the one before them are left out.
    std::vector<CPointD> kept{vertices.At(chain.path[0])};
    for (std::size_t i = 1; i < reached; ++i) {
      const CPointD p = vertices.At(chain.path[i]);
      if (!Coincide(p, kept.back())) kept.push_back(p);
    }
    if (kept.size() < 2) return;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      const int pen = i == 0 ? 0 : i + 1 == kept.size() ? 2 : 1;
      plot.PltPolyline(kept[i].x, kept[i].y, pen, closed ? 1 : 0, layer);
    }
  });
}

// The level of a polyline centred in every label gap it left open, straddling
// the line's course.
void PlotContourLabels(PlotWriter& plot, const CBrel_WinDoc& doc, const SheetFrame& sheet, const CContGroup& group,
                       int line, int layer) {
  const double s = doc.m_Inf.m_dContourTextSize;
  for (int j = 1; j < group.GetPointCount(line); ++j) {
    const CContPoint from = group.GetPoint(line, j - 1);
    if (from.drawn == 0 || from.label != 1) continue;
    CPointD pa, pb;
    if (sheet.SegmentToPaper(ContourPointInWorld(doc, group, line, j - 1), ContourPointInWorld(doc, group, line, j),
                             pa, pb) < 0)
      continue;
    if (pb.x < pa.x) std::swap(pa, pb);
    const Cp932String text = Cp932String::FromBytes(Format("%3.2f", group.GetLevel(line)));
    const TextPlacement t =
        PltTextAlongSegment(pa.x, pa.y, pb.x, pb.y, static_cast<int>(text.size()), s / 2.0, -s / 2.0);
    plot.PltText(t.x, t.y, s, s, text, t.angle, layer);
  }
}

}  // namespace

void PlotDepthCheckContours(PlotWriter& plot, const CBrel_WinDoc& doc, const SheetFrame& sheet) {
  const CHCheckPoint& points = doc.m_HCheckPoint;
  const CHCheckLine& segments = doc.m_HCheckLine;
  if (points.GetCount() <= 0 || segments.GetCount() <= 0) return;
  ChainLabels labels(ChainRule::kDepthCheck);
  for (int k = 0; k < segments.GetCount(); ++k) {
    const int i = segments.GetStart(k), j = segments.GetEnd(k);
    const CPointF a = points.GetPoint(i), b = points.GetPoint(j);
    CPointD pa, pb;
    const int clip = sheet.SegmentToPaper(AreaToWorld(doc, a.x, a.y), AreaToWorld(doc, b.x, b.y), pa, pb);
    if (clip < 0) continue;
    plot.PltLine(pa.x, pa.y, pb.x, pb.y, kDepthCheckLayer);
    labels.AddEdge(pa, i, EndMoved(clip, 1), pb, j, EndMoved(clip, 2), points.GetHeight(i));
  }
  labels.Write(plot, kDepthCheckLayer);
}

void PlotDepthCheckDigitalMap(PlotWriter& plot, const CBrel_WinDoc& doc, const SheetFrame& sheet, double viewAngle) {
  static constexpr DigitalMapStyle kStyle{
      [](const CDigitalMap& map, int node) { return map.GetDepthMark(node) != 0; },
      [](const CBrel_WinDoc&, const CCalValue& node) { return static_cast<double>(node.GetDepth()); }, "%2.1f",
      1.75, kDepthMapLayer};
  PlotDigitalMap(plot, doc, sheet, viewAngle, kStyle);
}

void PlotResultDigitalMap(PlotWriter& plot, const CBrel_WinDoc& doc, const SheetFrame& sheet, double viewAngle) {
  static constexpr DigitalMapStyle kStyle{
      [](const CDigitalMap& map, int node) { return map.GetResultMark(node) != 0; },
      [](const CBrel_WinDoc& d, const CCalValue& node) {
        return node.GetResult(d.m_Inf.m_nValueKind == 1 ? 1 : 0, d.m_DigitalMap.GetWaveHeight());
      },
      "%3.2f", 2.75, kResultMapLayer};
  PlotDigitalMap(plot, doc, sheet, viewAngle, kStyle);
}

void PlotResultContours(PlotWriter& plot, const CBrel_WinDoc& doc, const SheetFrame& sheet) {
  const CContGroup& group = ResultContours(doc);
  const int layer = ContourLayer(doc.m_Inf);
  for (int line = 0; line < group.GetLineCount(); ++line)
    PlotContourPolyline(plot, doc, sheet, group, line, layer);
  for (int line = 0; line < group.GetLineCount(); ++line) PlotContourLabels(plot, doc, sheet, group, line, layer);
}

}  // namespace brel::output
