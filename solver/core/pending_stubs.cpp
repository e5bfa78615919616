/*
 * Runs the driver's progress box on the platform's progress dialog, and gives the component entry
 * points their bare outcomes: SETCOEFFICIENTS only loads the grid, and PRERUNCOMPONENT only
 * reports success.
 */
#include "solver/core/pending_stubs.h"

#include <string>

#include "platform/ui.h"
#include "solver/core/cal_file.h"

using brel::solver::ProgressBoxRecord;

// Returns -1 when no dialog opens, else 1. The title is taken by its length, so it needs no
// closing null; the memory, time-step and mesh-point arguments are ignored.
int DISPLAYPROGRESSBOX(ProgressBoxRecord* box, void* parentWindow, const char* title, int titleLength,
                       const float*, const float*, const int*, const int* noEndMessage, const int* showCancel) {
  box->dialog = brel::Progress().Open("solver");
  if (!box->dialog) return -1;
  box->dialog->SetText("title", std::string(title, static_cast<std::size_t>(titleLength)));
  box->parentWindow = parentWindow;
  box->showCancel = *showCancel;
  box->noEndMessage = *noEndMessage;
  box->lastProgress = 0;
  box->cancelRequested = 0;
  return 1;
}

int SETPROGRESS(ProgressBoxRecord* box, const int*, const int* percent) {
  box->lastProgress = *percent;
  // The cancel is reset as soon as it is seen, so each request returns -2 on one call only.
  if (box->dialog && box->dialog->CancelRequested()) {
    box->dialog->ResetCancel();
    return -2;
  }
  return 1;
}

int SETCOUNT(ProgressBoxRecord*, const int*, const int*, const int*) { return 1; }

int DESTROYPROGRESSBOX(ProgressBoxRecord* box, const int* code) {
  // Code -1 asks a yes/no question first; an answer of No returns -1 and leaves the dialog open.
  if (*code == -1) {
    if (brel::ShowMessage("処理を中断しますか？", "実行中断", brel::MsgButtons::YesNo, brel::MsgIcon::Question) ==
        brel::MsgAnswer::No)
      return -1;
  } else if (box->noEndMessage == 0) {
    brel::ShowMessage("処理は正常終了しました.", "終了", brel::MsgButtons::Ok, brel::MsgIcon::Information);
  }
  // Releasing the dialog closes it.
  box->dialog.reset();
  return 1;
}

namespace brel::solver {

void INITPREVIEW(SolverState&) {}

void SETCOEFFICIENTS(SolverState& s, FloatArray&, std::int32_t& errflag) {
  LOADGRID(s, s.NX, s.NY);
  errflag = 0;
}

void PRERUNCOMPONENT(SolverState&, FloatArray&, std::int32_t& errflag) { errflag = 0; }

void RUNCOMPONENT(SolverState&, float&, float&, std::int32_t&, float&, std::int32_t&) {}

}  // namespace brel::solver
