/*
 * Holds the fixed facts of every edit mode: prompt, right-click rule, cursor, and the press, drag
 * and release chain. The table is sorted by mode number and searched by binary search. A mode with
 * a press mode goes to its pressed row, and that row's drag mode to a drag row. The pressed and
 * drag rows both carry the release rule. EditModeTable gives every table row a map entry, then the
 * Bind functions attach click and confirm steps to those entries. Binding to a mode without a row
 * throws. The view's own click steps are here too: blocks, placements, sheet centre and
 * average-area removal.
 */
#include "main/edit/edit_modes.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace {

using enum EditMode;
using R = RightClick;

// Each delete chain shares one prompt across its three rows, so the text stays the same while
// pressing and dragging.
constexpr const char* kPointDeletePrompt = "測点削除－要素選択、ドラッグして領域指定（決定：右クリック）";
constexpr const char* kLineDeletePrompt = "線分削除－要素選択、ドラッグして領域指定（決定：右クリック）";

// The facts of every mode, in number order.
constexpr EditModeInfo kModes[] = {
    {kModeNone, kIdlePrompt},
    {kModePointAdd, "点追加"},
    {kModeJoinStart, "結線－始点選択"},
    {.mode = kModeJoinEnd, .prompt = "結線－終点選択", .right = R::kBack, .backMode = kModeJoinStart,
     .clears = kClearFirst | kClearSecond},
    {.mode = kModePointDelete, .prompt = kPointDeletePrompt, .right = R::kConfirm, .pressMode = kModePointDeletePressed},
    {.mode = kModePointDeletePressed, .prompt = kPointDeletePrompt, .dragMode = kModePointDeleteDrag,
     .release = ReleaseRule::kSelectPoints},
    {.mode = kModePointDeleteDrag, .prompt = kPointDeletePrompt, .release = ReleaseRule::kSelectPoints},
    {.mode = kModeZoomIn, .prompt = "拡大", .right = R::kZoomBack, .cursor = EditCursor::kMagnifier,
     .pressMode = kModeZoomInPressed},
    {.mode = kModeZoomInPressed, .prompt = "拡大", .dragMode = kModeZoomInDrag, .release = ReleaseRule::kZoomIn},
    {.mode = kModeZoomInDrag, .prompt = "領域拡大", .release = ReleaseRule::kZoomIn},
    {.mode = kModeZoomOut, .prompt = "縮小", .right = R::kZoomBack, .cursor = EditCursor::kMagnifier,
     .pressMode = kModeZoomOutPressed},
    {.mode = kModeZoomOutPressed, .prompt = "縮小", .dragMode = kModeZoomOutDrag, .release = ReleaseRule::kZoomOut},
    {.mode = kModeZoomOutDrag, .prompt = "領域縮小", .release = ReleaseRule::kZoomOut},
    {kModeRotateCentre, "回転－回転の中心となる測点要素を指定"},
    {.mode = kModeRotateLine, .prompt = "回転－回転後の水平ラインを指定"},
    {kModeMeasureStart, "計測－計測距離の始点を指定"},
    {.mode = kModeMeasureEnd, .prompt = "計測－計測距離の終点を指定"},
    {kModeDepthLineSet, "水深線設定－線分要素を指定（決定：右クリック）", R::kConfirm},
    {kModeDepthLineRelease, "水深線解除－水深線要素を指定"},
    {.mode = kModeDepthLineAreaRelease, .prompt = "水深線領域解除－領域を設定", .right = R::kConfirm},
    {.mode = kModeLineDelete, .prompt = kLineDeletePrompt, .right = R::kConfirm, .pressMode = kModeLineDeletePressed},
    {.mode = kModeLineDeletePressed, .prompt = kLineDeletePrompt, .dragMode = kModeLineDeleteDrag,
     .release = ReleaseRule::kSelectLines},
    {.mode = kModeLineDeleteDrag, .prompt = kLineDeletePrompt, .release = ReleaseRule::kSelectLines},
    {.mode = kModeLineAreaDelete, .prompt = "線分領域削除－領域を設定", .right = R::kConfirm},
    {.mode = kModePointAreaDelete, .prompt = "測点領域削除－領域を設定", .right = R::kConfirm},
    {.mode = kModeTerrainLineSet, .prompt = "地形線設定－線分要素の基準端点側を指定"},
    {kModeTerrainLineRelease, "地形線解除－地形線要素を指定"},
    {.mode = kModeTerrainLineAreaRelease, .prompt = "地形線領域解除－領域を設定", .right = R::kConfirm},
    {kModeBoundaryRunStart, "地形線有効/無効設定－連続線分の始点を指定"},
    {kModeGroundHeightRunStart, "地形線地盤高設定－連続線分の始点を指定"},
    {.mode = kModeGroundHeightRunEnd, .prompt = "地形線地盤高設定－連続線分の終点を指定", .right = R::kBack,
     .backMode = kModeGroundHeightRunStart, .clears = kClearPickLine | kClearFirst},
    {kModeTerrainRunReleaseStart, "地形線解除－連続線分の始点を指定"},
    {kModeTerrainRunReleaseEnd, "地形線解除－連続線分の終点を指定", R::kBack, kModeTerrainRunReleaseStart,
     kClearAllPicks},
    {.mode = kModeBoundaryRunEnd, .prompt = "地形線有効/無効設定－連続線分の終点を指定", .right = R::kBack,
     .backMode = kModeBoundaryRunStart, .clears = kClearPickLine | kClearFirst},
    {kModeBlockSet, "地形認識－陸地側から地形線を指定"},
    {.mode = kModeCalcArea, .prompt = "計算領域－ドラッグして領域指定", .pressMode = kModeCalcAreaPressed},
    {.mode = kModeCalcAreaPressed, .dragMode = kModeCalcAreaDrag, .release = ReleaseRule::kCalcArea},
    {.mode = kModeCalcAreaDrag, .prompt = "メッシュ数：%ld", .release = ReleaseRule::kCalcArea},
    {kModeBlockRelease, "地形解除－地形ブロック基準点を指定"},
    {kModeSheetCentre, "枠配置－枠中心を指定"},
    {kModePointCoords, "点座標編集－測点要素を指定"},
    {kModePointDragPick, "点ﾏｳｽ編集－測点要素を指定"},
    {kModePointDragTo, "点ﾏｳｽ編集－測点位置を指定（決定：右クリック）", R::kBack, kModePointDragPick,
     kClearPickPoint},
    {.mode = kModeDigitalMapToggle, .prompt = "デジタルマップ記入/消去－位置を指定"},
    {kModeContourInsert, "コンター挿入－挿入位置を指定"},
    {kModeContourValue, "コンター数値記入－記入位置を指定"},
    {kModeContourRunDelete, "コンター連続削除－コンターを指定", R::kStepOnly},
    {.mode = kModeContourAreaDelete, .prompt = "コンター領域削除－領域を設定", .right = R::kConfirm},
    {kModeNorthArrow, "磁北配置－配置基準点を指定"},
    {kModeIncidentInfo, "入射情報配置－配置基準点を指定"},
    {.mode = kModeDepthMapFill, .prompt = "デジタルマップ全記入－配置基準点を指定", .right = R::kFillReset},
    {.mode = kModeDigitalMapAreaDelete, .prompt = "デジタルマップ領域削除－領域を設定", .right = R::kConfirm},
    {kModeHeightCheck, nullptr},
    {.mode = kModeResultMapFill, .prompt = "デジタルマップ全記入－配置基準点を指定", .right = R::kFillReset},
    {.mode = kModeAverageAreaSet, .prompt = "平均領域設定－多角形領域にて設定", .right = R::kConfirm},
    {kModeAverageAreaRelease, "平均領域解除－平均領域を指定"},
    {kModeAuxRunStart, "補助線設定－連続線分の始点を指定"},
    {.mode = kModeAuxRunEnd, .prompt = "補助線設定－連続線分の終点を指定", .right = R::kBack,
     .backMode = kModeAuxRunStart, .clears = kClearPickLine | kClearFirst},
    {kModeAuxLineRelease, "補助線解除－補助線要素を指定"},
    {.mode = kModeAuxLineAreaRelease, .prompt = "補助線領域解除－領域を設定", .right = R::kConfirm},
    {.mode = kModeAuxLineSet, .prompt = "補助線設定－線分要素の基準端点側を指定"},
    {kModeAuxRunReleaseStart, "補助線解除－連続線分の始点を指定"},
    {kModeAuxRunReleaseEnd, "補助線解除－連続線分の終点を指定", R::kBack, kModeAuxRunReleaseStart, kClearAllPicks},
    {kModeLineAddStart, "線追加－開始点を指定"},
    {.mode = kModeLineAddEnd, .prompt = "線追加－終了点を指定", .right = R::kBack, .backMode = kModeLineAddStart,
     .clears = kClearFirst | kClearSecond},
    {kModeReflectivity, "反射率編集－線分要素を指定"},
    {kModeTransmissivity, "透過率編集－線分要素を指定"},
    {kModeSplitLine, "線分割－線分要素を指定"},
    {kModeSplitPoint, "線分割－端点となる測点要素を指定"},
    {kModeMergeFirst, "線合成－線分要素１を指定"},
    {kModeMergeSecond, "線合成－線分要素２を指定"},
    {kModeIntersection, "交点追加－交点計算する２線分を指定"},
    {kModeEndChangePick, "端点変更－線分要素の端点を指定"},
    {kModeEndChangeTarget, "端点変更－変更先の測点要素を指定"},
    {kModeReflectivityRunStart, "反射率連続編集－連続線分の始点を指定"},
    {kModeReflectivityRunEnd, "反射率連続編集－連続線分の終点を指定", R::kBack, kModeReflectivityRunStart,
     kClearAllPicks},
    {kModeTransmissivityRunStart, "透過率連続編集－連続線分の始点を指定"},
    {kModeTransmissivityRunEnd, "透過率連続編集－連続線分の終点を指定", R::kBack, kModeTransmissivityRunStart,
     kClearAllPicks},
    {kModeShiftLine, "点移動－方向基準線となる線分要素を指定"},
    {.mode = kModeShiftPoints, .prompt = "点移動－測点要素を指定（決定：右クリック）", .right = R::kConfirm},
    {kModeTabletPoints, "タブレット－測点読取り"},
    {kModeTabletLines, "タブレット－連続線分の端点を指定"},
    {.mode = kModeStretchPoint, .prompt = "伸縮点－方向基準線となる線分要素の基準端点側を指定"},
    {kModePerpendicularLine, "垂直点－基準線となる線分要素を指定"},
    {kModePerpendicularPoint, "垂直点－垂直に下ろす測点要素を指定"},
    {.mode = kModeAngleDistance, .prompt = "角度・距離－方向基準線となる線分要素の基準端点側を指定"},
    {.mode = kModeOffsetLine, .prompt = "オフセット－線分要素の基準端点側を指定"},
    {kModeOffsetRunStart, "オフセット－連続線分の始点を指定"},
    {.mode = kModeOffsetRunEnd, .prompt = "オフセット－連続線分の終点を指定", .right = R::kBack,
     .backMode = kModeOffsetRunStart, .clears = kClearAllPicks},
};

