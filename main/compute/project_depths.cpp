/*
 * Runs the depth computation on a project document, and on success moves the triangulation it
 * built into the document and advances the computation state.
 */
#include "main/compute/project_depths.h"

#include "main/compute/depth_compute.h"

int ComputeProjectDepths(CBrel_WinDoc& doc, brel::BusyFlag& busy, const std::filesystem::path& startupDirectory) {
  // The survey points' links are rebuilt before the inputs read the points and lines.
  doc.RebuildPointLinks(1);
  brel::CellTriangles triangles;
  const brel::DepthInputs inputs{doc.m_Sokuten,
                                 doc.m_Line,
                                 doc.m_Block,
                                 doc.m_CalArea,
                                 doc.m_Inf,
                                 doc.m_DigitalMap,
                                 doc.m_BlkXY,
                                 doc.m_TriLine,
                                 triangles,
                                 doc.m_HCheckLine,
                                 startupDirectory,
                                 busy,
                                 [&doc] {
                                   // ComputeDepths calls this to discard the document's other
                                   // results, as it does on a cancel.
                                   doc.InvalidateResults();
                                   doc.ClearWaveResults();
                                 }};
  if (brel::ComputeDepths(inputs) != 0) return -1;
  // The triangle storage is sized first, then the built arrays are moved in.
  doc.AllocTriangles(triangles.count, doc.m_TriLine.GetCount());
  doc.m_pTriEdges = std::move(triangles.edges);
  doc.m_pTriNodes = std::move(triangles.nodes);
  doc.m_pEdgeTriangles = std::move(triangles.edgeTriangles);
  doc.m_pTriDepthMin = std::move(triangles.depthMin);
  doc.m_pTriDepthMax = std::move(triangles.depthMax);
  // Reached only on success; after a -1 the document keeps whatever ComputeDepths left.
  doc.m_Inf.m_nCalcState = 1;
  doc.SetModifiedFlag();
  return 0;
}
