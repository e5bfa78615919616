/*
 * Builds the results-pass key from the document and the view, and answers which layers that key
 * draws.
 */
#include "main/view/result_inputs.h"

// The land toggle wins: it gives 1 even with the colour map off. The colour map alone gives 0, and
// neither gives no fill.
std::optional<int> ResultInputs::LandFillColour() const {
  if (landToggle != 0) return 1;
  if (colourMap) return 0;
  return std::nullopt;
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
  // With neither layer shown, the document fields keep their defaults. Document edits alone then
  // leave the key equal, and the results are not repainted.
  if (!in.DrawsColourMap() && !in.LandFillColour()) return in;

  in.calcState = doc.m_Inf.m_nCalcState;
  in.edgeColumnLand = doc.m_Inf.m_nEdgeColumnLand;
  in.areaOrigin = doc.m_CalArea.GetOrigin();
  in.areaRotation = doc.m_Inf.m_dAreaRotation;
  in.pitch = doc.m_CalArea.GetPitch();
  in.countX = doc.m_CalArea.GetCountX();
  in.countY = doc.m_CalArea.GetCountY();
  in.valueKind = doc.m_Inf.m_nValueKind;
  in.colours = ContourColoursOf(doc);
  in.grid = doc.m_DigitalMap.GridStamp();
  in.landOutlines = doc.m_BlkXY.Stamp();
  return in;
}

ResultGrid ResultGridOf(const CBrel_WinDoc& doc) { return {doc.m_DigitalMap, doc.m_BlkXY}; }
