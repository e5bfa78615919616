// The scene of the view benchmarks: a 500 × 500 node grid (or another size)
// under a 1600 × 1000 view, a smooth field with blocks of land cells, the
// display frame centred on the grid.
#pragma once

#include <cmath>
#include <utility>
#include <vector>

#include "main/view/tests/view_fixture.h"

constexpr int kNodes = 500;
constexpr double kPitch = 10.0;
constexpr int kWidth = 1600, kHeight = 1000;

struct ViewScene : ViewFixture {
  ViewScene(double scale, double frameAngle, int nodes = kNodes) : ViewFixture(kWidth, kHeight, scale) {
    std::vector<std::vector<double>> values(nodes, std::vector<double>(nodes));
    std::vector<std::pair<int, int>> land;
    for (int r = 0; r < nodes; ++r) {
      for (int c = 0; c < nodes; ++c) {
        values[r][c] = 1.0 + 0.9 * std::sin(r * 0.05) * std::cos(c * 0.03);
        if (r + 1 < nodes && c + 1 < nodes && (r / 50 + c / 50) % 7 == 3) land.emplace_back(r, c);
      }
    }
    MakeGrid(values, kPitch, land);
    doc.m_Inf.m_nCalcState = 3;
    doc.m_ResultContPara[0].SetColorMin(0.0);
    doc.m_ResultContPara[0].SetColorMax(2.0);
    view.frame.SetOrigin(nodes * kPitch / 2, nodes * kPitch / 2);
    view.frame.SetAngle(frameAngle);
    view.scrollX = 15000 - kWidth / 2;
    view.scrollY = 15000 - kHeight / 2;
  }
};
