#include "main/edit/edit_modes.h"

#include <stdexcept>

namespace {

// Clicks the view handles itself: placements and the block and averaging-area
// picks.
void OnClickBlockSet(EditContext& c, const EditClick& k) {
  c.doc.m_Block.AddBlock(k.wx, k.wy);
  c.Modified();
  c.port.Redraw();
}

void OnClickBlockRelease(EditContext& c, const EditClick& k) {
  int block = c.doc.m_Block.FindNearBlock(k.wx, k.wy);
  if (block < 0) return;
  c.doc.m_Block.DeleteBlock(block);
  c.Modified();
  c.port.Redraw();
}

// The sheet frame, the north arrow and the incident information follow the
// clicks; the view stays in the mode.
void Place(EditContext& c, CPointD& where, const EditClick& k) {
  where = CPointD(k.wx, k.wy);
  c.Modified();
  c.port.RefreshFeedback();
}

void OnClickSheetCentre(EditContext& c, const EditClick& k) {
  c.doc.m_Inf.m_dCenterX = k.wx;
  c.doc.m_Inf.m_dCenterY = k.wy;
  c.Modified();
  c.port.RefreshFeedback();
}

void OnClickAverageAreaRelease(EditContext& c, const EditClick& k) {
  int index = 0;
  const CPointList* polygon = c.doc.m_AveArea.FindNearPolygon(k.wx, k.wy, 500.0, index);
  if (!polygon) return;
  c.doc.m_AveArea.RemovePolygon(polygon);
  c.Modified();
  c.doc.m_AveArea.RemoveAt(index);
  c.port.Redraw();
}

void BindViewClicks(EditModeTable& t) {
  t.BindClick(60, OnClickBlockSet);
  t.BindClick(90, OnClickBlockRelease);
  t.BindClick(100, OnClickSheetCentre);
  t.BindClick(109, [](EditContext& c, const EditClick& k) { Place(c, c.doc.m_Inf.m_ptNorthArrow, k); });
  t.BindClick(110, [](EditContext& c, const EditClick& k) { Place(c, c.doc.m_Inf.m_ptIncidentInfo, k); });
  t.BindClick(122, OnClickAverageAreaRelease);
}

// What a row says before steps are bound to it.
struct ModeSpec {
  int mode;
  const char* prompt;
  RightClick right;
  int backMode;
  unsigned clears;
};

}  // namespace

