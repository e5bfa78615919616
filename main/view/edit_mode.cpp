#include "main/view/edit_mode.h"

#include <algorithm>
#include <iterator>

namespace {

using R = RightClick;
using F = FeedbackLayer;

constexpr const char* kPointDeletePrompt = "測点削除－要素選択、ドラッグして領域指定（決定：右クリック）";
constexpr const char* kLineDeletePrompt = "線分削除－要素選択、ドラッグして領域指定（決定：右クリック）";

constexpr EditModeInfo kModes[] = {
    {kModeNone, kIdlePrompt},
    {kModePointAdd, "点追加"},
    {kModeJoinStart, "結線－始点選択"},
    {.mode = kModeJoinEnd, .prompt = "結線－終点選択", .right = R::kBack, .backMode = kModeJoinStart,
     .clears = kClearFirst | kClearSecond, .rubber = RubberBand::kFromFirstPoint, .feedback = F::kRubberLine},
    {.mode = kModePointDelete, .prompt = kPointDeletePrompt, .right = R::kConfirm, .pressMode = kModePointDeletePressed},
    {.mode = kModePointDeletePressed, .prompt = kPointDeletePrompt, .dragMode = kModePointDeleteDrag,
     .release = ReleaseRule::kSelectPoints},
    {.mode = kModePointDeleteDrag, .prompt = kPointDeletePrompt, .release = ReleaseRule::kSelectPoints,
     .rubber = RubberBand::kDragRect, .feedback = F::kDragRect},
    {.mode = kModeZoomIn, .prompt = "拡大", .right = R::kZoomBack, .cursor = EditCursor::kMagnifier,
     .pressMode = kModeZoomInPressed},
    {.mode = kModeZoomInPressed, .prompt = "拡大", .dragMode = kModeZoomInDrag, .release = ReleaseRule::kZoomIn},
    {.mode = kModeZoomInDrag, .prompt = "領域拡大", .release = ReleaseRule::kZoomIn, .rubber = RubberBand::kDragRect,
     .feedback = F::kDragRect},
    {.mode = kModeZoomOut, .prompt = "縮小", .right = R::kZoomBack, .cursor = EditCursor::kMagnifier,
     .pressMode = kModeZoomOutPressed},
    {.mode = kModeZoomOutPressed, .prompt = "縮小", .dragMode = kModeZoomOutDrag, .release = ReleaseRule::kZoomOut},
    {.mode = kModeZoomOutDrag, .prompt = "領域縮小", .release = ReleaseRule::kZoomOut,
     .rubber = RubberBand::kDragRect, .feedback = F::kDragRect},
    {kModeRotateCentre, "回転－回転の中心となる測点要素を指定"},
    {.mode = kModeRotateLine, .prompt = "回転－回転後の水平ラインを指定", .rubber = RubberBand::kFromFirstPoint,
     .feedback = F::kRubberLine},
    {kModeMeasureStart, "計測－計測距離の始点を指定"},
    {.mode = kModeMeasureEnd, .prompt = "計測－計測距離の終点を指定", .rubber = RubberBand::kMeasure,
     .feedback = F::kMeasureLine},
    {kModeDepthLineSet, "水深線設定－線分要素を指定（決定：右クリック）", R::kConfirm},
    {kModeDepthLineRelease, "水深線解除－水深線要素を指定"},
    {.mode = kModeDepthLineAreaRelease, .prompt = "水深線領域解除－領域を設定", .right = R::kConfirm,
     .rubber = RubberBand::kAreaPolygon, .feedback = F::kAreaPolygon},
    {.mode = kModeLineDelete, .prompt = kLineDeletePrompt, .right = R::kConfirm, .pressMode = kModeLineDeletePressed},
    {.mode = kModeLineDeletePressed, .prompt = kLineDeletePrompt, .dragMode = kModeLineDeleteDrag,
     .release = ReleaseRule::kSelectLines},
    {.mode = kModeLineDeleteDrag, .prompt = kLineDeletePrompt, .release = ReleaseRule::kSelectLines,
     .rubber = RubberBand::kDragRect, .feedback = F::kDragRect},
    {.mode = kModeLineAreaDelete, .prompt = "線分領域削除－領域を設定", .right = R::kConfirm,
     .rubber = RubberBand::kAreaPolygon, .feedback = F::kAreaPolygon},
    {.mode = kModePointAreaDelete, .prompt = "測点領域削除－領域を設定", .right = R::kConfirm,
     .rubber = RubberBand::kAreaPolygon, .feedback = F::kAreaPolygon},
    {.mode = kModeTerrainLineSet, .prompt = "地形線設定－線分要素の基準端点側を指定", .feedback = F::kPickMarks},
    {kModeTerrainLineRelease, "地形線解除－地形線要素を指定"},
    {.mode = kModeTerrainLineAreaRelease, .prompt = "地形線領域解除－領域を設定", .right = R::kConfirm,
     .rubber = RubberBand::kAreaPolygon, .feedback = F::kAreaPolygon},
    {kModeBoundaryRunStart, "地形線有効/無効設定－連続線分の始点を指定"},
    {kModeGroundHeightRunStart, "地形線地盤高設定－連続線分の始点を指定"},
    {.mode = kModeGroundHeightRunEnd, .prompt = "地形線地盤高設定－連続線分の終点を指定", .right = R::kBack,
     .backMode = kModeGroundHeightRunStart, .clears = kClearPickLine | kClearFirst, .feedback = F::kPickMarks},
    {kModeTerrainRunReleaseStart, "地形線解除－連続線分の始点を指定"},
    {kModeTerrainRunReleaseEnd, "地形線解除－連続線分の終点を指定", R::kBack, kModeTerrainRunReleaseStart,
     kClearAllPicks},
    {.mode = kModeBoundaryRunEnd, .prompt = "地形線有効/無効設定－連続線分の終点を指定", .right = R::kBack,
     .backMode = kModeBoundaryRunStart, .clears = kClearPickLine | kClearFirst, .feedback = F::kPickMarks},
    {kModeBlockSet, "地形認識－陸地側から地形線を指定"},
    {.mode = kModeCalcArea, .prompt = "計算領域－ドラッグして領域指定", .pressMode = kModeCalcAreaPressed},
    {.mode = kModeCalcAreaPressed, .dragMode = kModeCalcAreaDrag, .release = ReleaseRule::kCalcArea},
    {.mode = kModeCalcAreaDrag, .prompt = "メッシュ数：%ld", .release = ReleaseRule::kCalcArea,
     .rubber = RubberBand::kDragRect, .feedback = F::kDragRect},
    {kModeBlockRelease, "地形解除－地形ブロック基準点を指定"},
    {kModeSheetCentre, "枠配置－枠中心を指定"},
    {kModePointCoords, "点座標編集－測点要素を指定"},
    {kModePointDragPick, "点ﾏｳｽ編集－測点要素を指定"},
    {kModePointDragTo, "点ﾏｳｽ編集－測点位置を指定（決定：右クリック）", R::kBack, kModePointDragPick,
     kClearPickPoint},
    {.mode = kModeDigitalMapToggle, .prompt = "デジタルマップ記入/消去－位置を指定",
     .feedback = F::kDigitalMapMarks},
    {kModeContourInsert, "コンター挿入－挿入位置を指定"},
    {kModeContourValue, "コンター数値記入－記入位置を指定"},
    {kModeContourRunDelete, "コンター連続削除－コンターを指定", R::kStepOnly},
    {.mode = kModeContourAreaDelete, .prompt = "コンター領域削除－領域を設定", .right = R::kConfirm,
     .rubber = RubberBand::kAreaPolygon, .feedback = F::kAreaPolygon},
    {kModeNorthArrow, "磁北配置－配置基準点を指定"},
    {kModeIncidentInfo, "入射情報配置－配置基準点を指定"},
    {.mode = kModeDepthMapFill, .prompt = "デジタルマップ全記入－配置基準点を指定", .right = R::kFillReset,
     .feedback = F::kDepthMapFill},
    {.mode = kModeDigitalMapAreaDelete, .prompt = "デジタルマップ領域削除－領域を設定", .right = R::kConfirm,
     .rubber = RubberBand::kAreaPolygon, .feedback = F::kAreaPolygon},
    {kModeHeightCheck, nullptr},
    {.mode = kModeResultMapFill, .prompt = "デジタルマップ全記入－配置基準点を指定", .right = R::kFillReset,
     .feedback = F::kResultMapFill},
    {.mode = kModeAverageAreaSet, .prompt = "平均領域設定－多角形領域にて設定", .right = R::kConfirm,
     .rubber = RubberBand::kAveragePolygon, .feedback = F::kAveragePolygon},
    {kModeAverageAreaRelease, "平均領域解除－平均領域を指定"},
    {kModeAuxRunStart, "補助線設定－連続線分の始点を指定"},
    {.mode = kModeAuxRunEnd, .prompt = "補助線設定－連続線分の終点を指定", .right = R::kBack,
     .backMode = kModeAuxRunStart, .clears = kClearPickLine | kClearFirst, .feedback = F::kPickMarks},
    {kModeAuxLineRelease, "補助線解除－補助線要素を指定"},
    {.mode = kModeAuxLineAreaRelease, .prompt = "補助線領域解除－領域を設定", .right = R::kConfirm,
     .rubber = RubberBand::kAreaPolygon, .feedback = F::kAreaPolygon},
    {.mode = kModeAuxLineSet, .prompt = "補助線設定－線分要素の基準端点側を指定", .feedback = F::kPickMarks},
    {kModeAuxRunReleaseStart, "補助線解除－連続線分の始点を指定"},
    {kModeAuxRunReleaseEnd, "補助線解除－連続線分の終点を指定", R::kBack, kModeAuxRunReleaseStart, kClearAllPicks},
    {kModeLineAddStart, "線追加－開始点を指定"},
    {.mode = kModeLineAddEnd, .prompt = "線追加－終了点を指定", .right = R::kBack, .backMode = kModeLineAddStart,
     .clears = kClearFirst | kClearSecond, .rubber = RubberBand::kFromFirstPoint, .feedback = F::kRubberLine},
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
    {.mode = kModeShiftPoints, .prompt = "点移動－測点要素を指定（決定：右クリック）", .right = R::kConfirm,
     .feedback = F::kStretchSigns},
    {kModeTabletPoints, "タブレット－測点読取り"},
    {kModeTabletLines, "タブレット－連続線分の端点を指定"},
    {.mode = kModeStretchPoint, .prompt = "伸縮点－方向基準線となる線分要素の基準端点側を指定",
     .feedback = F::kStretchSigns},
    {kModePerpendicularLine, "垂直点－基準線となる線分要素を指定"},
    {kModePerpendicularPoint, "垂直点－垂直に下ろす測点要素を指定"},
    {.mode = kModeAngleDistance, .prompt = "角度・距離－方向基準線となる線分要素の基準端点側を指定",
     .feedback = F::kStretchSigns},
    {.mode = kModeOffsetLine, .prompt = "オフセット－線分要素の基準端点側を指定", .feedback = F::kOffsetSigns},
    {kModeOffsetRunStart, "オフセット－連続線分の始点を指定"},
    {.mode = kModeOffsetRunEnd, .prompt = "オフセット－連続線分の終点を指定", .right = R::kBack,
     .backMode = kModeOffsetRunStart, .clears = kClearAllPicks, .feedback = F::kOffsetSigns},
};

static_assert(std::ranges::is_sorted(kModes, {}, &EditModeInfo::mode), "rows in number order");

}  // namespace

std::span<const EditModeInfo> EditModeInfos() { return kModes; }

const EditModeInfo* FindEditMode(int mode) {
  const auto* row = std::ranges::lower_bound(kModes, mode, {}, [](const EditModeInfo& r) { return int{r.mode}; });
  return row != std::end(kModes) && row->mode == mode ? row : nullptr;
}

FeedbackLayer FeedbackOf(int mode) {
  const EditModeInfo* row = FindEditMode(mode);
  return row ? row->feedback : FeedbackLayer::kNone;
}

std::vector<EditMode> ModesWithRubber(RubberBand rubber) {
  std::vector<EditMode> modes;
  for (const EditModeInfo& row : kModes)
    if (row.rubber == rubber) modes.push_back(row.mode);
  return modes;
}
