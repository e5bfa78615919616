#include "main/view/result_inputs.h"

#include <algorithm>

std::int16_t ResultInputs::CellCode(int r, int c) const {
  const int cellCols = std::max(cols - 1, 0);
  if (r < 0 || c < 0 || r >= rows - 1 || c >= cellCols) return -1;
  return cellCodes[static_cast<std::size_t>(r) * static_cast<std::size_t>(cellCols) + static_cast<std::size_t>(c)];
}

brel::CanvasPoint ResultInputs::Device(CPointD world) const {
  brel::CanvasPoint p;
  frame.WorldToPoint(world.x, world.y, p.x, p.y);
  return MinusScroll(p, scrollX, scrollY);
}

ResultInputs ResultInputsOf(const CBrel_WinDoc& doc, const ViewState& view) {
  ResultInputs in;
  in.frame = view.frame;
  in.clientWidth = view.clientWidth;
  in.clientHeight = view.clientHeight;
  in.scrollX = view.scrollX;
  in.scrollY = view.scrollY;
  in.landToggle = view.landToggle;
  in.gridToggle = view.gridToggle;
  in.colourMap = doc.m_Inf.m_nColorContour == 1;
  if (!in.colourMap && in.landToggle == 0) return in;

  const CDigitalMap& map = doc.m_DigitalMap;
  in.calcState = doc.m_Inf.m_nCalcState;
  in.edgeColumnLand = doc.m_Inf.m_nEdgeColumnLand;
  in.areaOrigin = doc.m_CalArea.GetOrigin();
  in.areaRotation = doc.m_Inf.m_dAreaRotation;
  in.pitch = doc.m_CalArea.GetPitch();
  in.countX = doc.m_CalArea.GetCountX();
  in.countY = doc.m_CalArea.GetCountY();
  in.nodeCount = map.GetNodeCount();
  const color_map::NodeTable table(doc, in.nodes);
  in.rows = table.rows();
  in.cols = table.cols();
  for (int r = 0; r + 1 < in.rows; ++r)
    for (int c = 0; c + 1 < in.cols; ++c) in.cellCodes.push_back(map.GetCellCode(r, c));
  in.colours = ContourColoursOf(doc);
  const CBlkXY& outlines = doc.m_BlkXY;
  for (int i = 0; i < std::min(outlines.GetCount(), outlines.GetAllocatedCount()); ++i) {
    std::span<const CPointD> vertices = outlines.GetPoints(i);
    const std::size_t n = std::min(vertices.size(), static_cast<std::size_t>(std::max(outlines.GetPointCount(i), 0)));
    if (n > 3) in.landOutlines.emplace_back(vertices.begin(), vertices.begin() + static_cast<std::ptrdiff_t>(n));
  }
  return in;
}
