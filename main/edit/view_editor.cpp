#include "main/edit/view_editor.h"

#include <optional>
#include <string>
#include <utility>

#include "main/compute/wave_computation.h"
#include "platform/numbers.h"
#include "platform/ui.h"

namespace {

// The operation a mode belongs to, as its prompt names it ("線分割" of
// "線分割－線分要素を指定"); the plain word for no mode.
std::string OperationName(EditMode mode) {
  const EditModeInfo* info = FindEditMode(mode);
  if (mode == EditMode::kModeNone || !info || !info->prompt) return "編集操作";
  const std::string prompt = info->prompt;
  return prompt.substr(0, prompt.find("－"));
}

}  // namespace

void ReportAbandoned(const std::string& operation, const std::string& detail) {
  brel::ShowMessage(brel::Format("%sの処理中にエラーが発生したため、操作を中止しました。\n(%s)", operation.c_str(),
                                 detail.c_str()),
                    "エラー", brel::MsgButtons::Ok, brel::MsgIcon::Error);
}

ViewEditor::ViewEditor(CBrel_WinDoc& doc, EditPort& port, EditDialogs dialogs, std::filesystem::path startupDirectory,
                       SolverEntries solvers)
    : doc_(doc),
      port_(port),
      controller_(doc, state_, port, std::move(dialogs)),
      startupDirectory_(std::move(startupDirectory)),
      solvers_(solvers),
      changes_(doc.Changes().Listen([this](const DocumentChange& change) {
        if (!stepping_) {
          if (change.element)
            DropPicksOf(*change.element);
          else
            RecheckPicks();
        }
        if (!change.element) port_.Redraw();
      })) {}

ViewEditor::~ViewEditor() = default;

namespace {

// Whether one of the window's picks of a table's elements passes `test`: the
// points (the first and second, the picked one, the digitizer's chain point)
// or the line. A pick of none is -1.
template <class Test>
bool AnyPick(const ViewState& s, ElementTable table, Test test) {
  if (table == ElementTable::kLines) return test(s.m_nPickLine);
  return test(s.m_nFirstPoint) || test(s.m_nSecondPoint) || test(s.m_nPickPoint) || test(s.m_nDigitizerPrevPoint);
}

}  // namespace

void ViewEditor::RecheckPicks() {
  const auto goneFrom = [](const auto& table) {
    return [&table](int i) { return i >= 0 && (i >= table.GetCapacity() || table.GetAt(i).GetState() < 0); };
  };
  const ViewState& s = state_;
  if (AnyPick(s, ElementTable::kPoints, goneFrom(doc_.m_Sokuten)) ||
      AnyPick(s, ElementTable::kLines, goneFrom(doc_.m_Line)) || s.m_nFillBaseNode >= doc_.m_DigitalMap.GetNodeCount())
    controller_.Reset();
}

void ViewEditor::DropPicksOf(const ElementChange& change) {
  if (AnyPick(state_, change.table, [&](int pick) { return pick >= 0 && change.Covers(pick); })) controller_.Reset();
}

namespace {

// Sets a flag for as long as it lives, then gives it its value before.
class FlagWhile {
 public:
  explicit FlagWhile(bool& flag) : flag_(flag), before_(std::exchange(flag, true)) {}
  ~FlagWhile() { flag_ = before_; }
  FlagWhile(const FlagWhile&) = delete;
  FlagWhile& operator=(const FlagWhile&) = delete;

 private:
  bool& flag_;
  bool before_;
};

}  // namespace

template <class Step>
void ViewEditor::Guarded(const char* what, Step&& step) {
  const std::string operation = what ? std::string(what) : OperationName(state_.m_nEditMode);
  std::optional<std::string> failure;
  {
    const FlagWhile stepping(stepping_);
    failure = RunThenTell(
        [&] {
          RecheckPicks();
          step();
        },
        [this] { doc_.TellChanges(); });
  }
  if (failure) Abandon(operation, *failure);
}

void ViewEditor::Abandon(const std::string& operation, const std::string& detail) {
  // Only the mode and what it had picked are dropped.
  controller_.Reset();
  ReportAbandoned(operation, detail);
}

void ViewEditor::LeftDown(unsigned keys, int x, int y) {
  Guarded(nullptr, [&] {
    controller_.OnLButtonDown(keys, x, y);
    StopDigitizerOutsideItsModes();
  });
}

void ViewEditor::LeftUp(unsigned keys, int x, int y) {
  Guarded(nullptr, [&] { controller_.OnLButtonUp(keys, x, y); });
}

void ViewEditor::Move(unsigned keys, int x, int y) {
  Guarded(nullptr, [&] { controller_.OnMouseMove(keys, x, y); });
}

// The right click resets the mode and the digitizer's chain; a tablet reading
// goes on, and its next pick starts a new chain.
void ViewEditor::RightDown(unsigned keys, int x, int y) {
  Guarded(nullptr, [&] { controller_.OnRButtonDown(keys, x, y); });
}

void ViewEditor::Escape() {
  Guarded(nullptr, [&] { controller_.LeaveMode(); });
}

bool ViewEditor::Command(std::string_view name) {
  bool known = false;
  Guarded(nullptr, [&] {
    known = controller_.OnCommand(name);
    StopDigitizerOutsideItsModes();
  });
  return known;
}

CWaveComputation& ViewEditor::waveComputation() {
  if (!wave_) {
    wave_ = std::make_unique<CWaveComputation>(doc_, startupDirectory_, solvers_);
    wave_->resetEditMode = [this] { state_.SetEditMode(EditMode::kModeNone); };
  }
  return *wave_;
}

DigitizerViewReading& ViewEditor::digitizer(DigitizerPort& port, std::function<void()> fitAll,
                                            std::function<void()> notify) {
  if (!digitizer_)
    digitizer_ = std::make_unique<DigitizerViewReading>(doc_, state_, calib_, port, std::move(fitAll),
                                                        std::move(notify));
  return *digitizer_;
}

void ViewEditor::DigitizerData() {
  if (!digitizer_) return;
  Guarded("タブレット入力", [&] { digitizer_->OnDigitizerData(); });
}

bool ViewEditor::StopDigitizerOutsideItsModes() { return digitizer_ && digitizer_->StopOutsideItsModes(); }

void ViewEditor::BeginArchiveRead() {
  state_.SetEditMode(EditMode::kModeNone);
  StopDigitizerOutsideItsModes();
}

void ViewEditor::TablesReplaced() { controller_.Reset(EditController::ResetScope::kTablesReplaced); }