// FindEditMode's lower_bound depends on this order; a row out of order fails to compile.
static_assert(std::ranges::is_sorted(kModes, {}, &EditModeInfo::mode), "rows in number order");


// Clicks the view handles itself: placements and the block and averaging-area
// picks.
void OnClickBlockSet(EditContext& c, const EditClick& k) {
  // The block goes at the world position of the click; Modified comes before MarkChanged in each
  // step here.
  c.doc.m_Block.AddBlock(k.wx, k.wy);
  c.Modified();
  c.MarkChanged();
}

void OnClickBlockRelease(EditContext& c, const EditClick& k) {
  int block = c.NearBlock(k.wx, k.wy);
  // A negative index means no block is near, and nothing changes.
  if (block < 0) return;
  c.doc.m_Block.DeleteBlock(block);
  c.Modified();
  c.MarkChanged();
}

// The sheet frame, the north arrow and the incident information follow the
// clicks; the view stays in the mode.
// A click where no position can be stored (the view zoomed out beyond any
// model) places nothing.
void Place(EditContext& c, CPointD& where, const EditClick& k) {
  // The click is checked before anything is written, so an unstorable position leaves the mark and
  // the modified state alone.
  if (!StorablePoint(CPointD(k.wx, k.wy))) return;
  where = CPointD(k.wx, k.wy);
  c.Modified();
  c.MarkChanged();
}

