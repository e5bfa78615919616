// A document, a view state and an edit controller over a recording port, with
// queued dialog answers, for the tests of the mouse steps.
#pragma once

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "main/edit/edit_controller.h"
#include "main/view/tests/edit_mode_printing.h"
#include "platform/numbers.h"
#include "platform/ui.h"

class RecordingPort : public EditPort {
 public:
  void Redraw() override { ++redraws; }
  void RefreshFeedback() override { ++feedback; }
  void RefreshOverlay() override { ++overlays; }
  void SetPrompt(const std::string& text) override {
    prompt = text;
    ++prompts;
  }
  void SetCursor(EditCursor c) override {
    cursor = c;
    ++cursors;
  }
  void ShowHeightPopup(const std::string& text, int, int) override { popups.push_back(text); }
  void ScrollChanged() override { ++scrolls; }

  int redraws = 0, feedback = 0, overlays = 0, scrolls = 0, prompts = 0, cursors = 0;
  std::string prompt;
  EditCursor cursor = EditCursor::kArrow;
  std::vector<std::string> popups;
};

// An 800 x 600 view with the world (0, 0) at the client point (100, 500): x
// right, y up, one unit per metre until a test changes the scale.
inline void ShowWorldOrigin(ViewState& view) {
  view.clientWidth = 800;
  view.clientHeight = 600;
  view.scrollX = 15000 - 100;
  view.scrollY = 15000 - 500;
}

class EditFixture : public ::testing::Test {
 protected:
  EditFixture() {
    ShowWorldOrigin(view);
    doc.m_Inf.m_nMouseTolerance = 5;
    EditDialogs& d = controller.Dialogs();
    d.valueInput = [this](CValueInputDlg& in) {
      shownValues.push_back({static_cast<int>(EditMode{view.m_nEditMode}), in.m_dValue});
      if (values.empty()) return false;
      in.m_dValue = values.front();
      values.pop_front();
      return true;
    };
    d.angleDistance = [this](CAngleDistanceDlg& in) { return TakePair(angles, in.m_dDistance, in.m_dAngle); };
    d.pointCoords = [this](CPointAddDlg& in) { return TakePair(coords, in.m_dX, in.m_dY); };
  }
  ~EditFixture() override { EXPECT_TRUE(ui.Problems().empty()) << ui.Problems().front(); }

  // The next queued pair into a dialog's two fields; false (Cancel) when none.
  static bool TakePair(std::deque<CPointD>& queue, double& first, double& second) {
    if (queue.empty()) return false;
    first = queue.front().x;
    second = queue.front().y;
    queue.pop_front();
    return true;
  }

  // Client point of a world point under the current frame.
  void ClientOf(double wx, double wy, int& cx, int& cy) const {
    view.frame.WorldToLogical(wx, wy);
    cx = brel::TruncateToInt(std::floor(wx + 0.5)) - view.scrollX;
    cy = brel::TruncateToInt(std::floor(wy + 0.5)) - view.scrollY;
  }
  void Click(double wx, double wy, unsigned keys = kKeyLButton) {
    int cx = 0, cy = 0;
    ClientOf(wx, wy, cx, cy);
    controller.OnLButtonDown(keys, cx, cy);
    controller.OnLButtonUp(0, cx, cy);
  }
  // Press, move and release with the left button, in client coordinates.
  void Drag(int x0, int y0, int x1, int y1) {
    controller.OnLButtonDown(kKeyLButton, x0, y0);
    controller.OnMouseMove(kKeyLButton, x1, y1);
    controller.OnLButtonUp(0, x1, y1);
  }
  void RightClick() { controller.OnRButtonDown(kKeyRButton, 0, 0); }
  void Command(const char* name) { ASSERT_TRUE(controller.OnCommand(name)); }
  void Mode(EditMode mode) { view.SetEditMode(mode); }
  void Mode(int mode) { Mode(EditMode{mode}); }

  int AddPoint(double x, double y, double h = 0.0) {
    return doc.m_Sokuten.AddPoint(x, y, 0, h, brel::Cp932String::FromBytes("p"));
  }
  int AddLine(int a, int b, int lineClass = kPlainLine, int boundary = 0, double lineHeight = 0.0) {
    CPointD pa = doc.m_Sokuten.GetAt(a).GetPoint(), pb = doc.m_Sokuten.GetAt(b).GetPoint();
    return doc.m_Line.AddLine(pa.x, pa.y, pb.x, pb.y, 0, boundary, 0, 0.0, lineHeight, lineClass, a, b);
  }
  // "x,y" of every point in use, in slot order.
  std::vector<std::string> Points() const {
    std::vector<std::string> out;
    doc.m_Sokuten.ForEachInUse([&](int, const CSokutenZokusei& p) {
      out.push_back(brel::Format("%.3f,%.3f", p.GetPoint().x, p.GetPoint().y));
    });
    return out;
  }
  // "x,y-x,y" of every line in use, by its stored ends.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    doc.m_Line.ForEachInUse([&](int, const CLineZokusei& l) {
      out.push_back(brel::Format("%.3f,%.3f-%.3f,%.3f", l.GetStartPoint().x, l.GetStartPoint().y, l.GetEndPoint().x,
                                 l.GetEndPoint().y));
    });
    return out;
  }

  brel::ScriptedUi ui;
  DocumentContext context;
  CBrel_WinDoc doc{context};
  ViewState view;
  RecordingPort port;
  EditController controller{doc, view, port};
  // Answers of the dialogs, in order; an empty queue answers Cancel.
  std::deque<double> values;
  std::deque<CPointD> angles;  // distance, angle
  std::deque<CPointD> coords;
  // The edit mode (which chooses the dialog's texts) and the value each value
  // dialog opened with.
  struct Shown {
    int mode;
    double value;
  };
  std::vector<Shown> shownValues;
};
