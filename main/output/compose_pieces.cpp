// The model pieces of the drawing sheet: arrows, averaging areas, terrain lines
// and isobaths with their height labels, and the calculation-area grid.
#include "main/output/compose_sheet.h"

#include "main/model/area_frame.h"
#include "main/model/geometry.h"
#include "main/model/wave_direction.h"
#include "main/output/plot_chains.h"
#include "platform/numbers.h"

#include <cmath>

namespace brel::output {

namespace {

using brel::kPi;
// A point counts as unplaced only when both its x and its y exceed this value.
constexpr double kUnplaced = 99999999.9;
// These match the rows of kLayers in compose_sheet.cpp, where row n − 1 is layer n: north 2,
// incident 3, isobaths 4, grid 5, averaging areas 10.
constexpr int kNorthLayer = 2, kIncidentLayer = 3, kIsobathLayer = 4, kGridLayer = 5, kAverageLayer = 10;

bool IsPlaced(CPointD p) { return !(p.x > kUnplaced && p.y > kUnplaced); }

void PlotSegment(PlotWriter& plot, const SheetFrame& sheet, CPointD a, CPointD b, int layer) {
  CPointD pa, pb;
  // A negative result means the segment misses the sheet; otherwise pa and pb are the paper ends
  // after clipping.
  if (sheet.SegmentToPaper(a, b, pa, pb) >= 0) plot.PltLine(pa.x, pa.y, pb.x, pb.y, layer);
}

}  // namespace

void PlotNorthArrow(PlotWriter& plot, const CBrel_WinDoc& doc, const SheetFrame& sheet, double viewAngle) {
  const CBrel_Inf& inf = doc.m_Inf;
  CPointD p;
  if (!IsPlaced(inf.m_ptNorthArrow) || !sheet.PointToPaper(inf.m_ptNorthArrow, p)) return;
  // d is north's angle clockwise from paper up. North 90 gives 360, wrapped to 0; north 0 (along
  // +X) gives 450 − 360 = 90; north 180 gives 270.
  double d = 360.0 - (inf.m_dMagneticNorth - 90.0);
  if (d > 359.99999) d -= 360.0;
  const double theta = d * kDegree + viewAngle * kDegree;
  // u is the unit vector towards north on paper (θ = 0 gives (0, 1)) and v is at right angles to
  // its right; at(along, across) steps from p along each.
  const CPointD u(std::sin(theta), std::cos(theta)), v(std::cos(theta), -std::sin(theta));
  const auto at = [&p, &u, &v](double along, double across) {
    return CPointD(p.x + along * u.x + across * v.x, p.y + along * u.y + across * v.y);
  };
  plot.PltArc(p.x - 6.0, p.y, p.x, p.y, p.x - 6.0, p.y, 1, kNorthLayer);
  const CPointD barA = at(0.0, -12.0), barB = at(0.0, 12.0);
  plot.PltLine(barA.x, barA.y, barB.x, barB.y, kNorthLayer);
  // The shaft runs from 22 behind p to 26 ahead, across a bar 24 long; the two lines below draw
  // the head from the tip to one side, then back across the shaft.
  const CPointD tail = at(-22.0, 0.0), tip = at(26.0, 0.0);
  plot.PltLine(tail.x, tail.y, tip.x, tip.y, kNorthLayer);
  const CPointD back = at(19.0, -3.0), across = at(15.0, 3.0);
  plot.PltLine(tip.x, tip.y, back.x, back.y, kNorthLayer);
  plot.PltLine(back.x, back.y, across.x, across.y, kNorthLayer);
  // The text angle of the N label. For example, a view angle of 0 with d = 0 gives an angle just
  // under 360.
  const double psi = 360.0 - std::fmod(viewAngle + d + 0.000001, 360.0);
  plot.PltText(tip.x - std::cos(psi * kDegree), tip.y - std::sin(psi * kDegree), 4.0, 4.0,
               Cp932String::FromBytes("N"), psi, kNorthLayer);
}

void PlotIncidentArrow(PlotWriter& plot, const CBrel_WinDoc& doc, const SheetFrame& sheet, double viewAngle) {
  const CBrel_Inf& inf = doc.m_Inf;
  CPointD p;
  if (!IsPlaced(inf.m_ptIncidentInfo) || !sheet.PointToPaper(inf.m_ptIncidentInfo, p)) return;
  // With a view angle of 0 and D = 0, ψ = 180°, so r = p + 21·(−1, 0) lies to the left of p and
  // the arrow from r to p points along +X; D = 90 puts r below p.
  const double psi = (180.0 - TravelDirection(inf)) * kDegree + viewAngle * kDegree;
  const CPointD r(p.x + 21.0 * std::cos(psi), p.y - 21.0 * std::sin(psi));
  plot.PltArrow(r.x, r.y, p.x, p.y, 3.0, 2.0, 10, kIncidentLayer);
  const Cp932String text = Cp932String::FromBytes(Format("H=%3.2fm", inf.m_dWaveHeight));
  // The ends are ordered by x so that the height label reads left to right along the arrow.
  const CPointD a = r.x > p.x ? p : r, b = r.x > p.x ? r : p;
  const TextPlacement t = PltTextAlongSegment(a.x, a.y, b.x, b.y, static_cast<int>(text.size()), 1.5, 1.5);
  plot.PltText(t.x, t.y, 3.0, 3.0, text, t.angle, kIncidentLayer);
}

void PlotAverageAreas(PlotWriter& plot, const CBrel_WinDoc& doc, const SheetFrame& sheet) {
  for (auto pos = doc.m_AveArea.GetHeadPosition(); pos != CAveArea::kNoPosition;) {
    const CPointList* polygon = doc.m_AveArea.GetNext(pos);
    // Only consecutive vertices are joined; no closing edge from the last point to the first is
    // added here.
    for (int i = 0; i + 1 < polygon->GetCount(); ++i)
      PlotSegment(plot, sheet, polygon->GetAt(i), polygon->GetAt(i + 1), kAverageLayer);
  }
}

void PlotAverageValues(PlotWriter& plot, const CBrel_WinDoc& doc, const SheetFrame& sheet) {
  const double s = doc.m_Inf.m_dAverageTextSize;
  for (int i = 0; i < doc.m_AveArea.GetCount(); ++i) {
    const double value = doc.m_AveArea.GetValue(i);
    CPointD p;
    // Values below 0.0005 would print as 0.000 under %4.3f, so they are skipped, as are labels off
    // the sheet.
    if (value < 0.0005 || !sheet.PointToPaper(doc.m_AveArea.GetLabelPos(i), p)) continue;
    const Cp932String text = Cp932String::FromBytes(Format("%4.3f", value));
    const double n = static_cast<double>(text.size());
    // The label is shifted left by a quarter of s for each byte of text and down by half of s.
    plot.PltText(p.x - n * s / 4.0, p.y - s / 2.0, s, s, text, 0.0, kAverageLayer);
  }
}

void PlotTerrainLines(PlotWriter& plot, const CBrel_WinDoc& doc, const SheetFrame& sheet) {
  const CBrel_Inf& inf = doc.m_Inf;
  ChainLabels labels(ChainRule::kIsobath);
  for (int i = 0; i < doc.m_Line.GetCount(); ++i) {
    const CLineZokusei line = doc.m_Line.GetAt(i);
    const int lineClass = line.GetLineClass();
    const int kind = line.GetReflectionKind();
    // Skipped: lines not in use, lines that are neither terrain nor depth lines, and depth lines
    // while depth contours are off.
    if (line.GetState() < 0 || (lineClass != kTerrainLine && (lineClass != kDepthLine || inf.m_nDepthContour == 0)))
      continue;
    // A reflection kind outside 0..kReflectKinds − 1 would index past m_nLineStyle; style 0 means
    // the line is not drawn.
    if (lineClass == kTerrainLine && (kind < 0 || kind >= kReflectKinds || inf.m_nLineStyle[kind] == 0)) continue;
    CPointD a, b;
    const int clip = sheet.SegmentToPaper(line.GetStartPoint(), line.GetEndPoint(), a, b);
    if (clip < 0) continue;
    if (lineClass == kTerrainLine) {
      plot.PltLine(a.x, a.y, b.x, b.y, StyleLayer(inf.m_nLineStyle[kind]));
      continue;
    }
    plot.PltLine(a.x, a.y, b.x, b.y, kIsobathLayer);
    // Labels are collected only when contour values are on, and are all written on the isobath
    // layer after the last edge.
    if (inf.m_nDepthContourValue != 0)
      labels.AddEdge(a, line.GetStartIndex(), EndMoved(clip, 1), b, line.GetEndIndex(), EndMoved(clip, 2),
                     line.GetLineHeight());
  }
  labels.Write(plot, kIsobathLayer);
}

void PlotAreaGrid(PlotWriter& plot, const CBrel_WinDoc& doc, const SheetFrame& sheet) {
  const double pitch = doc.m_CalArea.GetPitch();
  const int nx = doc.m_CalArea.GetCountX(), ny = doc.m_CalArea.GetCountY();
  // Only the lines near the world box of the sheet, whatever the counts.
  const AreaBox box = AreaFrame(doc).BoxOfWorld(sheet.XMin(), sheet.XMax(), sheet.YMin(), sheet.YMax());
  // Rows i run along v, from 0 to ny − 1, and columns j run along u, from 0 to nx − 1; each line
  // drawn spans the full length of the area.
  const auto [iFirst, iLast] = GridLinesNear(box.vLow, box.vHigh, pitch, 0, ny - 1);
  const auto [jFirst, jLast] = GridLinesNear(box.uLow, box.uHigh, pitch, 0, nx - 1);
  for (int i = iFirst; i <= iLast; ++i)
    PlotSegment(plot, sheet, AreaToWorld(doc, 0.0, i * pitch), AreaToWorld(doc, (nx - 1) * pitch, i * pitch),
                kGridLayer);
  for (int j = jFirst; j <= jLast; ++j)
    PlotSegment(plot, sheet, AreaToWorld(doc, j * pitch, 0.0), AreaToWorld(doc, j * pitch, (ny - 1) * pitch),
                kGridLayer);
}

}  // namespace brel::output
