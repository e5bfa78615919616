// A document, a view state and a recording canvas for the layer tests. The frame
// is placed so that world (x, y) shows at device (x·k, h − y·k): the world origin
// at the client area's lower-left corner.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "main/model/document.h"
#include "main/view/layer_target.h"
#include "platform/recording_canvas.h"

struct ViewFixture {
  explicit ViewFixture(int w = 200, int h = 100, double scale = 1.0, bool pixels = false)
      : canvas(pixels ? brel::RecordingCanvas::WithPixels(w, h) : brel::RecordingCanvas(w, h)) {
    doc.m_Inf.m_dAreaRotation = 0.0;
    view.clientWidth = w;
    view.clientHeight = h;
    view.frame.SetScale(scale);
    view.scrollX = 15000;
    view.scrollY = 15000 - h;
  }

  LayerTarget Target() { return LayerTarget{canvas, doc, view, view.scrollX, view.scrollY}; }

  int AddPoint(double x, double y) { return doc.m_Sokuten.AddPoint(x, y, 0, 0.0, {}); }

  int AddLine(double x1, double y1, double x2, double y2, int lineClass, int kind = 0, double height = 0.0,
              double transmissivity = 0.0) {
    return doc.m_Line.AddLine(x1, y1, x2, y2, 0, 0, kind, transmissivity, height, lineClass, 0, 1);
  }

  // A rows × cols grid of pitch p over the computation area at the world origin;
  // values[r][c] is a node's ratio, NaN for no node. Cells listed in `land` get
  // code −1, every other cell 0.
  void MakeGrid(const std::vector<std::vector<double>>& values, double p,
                const std::vector<std::pair<int, int>>& land = {}) {
    const int rows = static_cast<int>(values.size()), cols = static_cast<int>(values[0].size());
    CDigitalMap& map = doc.m_DigitalMap;
    doc.m_CalArea.SetOrigin(0.0, 0.0);
    doc.m_CalArea.SetPitch(p);
    doc.m_CalArea.SetCountX(cols);
    doc.m_CalArea.SetCountY(rows);
    map.SetRowCount(rows);
    map.SetColumnCount(cols);
    map.SetPitch(p);
    int count = 0;
    for (const auto& row : values) {
      for (double v : row) count += std::isnan(v) ? 0 : 1;
    }
    map.SetNodeCount(count);
    map.AllocNodes();
    map.AllocDepthMarks();
    map.AllocResultMarks();
    map.AllocNodeGrid();
    map.AllocCellGrid();
    int index = 0;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        if (r + 1 < rows && c + 1 < cols) map.SetCellCode(r, c, 0);
        if (std::isnan(values[r][c])) continue;
        CCalValue node;
        node.SetPoint(static_cast<float>(c * p), static_cast<float>(r * p));
        node.SetDepth(5.0f);
        node.SetResult(static_cast<float>(values[r][c]));
        map.SetNode(index, node);
        map.SetNodeIndex(r, c, index);
        ++index;
      }
    }
    for (auto [r, c] : land) map.SetCellCode(r, c, -1);
  }

  // Every text drawn so far, joined.
  std::string Texts() const {
    std::string out;
    for (const brel::CanvasCall& call : canvas.Calls("TextOut")) out += call.text;
    return out;
  }

  DocumentContext context;
  CBrel_WinDoc doc{context};
  ViewState view;
  brel::RecordingCanvas canvas;
};