void OnClickSheetCentre(EditContext& c, const EditClick& k) {
  // Same check as Place, but the centre is stored as two separate fields.
  if (!StorablePoint(CPointD(k.wx, k.wy))) return;
  c.doc.m_Inf.m_dCenterX = k.wx;
  c.doc.m_Inf.m_dCenterY = k.wy;
  c.Modified();
  c.MarkChanged();
}

void OnClickAverageAreaRelease(EditContext& c, const EditClick& k) {
  int index = 0;
  // Looks for the polygon within 500.0 of the click; null changes nothing.
  const CPointList* polygon = c.doc.m_AveArea.FindNearPolygon(k.wx, k.wy, 500.0, index);
  if (!polygon) return;
  c.doc.m_AveArea.RemovePolygon(polygon);
  c.Modified();
  // The entry is removed by index after RemovePolygon has used the pointer the search returned.
  c.doc.m_AveArea.RemoveAt(index);
  c.MarkChanged();
}

void BindViewClicks(EditModeTable& t) {
  t.BindClick(kModeBlockSet, OnClickBlockSet);
  t.BindClick(kModeBlockRelease, OnClickBlockRelease);
  t.BindClick(kModeSheetCentre, OnClickSheetCentre);
  // Each lambda passes the field its click updates; none changes the mode, so repeated clicks move
  // the mark.
  t.BindClick(kModeNorthArrow, [](EditContext& c, const EditClick& k) { Place(c, c.doc.m_Inf.m_ptNorthArrow, k); });
  t.BindClick(kModeIncidentInfo,
              [](EditContext& c, const EditClick& k) { Place(c, c.doc.m_Inf.m_ptIncidentInfo, k); });
  t.BindClick(kModeAverageAreaRelease, OnClickAverageAreaRelease);
}

}  // namespace

