#include "main/view/view_commands.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "main/model/geometry.h"
#include "main/view/layer_target.h"
#include "platform/numbers.h"

namespace {

constexpr double kCanvasCentre = 15000.0;
// Beyond any model coordinate, so the first point sets the box.
constexpr double kBoxStart = 100000000000000.0;
// Depths below this mark a position with no grid node.
constexpr double kNoNodeDepth = -9990.0;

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

namespace {

// The turned box of the model: survey points (and with them the lines between
// them), blocks and the computation area's corners.
struct TurnedBox {
  double c, s;
  double minX = kBoxStart, minY = kBoxStart, maxX = -kBoxStart, maxY = -kBoxStart;
  int used = 0;

  void AddTurned(double x, double y) {
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
    ++used;
  }
  void Add(CPointD world) {
    const CPointD p = Turned(world.x, world.y, c, s);
    AddTurned(p.x, p.y);
  }
};

void AddModel(TurnedBox& box, const CBrel_WinDoc& doc) {
  const CSokuten& table = doc.m_Sokuten;
  for (int i = 0; i < table.GetCapacity(); ++i) {
    const CSokutenZokusei point = table.GetAt(i);
    if (point.GetState() >= 0) box.Add(point.GetPoint());
  }
  for (int i = 0; i < doc.m_Block.GetCount(); ++i) box.Add(doc.m_Block.GetAt(i).GetPoint());

  const int nx = doc.m_CalArea.GetCountX(), ny = doc.m_CalArea.GetCountY();
  if (nx >= 2 && ny >= 2) {
    const AreaFrame area(doc);
    const double u = (nx - 1) * doc.m_CalArea.GetPitch(), v = (ny - 1) * doc.m_CalArea.GetPitch();
    for (const auto& [cu, cv] : {std::pair{0.0, 0.0}, {u, 0.0}, {u, v}, {0.0, v}}) box.Add(area.ToWorld(cu, cv));
  }
}

// The drawing sheet's frame with its title strip joins the box when it lies
// over the model; a sheet placed elsewhere (or never placed) would shrink the
// model to a speck. It stands upright on the screen whatever the frame angle,
// so its box is taken in turned coordinates about the turned centre.
void AddSheetOverModel(TurnedBox& box, const CBrel_WinDoc& doc) {
  const CBrel_Inf& inf = doc.m_Inf;
  if (inf.m_nScale <= 0 || box.used < 2) return;
  const double metresPerMm = inf.m_nScale / 1000.0;
  const double hw = inf.m_nDrawWidth / 2.0 * metresPerMm, hh = inf.m_nDrawHeight / 2.0 * metresPerMm;
  const double titleTop = (inf.m_nDrawHeight / 2.0 + 10.0) * metresPerMm;
  const CPointD centre = Turned(inf.m_dCenterX, inf.m_dCenterY, box.c, box.s);
  const CPointD low(centre.x - hw, centre.y - hh), high(centre.x + hw, centre.y + titleTop);
  if (high.x < box.minX || low.x > box.maxX || high.y < box.minY || low.y > box.maxY) return;
  box.AddTurned(low.x, low.y);
  box.AddTurned(high.x, high.y);
}

}  // namespace

void FitAll(ViewState& view, CBrel_WinDoc& doc) {
  double angle = 0.0;
  view.frame.GetAngle(angle);
  TurnedBox box{std::cos(brel::Radians(angle)), std::sin(brel::Radians(angle))};
  AddModel(box, doc);
  AddSheetOverModel(box, doc);
  if (box.used > 1)
    FitClient(view, CPointD(box.maxX, box.maxY), CPointD(box.minX, box.minY));
  else
    view.frame.SetScale(1.0);
  if (box.used == 0) {
    const CPointD middle(kCanvasCentre, kCanvasCentre);
    Place(view, doc, middle, middle, middle);
    return;
  }
  // Back from the turned frame into world coordinates.
  const double bc = std::cos(brel::Radians(-angle));
  const double bs = std::sin(brel::Radians(-angle));
  Place(view, doc, Turned((box.minX + box.maxX) * 0.5, (box.minY + box.maxY) * 0.5, bc, bs),
        Turned(box.minX, box.minY, bc, bs), Turned(box.maxX, box.maxY, bc, bs));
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

void ZoomInMode(ViewState& view) { view.EnterZoom(EditMode::kModeZoomIn); }
void ZoomOutMode(ViewState& view) { view.EnterZoom(EditMode::kModeZoomOut); }
void RotateMode(ViewState& view) { view.SetEditMode(EditMode::kModeRotateCentre); }

bool CanRestoreRotation(const CBrel_WinDoc& doc) {
  const double saved = doc.m_Inf.m_dSavedRotation;
  return saved <= 99999999.9 && std::fabs(saved - doc.m_Inf.m_dRotation) >= 0.01;
}

void RestoreRotation(ViewState& view, CBrel_WinDoc& doc) {
  view.SetEditMode(EditMode::kModeNone);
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
    const double pitch = doc.m_CalArea.GetPitch();
    const CPointD a = AreaFrame(doc).FromWorld(x, y);
    const double row = std::floor(a.y / pitch + 0.501);
    const double column = std::floor(a.x / pitch + 0.501);
    // A position far off the grid has no node; keep it clear of int overflow.
    int node = -1;
    if (std::fabs(row) < 1e9 && std::fabs(column) < 1e9)
      node = doc.m_DigitalMap.GetNodeIndex(static_cast<int>(row), static_cast<int>(column));
    const double depth = doc.m_DigitalMap.GetNode(node).GetDepth();
    if (depth >= kNoNodeDepth) return brel::Format("%1.3lf/%1.3lf/%1.1f", x, y, doc.m_Inf.m_dDesignTide - depth);
  }
  return brel::Format("%12.3lf/%1.3lf", x, y);
}

ViewRect SelectionClientRect(const CBrel_WinDoc& doc, const ViewState& view) {
  ViewRect r{0, 0, -1, -1};
  auto take = [&](CPointD world) {
    const CPointD logical = ToLogical(view, world);
    const int x = LogicalToDevice(logical.x, view.scrollX), y = LogicalToDevice(logical.y, view.scrollY);
    if (r.right < r.left) {
      r = {x, y, x, y};
      return;
    }
    r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x), std::max(r.bottom, y)};
  };
  doc.m_Line.ForEachInUse([&](int slot, const CLineZokusei& line) {
    const bool selected = slot < static_cast<int>(view.m_pLineSel.size()) && view.m_pLineSel[slot] == 1;
    if (!selected && slot != view.m_nPickLine) return;
    take(line.GetStartPoint());
    take(line.GetEndPoint());
  });
  return r;
}
