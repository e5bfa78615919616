/*
 * Builds the progress box's layout and carries out the four exported routines that open it, move
 * its bars and counts, and close it. DISPLAYPROGRESSBOX registers the template, resets the record,
 * opens a box through the progress service and stores it in the record wrapped in a SolverBox.
 * SETPROGRESS and SETCOUNT then reach controls by numeric id through ControlName, and
 * DESTROYPROGRESSBOX frees the dialog. The division labels are process-wide state behind a mutex:
 * SetDivisionLabels writes them, and each opening box copies them.
 */
#include "solver/core/progress.h"

#include <mutex>

#include "platform/numbers.h"

namespace brel::solver {
namespace {

using Kind = DialogControl::Kind;

// Guards Labels(), which SetDivisionLabels writes and DISPLAYPROGRESSBOX reads, possibly from
// different threads.
std::mutex g_labelsMutex;

DivisionLabels& Labels() {
  // The core's own labels until SetDivisionLabels replaces them; they overwrite the template's
  // outerLabel and innerLabel texts each time a box opens.
  static DivisionLabels labels{"周期分割", "方向分割"};
  return labels;
}

// Names of the controls the routines address by id.
const char* ControlName(int id) {
  // Ids without a name give null, and both SETPROGRESS and SETCOUNT then skip the control.
  switch (id) {
    case kOuterBar: return "outerBar";
    case kInnerBar: return "innerBar";
    case kRepeatBar: return "repeatBar";
    case kStepBar: return "stepBar";
    case kOuterCount: return "outerCount";
    case kInnerCount: return "innerCount";
    case kRepeatCount: return "repeatCount";
    default: return nullptr;
  }
}

DialogControl Label(std::string name, std::string text, int x, int y, int w, int h) {
  return {std::move(name), Kind::Label, std::move(text), x, y, w, h};
}

// A size field is right-aligned and bordered; the count fields are neither.
DialogControl Field(std::string name, int x, int y, int w, int h, bool sizeField) {
  DialogControl c{std::move(name), Kind::Field, "", x, y, w, h};
  c.rightAligned = sizeField;
  c.bordered = sizeField;
  return c;
}

// The counts stand between their labels and the bars, wide enough for five
// digits each way, "(12345/12345)"; the bars end where they always did.
constexpr int kCountX = 37, kCountWidth = 52, kBarX = kCountX + kCountWidth + 1, kBarEnd = 320;

// With kBarX = 37 + 52 + 1 = 90, each bar is 320 - 90 = 230 wide and starts one unit past its
// count.
DialogControl Count(std::string name, int y) { return Field(std::move(name), kCountX, y, kCountWidth, 12, false); }

DialogControl Bar(std::string name, int y) { return {std::move(name), Kind::Bar, "", kBarX, y, kBarEnd - kBarX, 16}; }

}  // namespace

const DialogTemplate& SolverBoxTemplate() {
  // Built once, on the first call, and shared by every box after that.
  static const DialogTemplate layout = [] {
    DialogTemplate t;
    t.font = "ＭＳ Ｐゴシック";
    t.pointSize = 9;
    t.width = 327;
    t.height = 396;
    // Hidden in the template; only an odd showCancel makes it visible.
    DialogControl cancel{"cancel", Kind::Button, "ｷｬﾝｾﾙ", 138, 375, 50, 14};
    cancel.hidden = true;
    t.controls = {
        cancel,
        Label("", "計算メッシュ点数：", 7, 1, 57, 15),
        Field("meshPoints", 64, 4, 35, 12, true),
        Label("", "点", 101, 1, 16, 15),
        Label("", "Δt：", 119, 1, 14, 15),
        Field("timeStep", 133, 4, 35, 12, true),
        Label("", "必要メモリー量：約", 182, 1, 57, 15),
        Field("memory", 239, 4, 35, 12, true),
        Label("", "KB", 277, 1, 20, 15),
        Label("outerLabel", "方向分割", 7, 30, 30, 9),
        Count("outerCount", 30),
        Bar("outerBar", 26),
        Label("innerLabel", "波高分割", 7, 50, 30, 10),
        Count("innerCount", 50),
        Bar("innerBar", 46),
        Label("", "検討時間", 6, 70, 39, 10),
        Count("repeatCount", 70),
        Bar("repeatBar", 66),
        Label("", "Δt時間", 6, 89, 33, 9),
        Bar("stepBar", 86),
        {"preview", Kind::Picture, "", 17, 109, 292, 229},
        // Why fewer directions run than the divisions asked for, three lines.
        Field("directionNote", 7, 341, 313, 30, false),
    };
    return t;
  }();
  return layout;
}

// Boxes that are already open keep their labels; only later DISPLAYPROGRESSBOX calls see the new
// ones.
void SetDivisionLabels(DivisionLabels labels) {
  std::lock_guard lock(g_labelsMutex);
  Labels() = std::move(labels);
}

// For example, (5, 12) gives "(  5/ 12)".
std::string CountText(int i, int n) { return Format("(%3d/%3d)", i, n); }

// Null while no box is open. The cast relies on DISPLAYPROGRESSBOX having stored a SolverBox here.
SolverBox* OpenBox(ProgressBoxRecord& box) { return static_cast<SolverBox*>(box.dialog.get()); }

}  // namespace brel::solver

