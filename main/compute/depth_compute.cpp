// The depth computation's driver: work grids, the order of the stages, the
// progress dialog, cancellation, the timing log and the result.
#include "main/compute/depth_compute.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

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

// Copies points and lines slot by slot and keeps each slot's index, so a line's start and end, and
// the nearest-line slots found later, index straight into these vectors; a deleted point (state <
// 0) leaves a default entry in its slot.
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
  // Skipped line slots stay default-constructed, so the vector's size is always the line capacity.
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

// Gives one start per block, in block order, from its point and the nearest line of class 3; that
// line is dropped to -1 when its copied slot is not a terrain line.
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

// What a refused border says. Where the land that cuts it comes only from
// closing a chain of terrain lines that does not close along the area's border,
// moving the area would not help: the text names that land and its loose ends.
std::string RefusalText(const depth::DepthArea& area, const std::vector<depth::TracedLand>& traced,
                        const depth::BoundaryCheck& check) {
  // Refusal 1 names the side border; any other refusal names the offshore wave-making border.
  const char* border = check.refusal == 1 ? "側方境界" : "沖側造波境界";
  // Looks for land that was closed along the area's edge at the node where the border was cut;
  // without such land the message only asks for the area to be reset.
  const depth::TracedLand* land = depth::BorderClosureAtNode(area, traced, check.cutNode.first, check.cutNode.second);
  if (!land) return Format("%sに陸域がかかっています。計算領域を再設定してください", border);
  // The two loose ends of the open chain are shown so the user knows which ends to join; the block
  // is numbered from 1.
  const CPointD& a = land->looseEnds[0];
  const CPointD& b = land->looseEnds[1];
  return Format("%sにかかっている陸域は、地形ブロック%dの陸地を計算領域の縁に沿って閉じてできたものです。"
                "この陸地の地形線は閉じていません（端点 X=%.3f, Y=%.3f と X=%.3f, Y=%.3f）。"
                "地形線の端点をつないで陸地を閉じてください",
                border, land->block + 1, a.x, a.y, b.x, b.y);
}

// Names the terrain lines that make a step in the sea bed, the first few by
// their ends, and says how to draw a structure that stands in water.
std::string StepNotice(const depth::Terrain& terrain, const std::vector<depth::SeaBedStep>& steps) {
  // Only the first five lines are listed with coordinates and the rest are counted, e.g. 8 lines
  // list 5 and add "ほか 3 本".
  constexpr std::size_t kNamed = 5;
  std::string text = Format("次の地形線は海の中で設計潮位より高く、水深の補間がこの線をまたがないため、"
                            "海底に段差ができています（%d 本）。",
                            static_cast<int>(steps.size()));
  for (std::size_t k = 0; k < steps.size() && k < kNamed; ++k) {
    const depth::TerrainLine& l = terrain.lines[static_cast<std::size_t>(steps[k].slot)];
    text += Format("\n  (%.1f, %.1f)－(%.1f, %.1f)  段差 %.1f m", l.sx, l.sy, l.ex, l.ey, steps[k].step);
  }
  if (steps.size() > kNamed) text += Format("\n  ほか %d 本", static_cast<int>(steps.size() - kNamed));
  return text + "\n\n海の中に立つ構造物は、輪郭の地形線を「境界無効」にし、中に地形ﾌﾞﾛｯｸを置いてください"
                "（操作説明の「例：離岸堤」）。海底は構造物の下でも水深線のとおりにつながります。";
}

