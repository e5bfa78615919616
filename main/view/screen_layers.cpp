#include "main/view/screen_layers.h"

#include <algorithm>
#include <bit>
#include <type_traits>

#include "main/view/color_contour_map_palette.h"

namespace {

// Words in order into one 64-bit value. Each step is a bijection of the value
// so far, so two inputs that differ in one word never meet.
class Fingerprint {
 public:
  template <typename T>
  void Add(T v) {
    if constexpr (std::is_floating_point_v<T>) {
      Word(std::bit_cast<std::uint64_t>(static_cast<double>(v)));
    } else {
      Word(static_cast<std::uint64_t>(v));
    }
  }
  void Add(CPointD p) {
    Add(p.x);
    Add(p.y);
  }
  std::uint64_t Value() const { return h_; }

 private:
  void Word(std::uint64_t w) { h_ = std::rotl((h_ ^ w) * 0x100000001b3ull, 29); }
  std::uint64_t h_ = 1469598103934665603ull;
};

void AddView(Fingerprint& f, const ViewState& view) {
  double x = 0.0, y = 0.0, angle = 0.0;
  int cx = 0, cy = 0;
  view.frame.GetOrigin(x, y);
  view.frame.GetCenter(cx, cy);
  view.frame.GetAngle(angle);
  for (double v : {x, y, angle, view.frame.GetScale()}) f.Add(v);
  for (int v : {cx, cy, view.clientWidth, view.clientHeight, view.scrollX, view.scrollY}) f.Add(v);
  f.Add(view.landToggle);
  f.Add(view.gridToggle);
}

void AddGrid(Fingerprint& f, const CBrel_WinDoc& doc) {
  const CBrel_Inf& inf = doc.m_Inf;
  const CDigitalMap& map = doc.m_DigitalMap;
  for (int v : {inf.m_nCalcState, inf.m_nValueKind, inf.m_nEdgeColumnLand, map.GetRowCount(), map.GetColumnCount(),
                map.GetNodeCount(), doc.m_CalArea.GetCountX(), doc.m_CalArea.GetCountY()}) {
    f.Add(v);
  }
  for (double v : {inf.m_dAreaRotation, doc.m_CalArea.GetPitch(), map.GetWaveHeight()}) f.Add(v);
  f.Add(doc.m_CalArea.GetOrigin());
  const ContourColours colours = ContourColoursOf(doc);
  f.Add(colours.colourCount);
  for (double t : colours.t) f.Add(t);
  for (int n : colours.numbers) f.Add(n);
  for (int r = 0; r < map.GetRowCount(); ++r) {
    for (int c = 0; c < map.GetColumnCount(); ++c) {
      f.Add(map.GetCellCode(r, c));
      const int index = map.GetNodeIndex(r, c);
      f.Add(index);
      if (index < 0) continue;
      const CCalValue node = map.GetNode(index);
      f.Add(node.GetPoint().x);
      f.Add(node.GetPoint().y);
      f.Add(node.GetResult(inf.m_nValueKind, map.GetWaveHeight()));
    }
  }
}

void AddOutlines(Fingerprint& f, const CBlkXY& outlines) {
  const int count = std::min(outlines.GetCount(), outlines.GetAllocatedCount());
  f.Add(count);
  for (int i = 0; i < count; ++i) {
    f.Add(outlines.GetPointCount(i));
    for (const CPointD& p : outlines.GetPoints(i)) f.Add(p);
  }
}

}  // namespace

std::uint64_t ResultLayerFingerprint(const CBrel_WinDoc& doc, const ViewState& view) {
  Fingerprint f;
  AddView(f, view);
  const bool colourMap = doc.m_Inf.m_nColorContour == 1;
  f.Add(colourMap);
  // With neither the colour map nor the land fill the pass is black alone.
  if (colourMap || view.landToggle != 0) {
    AddGrid(f, doc);
    AddOutlines(f, doc.m_BlkXY);
  }
  return f.Value();
}

ScreenLayers::Passes ScreenLayers::Take(const CBrel_WinDoc& doc, const ViewState& view) {
  Passes passes;
  if (model_) {
    const std::uint64_t now = ResultLayerFingerprint(doc, view);
    passes.results = painted_ != now;
    painted_ = now;
  }
  passes.model = model_;
  passes.feedback = feedback_ || model_;
  model_ = feedback_ = false;
  return passes;
}
