// The depth computation's driver: work grids, the order of the stages, the
// progress dialog, cancellation, the timing log and the result.
#include "main/compute/depth_compute.h"

#include <new>

#include "main/compute/depth_stages.h"
#include "main/compute/depth_work.h"
#include "main/model/contours.h"
#include "main/model/digital_map.h"
#include "main/model/lines.h"
#include "main/model/points.h"
#include "main/model/project_record.h"
#include "platform/numbers.h"
#include "platform/ui.h"

namespace brel {

namespace {

using depth::StageEnd;

depth::Terrain TakeTerrain(const CSokuten& points, const CLine& lines) {
  depth::Terrain terrain;
  const int pointSlots = points.GetCapacity();
  std::vector<bool> used(static_cast<std::size_t>(pointSlots), false);
  terrain.points.resize(used.size());
  for (int i = 0; i < pointSlots; ++i) {
    const CSokutenZokusei p = points.GetAt(i);
    if (p.GetState() < 0) continue;
    used[i] = true;
    terrain.points[i] = {p.GetPoint().x, p.GetPoint().y, p.GetHeight()};
  }
  terrain.lines.resize(static_cast<std::size_t>(lines.GetCapacity()));
  for (int slot = 0; slot < lines.GetCapacity(); ++slot) {
    const CLineZokusei l = lines.GetAt(slot);
    const int start = l.GetStartIndex(), end = l.GetEndIndex();
    // A line whose points are gone takes no part.
    if (l.GetState() < 0 || start < 0 || end < 0 || start >= pointSlots || end >= pointSlots || !used[start] ||
        !used[end])
      continue;
    depth::TerrainLine& t = terrain.lines[slot];
    t.state = l.GetState();
    t.lineClass = l.GetLineClass();
    t.mode = l.GetBoundaryMode();
    t.reflectKind = l.GetReflectionKind();
    t.transmissivity = l.GetTransmissivity();
    t.height = l.GetLineHeight();
    t.start = start;
    t.end = end;
    t.sx = l.GetStartPoint().x;
    t.sy = l.GetStartPoint().y;
    t.ex = l.GetEndPoint().x;
    t.ey = l.GetEndPoint().y;
  }
  return terrain;
}

std::vector<depth::BlockStart> TakeBlocks(const CBlock& blocks, const CLine& lines, const depth::Terrain& terrain) {
  std::vector<depth::BlockStart> starts;
  for (int b = 0; b < blocks.GetCount(); ++b) {
    const CPointD p = blocks.GetAt(b).GetPoint();
    int line = lines.FindNearLineOfClass(p.x, p.y, 3);
    if (line >= 0 && !terrain.lines[line].IsTerrain()) line = -1;
    starts.push_back({p.x, p.y, line});
  }
  return starts;
}

// Empties the results this computation makes and sets the state to 0.
void DiscardResults(const DepthInputs& in) {
  in.map.Empty();
  in.outlines.RemoveAll();
  in.outlines.SetCount(0);
  in.edges.Free();
  in.edges.SetCount(0);
  in.heightCheck.Free();
  in.heightCheck.SetCount(0);
  in.heightCheck.SetMinHeight(0.0f);
  in.heightCheck.SetMaxHeight(0.0f);
  in.triangles.Clear();
  in.record.m_nCalcState = 0;
  if (in.discardOtherResults) in.discardOtherResults();
}

int Run(const DepthInputs& in) {
  const CCalArea& calArea = in.area;
  const int nx = calArea.GetCountX(), ny = calArea.GetCountY();
  const bool edgeColumns = in.record.m_nEdgeColumnLand == 1;
  if (!DepthAreaComputable(calArea, in.record)) {
    ShowMessage("計算領域を設定してください", "水深計算", MsgButtons::Ok, MsgIcon::Warning);
    return -1;
  }
  const depth::DepthArea area(nx, ny, calArea.GetOrigin().x, calArea.GetOrigin().y, calArea.GetPitch(),
                              in.record.m_dAreaRotation, in.record.m_dDesignTide, edgeColumns);
  const int blockCount = in.blocks.GetCount();

  CCalcProgressDlg progress("水深計算中");
  progress.SetRange(0, blockCount * (2 * ny - 1) + ny);
  progress.SetPos(0);
  DiscardResults(in);
  depth::TimingLog log(in.startupDirectory / "timecheck");

  const depth::Terrain terrain = TakeTerrain(in.points, in.lines);
  depth::WorkGrids grids(area.ny, area.nx);
  in.outlines.SetCount(blockCount);
  in.outlines.AllocOutlines();
  // Every way out before the map is filled leaves the document as emptied above.
  auto giveUp = [&]() {
    in.outlines.RemoveAll();
    in.outlines.SetCount(0);
    return -1;
  };

  StageEnd end = depth::TraceLandOutlines(area, terrain, TakeBlocks(in.blocks, in.lines, terrain), in.method, grids,
                                          progress, log, in.outlines);
  if (end != StageEnd::Done) return giveUp();
  depth::SpreadBorderLand(area, grids);
  if (depth::FindCoastNodes(area, terrain, grids, progress) != StageEnd::Done) return giveUp();

  const int anx = area.nx, any = area.ny;
  progress.SetRange(0, (any + anx) + 2 * (anx + any - 1) + 2 * ((anx + 2 * any - 2) + (any + 2 * anx - 2)));
  progress.SetPos(0);
  log.GridSize(any, anx, blockCount, in.lines.GetCapacity());
  {
    depth::ScanFamilies scans;
    if (depth::CollectCrossings(area, terrain, in.method, scans, progress) != StageEnd::Done) return giveUp();
    log.Stage("calcheck1");
    progress.SetRange(0, 2 * any + 3);
    progress.SetPos(0);
    end = depth::InterpolateNodes(area, scans, in.method, grids, progress);
  }
  log.Stage("cal_end");
  if (end != StageEnd::Done) return giveUp();

  const depth::BoundaryCheck check = depth::CheckBoundaries(area, grids);
  const bool cancelled = progress.Advance();
  if (check.seaNodes == 0 || cancelled) {
    if (check.refusal == 1)
      ShowMessage("側方境界に陸域がかかっています。計算領域を再設定してください", "計算不可", MsgButtons::Ok,
                  MsgIcon::Warning);
    if (check.refusal == 2)
      ShowMessage("沖側造波境界に陸域がかかっています。計算領域を再設定してください", "計算不可", MsgButtons::Ok,
                  MsgIcon::Warning);
    return giveUp();
  }
  depth::FindShoreNodes(area, terrain, grids);
  const int idleLines = depth::CountIdleReflectingLines(area, terrain, grids, in.record.m_dReflectivity);
  log.Stage("cal_end");
  if (depth::FillDigitalMap(area, terrain, grids, check.seaNodes, in.map, progress) != StageEnd::Done) {
    DiscardResults(in);
    return -1;
  }
  in.map.UpdateDepthRange();
  log.Stage("cal_endend");
  progress.DestroyWindow();

  if (BuildCellTriangles(in.map, in.edges, in.triangles, in.heightCheck) < 0) {
    DiscardResults(in);
    return -1;
  }
  if (idleLines > 0)
    ShowMessage(Format("反射率を与えた地形線のうち %d 本は、計算格子の上で陸に接していないため、波浪計算では反射しません"
                       "（波は通り抜けます）。\n\n防波堤などの構造物は閉じた地形線（幅はﾒｯｼｭﾋﾟｯﾁ以上）で囲み、"
                       "中に地形ﾌﾞﾛｯｸを置いてください。",
                       idleLines),
                "水深計算", MsgButtons::Ok, MsgIcon::Warning);
  return 0;
}

}  // namespace

bool DepthAreaComputable(const CCalArea& area, const CBrel_Inf& record) {
  const int nx = area.GetCountX(), ny = area.GetCountY();
  return nx >= 3 && ny >= 3 && !(record.m_nEdgeColumnLand == 1 && nx <= 3) && area.GetPitch() >= 0.0001;
}

int ComputeDepths(const DepthInputs& in) {
  BusyScope busy(in.busy);
  if (!busy.Acquired()) return -1;
  try {
    return Run(in);
  } catch (const std::bad_alloc&) {
    DiscardResults(in);
    ShowMessage("メモリが不足しているため水深計算を続けられません", "水深計算", MsgButtons::Ok, MsgIcon::Error);
    return -1;
  }
}

}  // namespace brel
