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
// A click where no position can be stored (the view zoomed out beyond any
// model) places nothing.
void Place(EditContext& c, CPointD& where, const EditClick& k) {
  if (!StorablePoint(CPointD(k.wx, k.wy))) return;
  where = CPointD(k.wx, k.wy);
  c.Modified();
  c.port.RefreshFeedback();
}

void OnClickSheetCentre(EditContext& c, const EditClick& k) {
  if (!StorablePoint(CPointD(k.wx, k.wy))) return;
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
  t.BindClick(kModeBlockSet, OnClickBlockSet);
  t.BindClick(kModeBlockRelease, OnClickBlockRelease);
  t.BindClick(kModeSheetCentre, OnClickSheetCentre);
  t.BindClick(kModeNorthArrow, [](EditContext& c, const EditClick& k) { Place(c, c.doc.m_Inf.m_ptNorthArrow, k); });
  t.BindClick(kModeIncidentInfo,
              [](EditContext& c, const EditClick& k) { Place(c, c.doc.m_Inf.m_ptIncidentInfo, k); });
  t.BindClick(kModeAverageAreaRelease, OnClickAverageAreaRelease);
}

}  // namespace

EditModeTable::EditModeTable() {
  for (const EditModeInfo& info : EditModeInfos()) rows_[info.mode].info = &info;

  // The steps of each file; a file with more steps adds its line here.
  BindViewClicks(*this);
  BindPointSteps(*this);
  BindLineSteps(*this);
  BindLineEditSteps(*this);
  BindAttributeSteps(*this);
  BindAreaSteps(*this);
}

const EditModeRow* EditModeTable::Find(int mode) const {
  auto it = rows_.find(mode);
  return it == rows_.end() ? nullptr : &it->second;
}

std::string EditModeTable::Prompt(int mode) const {
  const EditModeRow* row = Find(mode);
  return row && row->info->prompt ? row->info->prompt : kIdlePrompt;
}

EditCursor EditModeTable::Cursor(int mode) {
  const EditModeInfo* info = FindEditMode(mode);
  return info ? info->cursor : EditCursor::kArrow;
}

EditModeRow& EditModeTable::Row(int mode) {
  auto it = rows_.find(mode);
  if (it == rows_.end()) throw std::out_of_range("no edit mode " + std::to_string(mode));
  return it->second;
}

void EditModeTable::BindClick(int mode, ClickStep step) { Row(mode).click = std::move(step); }
void EditModeTable::BindConfirm(int mode, ConfirmStep step) { Row(mode).confirm = std::move(step); }
