#include "main/view/view_commands.h"

#include <algorithm>
#include <cmath>

#include "main/model/geometry.h"
#include "platform/numbers.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kCanvasCentre = 15000.0;
// Beyond any model coordinate, so the first point sets the box.
constexpr double kBoxStart = 100000000000000.0;
// Depths below this mark a position with no grid node.
constexpr double kNoNodeDepth = -9990.0;

double Radians(double degrees) { return degrees * kPi / 180.0; }

// A point turned about (0, 0) by the cosine and sine given, without scale.
CPointD Turned(double x, double y, double c, double s) {
  double tx = 0.0, ty = 0.0;
  WorldToPaper(x, y, 0.0, 0.0, c, s, 1.0, 0.0, 0.0, tx, ty);
  return {tx, ty};
}

// Origin at `centre`, the box corners as the survey table's extent, and the
// canvas centre scrolled to the middle.
void Place(ViewState& view, CBrel_WinDoc& doc, CPointD centre, CPointD extentMin, CPointD extentMax) {
  view.frame.SetOrigin(centre.x, centre.y);
  doc.m_Sokuten.SetExtentMin(extentMin);
  doc.m_Sokuten.SetExtentMax(extentMax);
  CentreScroll(view);
}

// The scale that fits the world box (max corner, min corner) into the client area.
void FitClient(ViewState& view, CPointD boxMax, CPointD boxMin) {
  view.frame.FitScale(boxMax, boxMin, CPointD(view.clientWidth, view.clientHeight), CPointD(0.0, 0.0), 0);
}

}  // namespace

void CentreScroll(ViewState& view) {
  view.frame.SetCenter(static_cast<int>(kCanvasCentre), static_cast<int>(kCanvasCentre));
  view.scrollX = brel::TruncateToInt(kCanvasCentre - view.clientWidth * 0.5);
  view.scrollY = brel::TruncateToInt(kCanvasCentre - view.clientHeight * 0.5);
}

void InitialUpdate(ViewState& view, CBrel_WinDoc& doc) {
  view.frame.SetAngle(doc.m_Inf.m_dRotation);
  FitAll(view, doc);
}

void FitAll(ViewState& view, CBrel_WinDoc& doc) {
  double angle = 0.0;
  view.frame.GetAngle(angle);
  const double c = std::cos(Radians(angle));
  const double s = std::sin(Radians(angle));

  double minX = kBoxStart, minY = kBoxStart, maxX = -kBoxStart, maxY = -kBoxStart;
  int used = 0;
  const CSokuten& table = doc.m_Sokuten;
  for (int i = 0; i < table.GetCapacity(); ++i) {
    const CSokutenZokusei point = table.GetAt(i);
    if (point.GetState() < 0) continue;
    const CPointD p = Turned(point.GetPoint().x, point.GetPoint().y, c, s);
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
    ++used;
  }
  if (used > 1)
    FitClient(view, CPointD(maxX, maxY), CPointD(minX, minY));
  else
    view.frame.SetScale(1.0);
  if (used == 0) {
    const CPointD middle(kCanvasCentre, kCanvasCentre);
    Place(view, doc, middle, middle, middle);
    return;
  }
  // Back from the turned frame into world coordinates.
  const double bc = std::cos(Radians(-angle));
  const double bs = std::sin(Radians(-angle));
  Place(view, doc, Turned((minX + maxX) * 0.5, (minY + maxY) * 0.5, bc, bs), Turned(minX, minY, bc, bs),
        Turned(maxX, maxY, bc, bs));
}

void BaseScreen(ViewState& view, CBrel_WinDoc& doc) {
  const CBrel_Inf& inf = doc.m_Inf;
  const double hx = (inf.m_nDrawWidth * inf.m_nScale) / 1000.0 * 0.5;
  const double hy = (inf.m_nDrawHeight * inf.m_nScale) / 1000.0 * 0.5;
  const CPointD boxMin(inf.m_dCenterX - hx, inf.m_dCenterY - hy);
  const CPointD boxMax(inf.m_dCenterX + hx, inf.m_dCenterY + hy);
  const CPointD centre((boxMin.x + boxMax.x) * 0.5, (boxMin.y + boxMax.y) * 0.5);
  FitClient(view, boxMax, boxMin);
  Place(view, doc, centre, boxMin, boxMax);
}

void ZoomInMode(ViewState& view) { view.EnterZoom(kModeZoomIn); }
void ZoomOutMode(ViewState& view) { view.EnterZoom(kModeZoomOut); }
void RotateMode(ViewState& view) { view.SetEditMode(kModeRotateCentre); }

bool CanRestoreRotation(const CBrel_WinDoc& doc) {
  const double saved = doc.m_Inf.m_dSavedRotation;
  return saved <= 99999999.9 && std::fabs(saved - doc.m_Inf.m_dRotation) >= 0.01;
}

void RestoreRotation(ViewState& view, CBrel_WinDoc& doc) {
  view.SetEditMode(kModeNone);
  view.frame.SetAngle(doc.m_Inf.m_dSavedRotation);
  doc.m_Inf.m_dRotation = doc.m_Inf.m_dSavedRotation;
  doc.m_Inf.m_dSavedRotation = kUnsetCoordD;
  doc.SetModifiedFlag();
}

void FlipToggle(unsigned char& toggle) { toggle = toggle ? 0 : 1; }

std::string StatusCoordsText(const ViewState& view, const CBrel_WinDoc& doc) {
  double x = view.m_dMouseX, y = view.m_dMouseY;
  view.frame.LogicalToWorld(x, y);
  if (doc.m_Inf.m_nCalcState != 0) {
    const CPointD origin = doc.m_CalArea.GetOrigin();
    const double pitch = doc.m_CalArea.GetPitch();
    const double t = -doc.m_Inf.m_dAreaRotation * kPi / 180.0;
    double u = 0.0, v = 0.0;
    WorldToPaper(x, y, origin.x, origin.y, std::cos(t), std::sin(t), 1.0, 0.0, 0.0, u, v);
    const double row = std::floor(v / pitch + 0.501);
    const double column = std::floor(u / pitch + 0.501);
    // A position far off the grid has no node; keep it clear of int overflow.
    int node = -1;
    if (std::fabs(row) < 1e9 && std::fabs(column) < 1e9)
      node = doc.m_DigitalMap.GetNodeIndex(static_cast<int>(row), static_cast<int>(column));
    const double depth = doc.m_DigitalMap.GetNode(node).GetDepth();
    if (depth >= kNoNodeDepth) return brel::Format("%1.3lf/%1.3lf/%1.1f", x, y, doc.m_Inf.m_dDesignTide - depth);
  }
  return brel::Format("%12.3lf/%1.3lf", x, y);
}
