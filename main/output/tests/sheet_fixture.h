// A small sheet for composition tests and what to look for on it.
#pragma once

#include "main/output/compose_sheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tuple>

namespace brel::output {

// A drawing area of 200 x 100 mm at 1:1000 around world (500, 300): one paper
// millimetre per world metre, the sheet covering x 400..600 and y 250..350.
struct Project {
  DocumentContext context;
  CBrel_WinDoc doc{context};
};

inline std::unique_ptr<Project> SmallProject() {
  auto project = std::make_unique<Project>();
  CBrel_WinDoc* doc = &project->doc;
  CBrel_Inf& inf = doc->m_Inf;
  inf.m_nDrawWidth = 200;
  inf.m_nDrawHeight = 100;
  inf.m_nMarginLeft = 15;
  inf.m_nMarginRight = 10;
  inf.m_nMarginTop = 10;
  inf.m_nMarginBottom = 20;
  inf.m_nScale = 1000;
  inf.m_dCenterX = 500.0;
  inf.m_dCenterY = 300.0;
  inf.m_nResultDrawing = 0;
  inf.m_nColorContour = 0;
  inf.m_nCheckContour = 0;
  inf.m_nCheckDigitalMap = 0;
  inf.m_nAreaGrid = 0;
  inf.m_nAverageMethod = 0;
  inf.m_nShowFileName = 0;
  inf.m_nShowReflectivity = 0;
  inf.m_nDepthContour = 0;
  inf.m_nDepthContourValue = 0;
  inf.m_ptNorthArrow = CPointD(kUnsetCoordD, kUnsetCoordD);
  inf.m_ptIncidentInfo = CPointD(kUnsetCoordD, kUnsetCoordD);
  for (int k = 0; k < kReflectKinds; ++k) {
    inf.m_nLineStyle[k] = 0;
    inf.m_dReflectivity[k] = 0.1 * k;
  }
  return project;
}

inline void AddLine(CBrel_WinDoc& doc, CPointD a, CPointD b, int lineClass, int kind, double height = 0.0, int p1 = 0,
             int p2 = 1) {
  doc.m_Line.AddLine(a.x, a.y, b.x, b.y, 0, 0, kind, 0.0, height, lineClass, p1, p2);
}

struct Composed {
  int result = -1;
  PlotOffset offset;
  PlotPage page;
  std::filesystem::path dir;
};

// The folder named after the running test, below the test home.
inline std::filesystem::path TestFolder() {
  return std::filesystem::path(std::getenv("BREL_HOME")) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// That folder, fresh and empty, playing the start-up directory.
inline std::filesystem::path Scratch() {
  const std::filesystem::path dir = TestFolder();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline Composed Compose(CBrel_WinDoc& doc, double angle = 0.0, std::string version = "") {
  Composed c;
  c.dir = TestFolder();
  std::filesystem::create_directories(c.dir);
  c.result = WritePlotFile(doc, {c.dir, std::move(version), angle}, c.offset, c.page);
  return c;
}

using Seg = std::tuple<double, double, double, double>;

// The lines of one layer, each rounded to 1e-6 mm.
inline std::set<Seg> LinesOn(const PlotPage& page, int layer) {
  const auto r = [](double v) { return std::round(v * 1e6) / 1e6 + 0.0; };
  std::set<Seg> lines;
  for (const PlotLine& l : page.lines)
    if (l.layer == layer) lines.insert(Seg{r(l.x1), r(l.y1), r(l.x2), r(l.y2)});
  return lines;
}

inline const PlotText* FindText(const PlotPage& page, const std::string& utf8) {
  for (const PlotText& t : page.texts)
    if (t.text == ToCp932(utf8)) return &t;
  return nullptr;
}

inline std::set<std::tuple<std::string, double, double, double>> LabelsOn(const PlotPage& page, int layer) {
  const auto r = [](double v) { return std::round(v * 1e6) / 1e6 + 0.0; };
  std::set<std::tuple<std::string, double, double, double>> labels;
  for (const PlotText& t : page.texts)
    if (t.layer == layer) labels.insert({t.text.bytes(), r(t.x), r(t.y), r(t.angle)});
  return labels;
}

}  // namespace brel::output