using brel::solver::ProgressBoxRecord;

int DISPLAYPROGRESSBOX(ProgressBoxRecord* box, void* parentWindow, const char* title, int titleLength,
                       const float* memoryBytes, const float* dt, const int* meshPoints, const int* noEndMessage,
                       const int* showCancel) {
  using namespace brel;
  using namespace brel::solver;
  try {
    // Registered on every open, so the service knows the template before Open asks for it.
    RegisterDialogTemplate(kSolverBoxKind, SolverBoxTemplate());
    // Any box left in the record is dropped first, and its renderer goes with it.
    box->dialog.reset();
    box->parentWindow = parentWindow;
    box->parentDisabled = 0;
    box->showCancel = *showCancel;
    box->noEndMessage = *noEndMessage;
    box->endNote.clear();
    box->lastProgress = 0;
    box->cancelRequested = 0;
    auto shown = Progress().Open(kSolverBoxKind);
    // The dialog stays null, so the other routines do nothing for this record.
    if (!shown) return -1;
    box->dialog = std::make_unique<SolverBox>(std::move(shown));

    ProgressBox& dialog = *box->dialog;
    // A null title or a non-positive length gives an empty title.
    dialog.SetText("title", std::string(title ? title : "", title && titleLength > 0 ? titleLength : 0));
    DivisionLabels labels;
    {
      std::lock_guard lock(g_labelsMutex);
      labels = Labels();
    }
    dialog.SetText("outerLabel", labels.outer);
    dialog.SetText("innerLabel", labels.inner);
    // Bytes shown as kilobytes; for example, 2048000 bytes shows as 2000.0.
    dialog.SetText("memory", FortranF(*memoryBytes / 1024.0f, 9, 1));
    dialog.SetText("timeStep", FortranF(*dt, 9, 6));
    dialog.SetText("meshPoints", FortranI(*meshPoints, 7));
    if (*showCancel % 2 != 0) dialog.ShowControl("cancel", true);
    return 1;
  } catch (...) {  // nothing may cross the library's exports
    return -1;
  }
}

int SETPROGRESS(ProgressBoxRecord* box, const int* controlId, const int* percent) {
  using namespace brel::solver;
  SolverBox* dialog = OpenBox(*box);
  if (!dialog) return 1;
  if (const char* name = ControlName(*controlId)) dialog->SetBarPosition(name, *percent);
  // Recorded even for an unknown id.
  box->lastProgress = *percent;
  // The service keeps the window's events flowing; each press of Cancel since
  // the last report is reported once.
  if (dialog->CancelRequested()) {
    // Cleared so the same press is not reported a second time.
    dialog->ResetCancel();
    return -2;
  }
  return 1;
}

int SETCOUNT(ProgressBoxRecord* box, const int* controlId, const int* index, const int* total) {
  using namespace brel::solver;
  SolverBox* dialog = OpenBox(*box);
  const char* name = ControlName(*controlId);
  if (dialog && name) dialog->SetText(name, CountText(*index, *total));
  return 1;
}

int DESTROYPROGRESSBOX(ProgressBoxRecord* box, const int* code) {
  using namespace brel;
  // Only code -1 asks, and only the answer No keeps the box open.
  if (*code == -1) {
    if (ShowMessage("処理を中断しますか？", "実行中断", MsgButtons::YesNo, MsgIcon::Warning) == MsgAnswer::No)
      return -1;
  } else if (box->noEndMessage == 0) {
    const std::string text = "処理は正常終了しました.";
    ShowMessage(box->endNote.empty() ? text : text + "\n\n" + box->endNote, "終了", MsgButtons::Ok,
                MsgIcon::Information);
  }
  // Reached on Yes as well as on the other codes, freeing the box and its renderer.
  box->dialog.reset();
  return 1;
}