// Names the sea of the area that lies beyond the depth lines and the terrain
// (the open-sea nodes among `beyond`, which no scan line brackets) part by
// part, each part a run of neighbouring nodes named by its count and extent in
// model coordinates, and says how its depths were taken; "" when there is none.
std::string BeyondNotice(const depth::DepthArea& area, const depth::WorkGrids& grids,
                         const std::vector<std::pair<int, int>>& beyond) {
  // Marks the nodes of beyond that are open sea and not yet visited; a mark is cleared when its
  // node is queued, so each node is counted in exactly one part.
  std::vector<char> open(static_cast<std::size_t>(grids.ny) * grids.nx, 0);
  auto at = [&](int j, int i) -> char& { return open[static_cast<std::size_t>(j) * grids.nx + i]; };
  for (const auto& [j, i] : beyond)
    if (grids.OpenSea(j, i)) at(j, i) = 1;
  std::string parts;
  int total = 0;
  // Flood fill over the four neighbours using an explicit stack; a start whose mark was already
  // cleared by an earlier part is skipped, so each part is reported once.
  for (const auto& [j0, i0] : beyond) {
    if (!at(j0, i0)) continue;
    at(j0, i0) = 0;
    std::vector<std::pair<int, int>> todo{{j0, i0}};
    int count = 0;
    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
    while (!todo.empty()) {
      const auto [j, i] = todo.back();
      todo.pop_back();
      double x = 0.0, y = 0.0;
      area.frame.ToModel(area.NodeU(i), area.NodeV(j), x, y);
      // The first node of a part sets the extent, because count is still 0 there.
      minX = count == 0 ? x : std::min(minX, x);
      maxX = count == 0 ? x : std::max(maxX, x);
      minY = count == 0 ? y : std::min(minY, y);
      maxY = count == 0 ? y : std::max(maxY, y);
      ++count;
      for (const auto& [dj, di] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
        const int nj = j + dj, ni = i + di;
        if (nj < 0 || nj >= grids.ny || ni < 0 || ni >= grids.nx || !at(nj, ni)) continue;
        at(nj, ni) = 0;
        todo.emplace_back(nj, ni);
      }
    }
    total += count;
    parts += Format("\n  X=%.1f～%.1f, Y=%.1f～%.1f  %d 格子点", minX, maxX, minY, maxY, count);
  }
  // Total stays 0 when no node of beyond is open sea, and the empty string tells Run there is no
  // notice.
  if (total == 0) return {};
  return Format("計算領域の海のうち %d 格子点は水深線と地形線の外側にあり、どの向きにも両側を線で挟まれていません。"
                "その水深は補間ではなく、点を通る各向きで最も近い線の水深の平均としました。",
                total) +
         parts + "\n\n計算領域を水深線の内側に収めるか、水深線を計算領域の外まで描いてください。";
}

