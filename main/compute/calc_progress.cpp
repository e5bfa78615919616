/*
 * Keeps the bar's range, position and cancel flag in the object and mirrors each change into the
 * platform progress box while it exists, so after DestroyWindow the setters still update the
 * stored state. Advance and AdvanceBy move the bar and then Poll, which asks for confirmation when
 * the box reports a cancel request.
 */
#include "main/compute/calc_progress.h"

namespace brel {

CCalcProgressDlg::CCalcProgressDlg(const std::string& title) : box_(Progress().Open("calc")) {
  box_->SetText("title", title);
  box_->SetRange(lower_, upper_);
  box_->SetPosition(position_);
}

CCalcProgressDlg::~CCalcProgressDlg() = default;

void CCalcProgressDlg::DestroyWindow() { box_.reset(); }

void CCalcProgressDlg::SetRange(int lower, int upper) {
  lower_ = lower;
  upper_ = upper;
  if (box_) box_->SetRange(lower, upper);
}

void CCalcProgressDlg::SetPos(int position) {
  position_ = position;
  if (box_) box_->SetPosition(position);
}

bool CCalcProgressDlg::Advance() {
  if (position_ < upper_) SetPos(position_ + 1);
  return Poll();
}

bool CCalcProgressDlg::AdvanceBy(int delta) {
  if (position_ + delta <= upper_) SetPos(position_ + delta);
  return Poll();
}

bool CCalcProgressDlg::Poll() {
  if (box_ && box_->CancelRequested()) OnCancel();
  return cancel_ == 1;
}

void CCalcProgressDlg::OnCancel() {
  if (ShowMessage("処理を中断します", "中断", MsgButtons::OkCancel, MsgIcon::Question) == MsgAnswer::Ok) {
    cancel_ = 1;
  } else {
    // OnCancel is reached only from Poll, which has already checked that box_ exists.
    box_->ResetCancel();
  }
}

}  // namespace brel