std::span<const EditModeInfo> EditModeInfos() { return kModes; }

const EditModeInfo* FindEditMode(EditMode mode) {
  // Binary search over the sorted table; a mode with no row gives null.
  const auto* row = std::ranges::lower_bound(kModes, mode, {}, &EditModeInfo::mode);
  return row != std::end(kModes) && row->mode == mode ? row : nullptr;
}

EditModeTable::EditModeTable() {
  // Every row gets a map entry before any binding, so the Bind calls below can find them; a later
  // bind to the same mode replaces an earlier one.
  for (const EditModeInfo& info : kModes) rows_[info.mode].info = &info;

  // The steps of each file; a file with more steps adds its line here.
  BindViewClicks(*this);
  BindPointSteps(*this);
  BindLineSteps(*this);
  BindLineEditSteps(*this);
  BindAttributeSteps(*this);
  BindAreaSteps(*this);
}

const EditModeRow* EditModeTable::Find(EditMode mode) const {
  auto it = rows_.find(mode);
  return it == rows_.end() ? nullptr : &it->second;
}

std::string EditModeTable::Prompt(EditMode mode) const {
  const EditModeRow* row = Find(mode);
  // A mode without a row or with a null prompt, such as kModeHeightCheck or kModeCalcAreaPressed,
  // shows the idle prompt.
  return row && row->info->prompt ? row->info->prompt : kIdlePrompt;
}

EditCursor EditModeTable::Cursor(EditMode mode) {
  const EditModeInfo* info = FindEditMode(mode);
  // Reads the table directly, so it works without an instance; unknown modes get the arrow.
  return info ? info->cursor : EditCursor::kArrow;
}

EditModeRow& EditModeTable::Row(EditMode mode) {
  auto it = rows_.find(mode);
  // Binding to a mode with no table row throws while the table is being built, naming the mode's
  // number.
  if (it == rows_.end()) throw std::out_of_range("no edit mode " + std::to_string(static_cast<int>(mode)));
  return it->second;
}

// Assignment, so a second bind for a mode replaces the first.
void EditModeTable::BindClick(EditMode mode, ClickStep step) { Row(mode).click = std::move(step); }
void EditModeTable::BindConfirm(EditMode mode, ConfirmStep step) { Row(mode).confirm = std::move(step); }