EditModeTable::EditModeTable() {
  static constexpr ModeSpec kModes[] = {
    {0, kModeZeroPrompt, RightClick::kReset, 0, 0},
    {1, "点追加", RightClick::kReset, 0, 0},
    {2, "結線－始点選択", RightClick::kReset, 0, 0},
    {3, "結線－終点選択", RightClick::kBack, 2, kClearFirst | kClearSecond},
    {5, "測点削除－要素選択、ドラッグして領域指定（決定：右クリック）", RightClick::kConfirm, 0, 0},
    {6, "測点削除－要素選択、ドラッグして領域指定（決定：右クリック）", RightClick::kReset, 0, 0},
    {7, "測点削除－要素選択、ドラッグして領域指定（決定：右クリック）", RightClick::kReset, 0, 0},
    {10, "拡大", RightClick::kZoomBack, 0, 0},
    {11, "拡大", RightClick::kReset, 0, 0},
    {12, "領域拡大", RightClick::kReset, 0, 0},
    {20, "縮小", RightClick::kZoomBack, 0, 0},
    {21, "縮小", RightClick::kReset, 0, 0},
    {22, "領域縮小", RightClick::kReset, 0, 0},
    {30, "回転－回転の中心となる測点要素を指定", RightClick::kReset, 0, 0},
    {31, "回転－回転後の水平ラインを指定", RightClick::kReset, 0, 0},
    {32, "計測－計測距離の始点を指定", RightClick::kReset, 0, 0},
    {33, "計測－計測距離の終点を指定", RightClick::kReset, 0, 0},
    {40, "水深線設定－線分要素を指定（決定：右クリック）", RightClick::kConfirm, 0, 0},
    {41, "水深線解除－水深線要素を指定", RightClick::kReset, 0, 0},
    {42, "水深線領域解除－領域を設定", RightClick::kConfirm, 0, 0},
    {44, "線分削除－要素選択、ドラッグして領域指定（決定：右クリック）", RightClick::kConfirm, 0, 0},
    {45, "線分削除－要素選択、ドラッグして領域指定（決定：右クリック）", RightClick::kReset, 0, 0},
    {46, "線分削除－要素選択、ドラッグして領域指定（決定：右クリック）", RightClick::kReset, 0, 0},
    {48, "線分領域削除－領域を設定", RightClick::kConfirm, 0, 0},
    {49, "測点領域削除－領域を設定", RightClick::kConfirm, 0, 0},
    {50, "地形線設定－線分要素の基準端点側を指定", RightClick::kReset, 0, 0},
    {51, "地形線解除－地形線要素を指定", RightClick::kReset, 0, 0},
    {52, "地形線領域解除－領域を設定", RightClick::kConfirm, 0, 0},
    {53, "地形線有効/無効設定－連続線分の始点を指定", RightClick::kReset, 0, 0},
    {54, "地形線地盤高設定－連続線分の始点を指定", RightClick::kReset, 0, 0},
    {55, "地形線地盤高設定－連続線分の終点を指定", RightClick::kBack, 54, kClearPickLine | kClearFirst},
    {56, "地形線解除－連続線分の始点を指定", RightClick::kReset, 0, 0},
    {57, "地形線解除－連続線分の終点を指定", RightClick::kBack, 56, kClearAllPicks},
    {58, "地形線有効/無効設定－連続線分の終点を指定", RightClick::kBack, 53, kClearPickLine | kClearFirst},
    {60, "地形認識－陸地側から地形線を指定", RightClick::kReset, 0, 0},
    {80, "計算領域－ドラッグして領域指定", RightClick::kReset, 0, 0},
    {81, nullptr, RightClick::kReset, 0, 0},
    {82, "メッシュ数：%ld", RightClick::kReset, 0, 0},
    {90, "地形解除－地形ブロック基準点を指定", RightClick::kReset, 0, 0},
    {100, "枠配置－枠中心を指定", RightClick::kReset, 0, 0},
    {101, "点座標編集－測点要素を指定", RightClick::kReset, 0, 0},
    {102, "点ﾏｳｽ編集－測点要素を指定", RightClick::kReset, 0, 0},
    {103, "点ﾏｳｽ編集－測点位置を指定（決定：右クリック）", RightClick::kBack, 102, kClearPickPoint},
    {104, "デジタルマップ記入/消去－位置を指定", RightClick::kReset, 0, 0},
    {105, "コンター挿入－挿入位置を指定", RightClick::kReset, 0, 0},
    {106, "コンター数値記入－記入位置を指定", RightClick::kReset, 0, 0},
    {107, "コンター連続削除－コンターを指定", RightClick::kStepOnly, 0, 0},
    {108, "コンター領域削除－領域を設定", RightClick::kConfirm, 0, 0},
    {109, "磁北配置－配置基準点を指定", RightClick::kReset, 0, 0},
    {110, "入射情報配置－配置基準点を指定", RightClick::kReset, 0, 0},
    {111, "デジタルマップ全記入－配置基準点を指定", RightClick::kFillReset, 0, 0},
    {113, "デジタルマップ領域削除－領域を設定", RightClick::kConfirm, 0, 0},
    {114, nullptr, RightClick::kReset, 0, 0},
    {120, "デジタルマップ全記入－配置基準点を指定", RightClick::kFillReset, 0, 0},
    {121, "平均領域設定－多角形領域にて設定", RightClick::kConfirm, 0, 0},
    {122, "平均領域解除－平均領域を指定", RightClick::kReset, 0, 0},
    {129, "補助線設定－連続線分の始点を指定", RightClick::kReset, 0, 0},
    {130, "補助線設定－連続線分の終点を指定", RightClick::kBack, 129, kClearPickLine | kClearFirst},
    {131, "補助線解除－補助線要素を指定", RightClick::kReset, 0, 0},
    {132, "補助線領域解除－領域を設定", RightClick::kConfirm, 0, 0},
    {133, "補助線設定－線分要素の基準端点側を指定", RightClick::kReset, 0, 0},
    {134, "補助線解除－連続線分の始点を指定", RightClick::kReset, 0, 0},
    {135, "補助線解除－連続線分の終点を指定", RightClick::kBack, 134, kClearAllPicks},
    {200, "線追加－開始点を指定", RightClick::kReset, 0, 0},
    {201, "線追加－終了点を指定", RightClick::kBack, 200, kClearFirst | kClearSecond},
    {205, "反射率編集－線分要素を指定", RightClick::kReset, 0, 0},
    {230, "透過率編集－線分要素を指定", RightClick::kReset, 0, 0},
    {300, "線分割－線分要素を指定", RightClick::kReset, 0, 0},
    {301, "線分割－端点となる測点要素を指定", RightClick::kReset, 0, 0},
    {310, "線合成－線分要素１を指定", RightClick::kReset, 0, 0},
    {311, "線合成－線分要素２を指定", RightClick::kReset, 0, 0},
    {315, "交点追加－交点計算する２線分を指定", RightClick::kReset, 0, 0},
    {320, "端点変更－線分要素の端点を指定", RightClick::kReset, 0, 0},
    {321, "端点変更－変更先の測点要素を指定", RightClick::kReset, 0, 0},
    {330, "反射率連続編集－連続線分の始点を指定", RightClick::kReset, 0, 0},
    {331, "反射率連続編集－連続線分の終点を指定", RightClick::kBack, 330, kClearAllPicks},
    {340, "透過率連続編集－連続線分の始点を指定", RightClick::kReset, 0, 0},
    {341, "透過率連続編集－連続線分の終点を指定", RightClick::kBack, 340, kClearAllPicks},
    {350, "点移動－方向基準線となる線分要素を指定", RightClick::kReset, 0, 0},
    {351, "点移動－測点要素を指定（決定：右クリック）", RightClick::kConfirm, 0, 0},
    {360, "タブレット－測点読取り", RightClick::kReset, 0, 0},
    {370, "タブレット－連続線分の端点を指定", RightClick::kReset, 0, 0},
    {380, "伸縮点－方向基準線となる線分要素の基準端点側を指定", RightClick::kReset, 0, 0},
    {381, "垂直点－基準線となる線分要素を指定", RightClick::kReset, 0, 0},
    {382, "垂直点－垂直に下ろす測点要素を指定", RightClick::kReset, 0, 0},
    {383, "角度・距離－方向基準線となる線分要素の基準端点側を指定", RightClick::kReset, 0, 0},
    {384, "オフセット－線分要素の基準端点側を指定", RightClick::kReset, 0, 0},
    {385, "オフセット－連続線分の始点を指定", RightClick::kReset, 0, 0},
    {386, "オフセット－連続線分の終点を指定", RightClick::kBack, 385, kClearAllPicks},
  };
  for (const ModeSpec& m : kModes) {
    EditModeRow& row = rows_[m.mode];
    row.mode = m.mode;
    row.prompt = m.prompt;
    row.right = m.right;
    row.backMode = m.backMode;
    row.clears = m.clears;
  }

  // The steps of each file; a file with more steps adds its line here.
  BindViewClicks(*this);
  BindPointSteps(*this);
  BindLineSteps(*this);
  BindLineEditSteps(*this);
}

const EditModeRow* EditModeTable::Find(int mode) const {
  auto it = rows_.find(mode);
  return it == rows_.end() ? nullptr : &it->second;
}

std::string EditModeTable::Prompt(int mode) const {
  const EditModeRow* row = Find(mode);
  return row && row->prompt ? row->prompt : kModeZeroPrompt;
}

EditCursor EditModeTable::Cursor(int mode) {
  return mode == 10 || mode == 20 ? EditCursor::kMagnifier : EditCursor::kArrow;
}

EditModeRow& EditModeTable::Row(int mode) {
  auto it = rows_.find(mode);
  if (it == rows_.end()) throw std::out_of_range("no edit mode " + std::to_string(mode));
  return it->second;
}

void EditModeTable::BindClick(int mode, ClickStep step) { Row(mode).click = std::move(step); }
void EditModeTable::BindConfirm(int mode, ConfirmStep step) { Row(mode).confirm = std::move(step); }