// Empties the results this computation makes and sets the state to 0.
void DiscardResults(const DepthInputs& in) {
  // The inputs are const, but their members are references, so the objects they refer to can still
  // be changed. The callback runs last, so it sees this computation's own results already empty.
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

// Returns 0 on success and -1 otherwise. The progress range is reset for each phase. In the first
// phase, e.g. 2 blocks and ny 10 give 2*19 + 10 = 48 steps, of which FindCoastNodes takes the last
// 10, one per row.
int Run(const DepthInputs& in) {
  const CCalArea& calArea = in.area;
  const int nx = calArea.GetCountX(), ny = calArea.GetCountY();
  const bool edgeColumns = in.record.m_nEdgeColumnLand == 1;
  // Checked before the dialog opens and before anything is discarded, so a refused area leaves the
  // previous results in place.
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
  // From here on the old results are gone, and every failure returns -1 with them empty.
  DiscardResults(in);
  depth::TimingLog log(in.startupDirectory / "timecheck");

  const depth::Terrain terrain = TakeTerrain(in.points, in.lines);
  depth::WorkGrids grids(area.ny, area.nx);
  // One outline slot is allocated per block before tracing fills them; giveUp removes them again.
  in.outlines.SetCount(blockCount);
  in.outlines.AllocOutlines();
  // Every way out before the map is filled leaves the document as emptied above.
  auto giveUp = [&]() {
    in.outlines.RemoveAll();
    in.outlines.SetCount(0);
    return -1;
  };

  // Keeps the land that was closed along the area's border, so that a later refusal can explain
  // where it came from.
  std::vector<depth::TracedLand> traced;
  StageEnd end = depth::TraceLandOutlines(area, terrain, TakeBlocks(in.blocks, in.lines, terrain), in.method, grids,
                                          progress, log, in.outlines, traced);
  if (end != StageEnd::Done) return giveUp();
  depth::SpreadBorderLand(area, grids);
  if (depth::FindCoastNodes(area, terrain, grids, progress) != StageEnd::Done) return giveUp();

  const int anx = area.nx, any = area.ny;
  // The range for collecting crossings: e.g. nx 5 and ny 4 give 9 + 16 + 2*(11 + 12) = 71 steps.
  progress.SetRange(0, (any + anx) + 2 * (anx + any - 1) + 2 * ((anx + 2 * any - 2) + (any + 2 * anx - 2)));
  progress.SetPos(0);
  log.GridSize(any, anx, blockCount, in.lines.GetCapacity());
  std::vector<std::pair<int, int>> beyond;
  {
    // The scan families live only inside this block, so their memory is released before the
    // boundary check and the map fill.
    depth::ScanFamilies scans;
    if (depth::CollectCrossings(area, terrain, in.method, scans, progress) != StageEnd::Done) return giveUp();
    log.Stage("calcheck1");
    // Interpolation gets its own range of 2*ny + 3 steps, e.g. 11 for ny 4.
    progress.SetRange(0, 2 * any + 3);
    progress.SetPos(0);
    end = depth::InterpolateNodes(area, scans, in.method, grids, progress, beyond);
  }
  log.Stage("cal_end");
  if (end != StageEnd::Done) return giveUp();

  const depth::BoundaryCheck check = depth::CheckBoundaries(area, grids);
  const bool cancelled = progress.Advance();
  // An area with no sea nodes is given up even when no border is refused, and so is a cancel
  // reported by the Advance after the check; the refusal text is shown only when the check named a
  // border.
  if (check.seaNodes == 0 || cancelled) {
    if (check.refusal != 0) ShowMessage(RefusalText(area, traced, check), "計算不可", MsgButtons::Ok, MsgIcon::Warning);
    return giveUp();
  }
  depth::FindShoreNodes(area, terrain, grids);
  const int idleLines = depth::CountIdleReflectingLines(area, terrain, grids, in.record.m_dReflectivity);
  const std::vector<depth::SeaBedStep> steps = depth::FindSeaBedSteps(area, terrain, grids);
  log.Stage("cal_end");
  // The map is being filled by now, so a failure empties every result, not only the outlines.
  if (depth::FillDigitalMap(area, terrain, grids, check.seaNodes, in.map, progress) != StageEnd::Done) {
    DiscardResults(in);
    return -1;
  }
  in.map.UpdateDepthRange();
  log.Stage("cal_endend");
  // The dialog is closed before triangulation, which runs with no progress and cannot be
  // cancelled.
  progress.DestroyWindow();

  if (BuildCellTriangles(in.map, in.edges, in.triangles, in.heightCheck) < 0) {
    DiscardResults(in);
    return -1;
  }
  // Collects the notices in order (idle reflecting lines, sea-bed steps, sea beyond the lines),
  // joins them with blank lines and shows them in one warning; none of them makes the run fail.
  std::string notice;
  if (idleLines > 0)
    notice = Format("反射率を与えた地形線のうち %d 本は、計算格子の上で陸に接していないため、波浪計算では反射しません"
                    "（波は通り抜けます）。\n\n防波堤などの構造物は閉じた地形線（幅はﾒｯｼｭﾋﾟｯﾁ以上）で囲み、"
                    "中に地形ﾌﾞﾛｯｸを置いてください。",
                    idleLines);
  if (!steps.empty()) {
    if (!notice.empty()) notice += "\n\n";
    notice += StepNotice(terrain, steps);
  }
  const std::string beyondNotice = BeyondNotice(area, grids, beyond);
  if (!beyondNotice.empty()) notice += (notice.empty() ? "" : "\n\n") + beyondNotice;
  if (!notice.empty()) ShowMessage(notice, "水深計算", MsgButtons::Ok, MsgIcon::Warning);
  return 0;
}

}  // namespace

// E.g. nx 3 with the edge columns counted as land is refused, because only one column lies between
// them; nx 4 passes. The pitch must be at least 0.0001.
bool DepthAreaComputable(const CCalArea& area, const CBrel_Inf& record) {
  const int nx = area.GetCountX(), ny = area.GetCountY();
  return nx >= 3 && ny >= 3 && !(record.m_nEdgeColumnLand == 1 && nx <= 3) && area.GetPitch() >= 0.0001;
}

int ComputeDepths(const DepthInputs& in) {
  // The scope clears the flag on every return, including the exception path; a run started while
  // the flag is set returns -1 without showing a message or touching any result.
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
