// Builds the sample harbour project and saves it as <dir>/harbour.zvk.
//
// The harbour: 400 x 300 nodes at 2.5 m. A coast along the near edge with a
// quay wall in the middle (partial reflection 0.7), a sea bed sloping from 5 m
// below the datum in the basin to 11 m at the offshore edge, and two detached
// breakwaters (reflection 0.9) with an 80 m gap between them. Regular waves of
// 8 s come in from the far edge. The sample keeps to what the guide teaches: the
// pitch lies within the advice of the computation conditions, the time
// conditions are their reference values, and each breakwater is a closed
// outline of lines that take no part in the depths, with a block inside, so the
// sea bed runs on beneath it. The drawing conditions put an A3 sheet over the
// harbour.
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "main/compute/calc_dialogs.h"
#include "main/model/document.h"
#include "platform/text.h"

namespace {


struct Builder {
  CBrel_WinDoc& doc;

  int Point(double x, double y, double height) { return doc.m_Sokuten.AddPoint(x, y, 0, height, {}); }

  void Line(int a, int b, int lineClass, int boundaryMode, int reflectionKind, double lineHeight) {
    const CPointD pa = doc.m_Sokuten.GetAt(a).GetPoint(), pb = doc.m_Sokuten.GetAt(b).GetPoint();
    doc.m_Line.AddLine(pa.x, pa.y, pb.x, pb.y, 0, boundaryMode, reflectionKind, 0.0, lineHeight, lineClass, a, b);
  }

  // A chain of lines through new points; each segment has its own reflection kind.
  void Chain(const std::vector<std::pair<double, double>>& at, int lineClass, double height,
             const std::vector<int>& kinds, bool closed = false, int boundaryMode = kGroundHeightLine) {
    std::vector<int> ids;
    for (auto [x, y] : at) ids.push_back(Point(x, y, height));
    if (closed) ids.push_back(ids.front());
    for (size_t k = 1; k < ids.size(); ++k)
      Line(ids[k - 1], ids[k], lineClass, boundaryMode, kinds[(k - 1) % kinds.size()],
           lineClass == kDepthLine ? height : 0.0);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample <directory>\n");
    return 2;
  }
  DocumentContext context;
  CBrel_WinDoc doc(context);
  doc.OnNewDocument();
  // Model coordinates: the area's corner at (1000, 2000), not rotated.
  const double x0 = 1000.0, y0 = 2000.0;
  CBrel_Inf& inf = doc.m_Inf;
  inf.m_strRemarks = brel::ToCp932("サンプル港湾");
  inf.m_nWaveModel = 0;
  inf.m_dWaveHeight = 1.0;
  inf.m_dWavePeriod = 8.0;
  inf.m_dDesignTide = 1.5;
  inf.m_dBreakGroundHeight = -2.0;
  inf.m_dDeepGroundHeight = -11.0;
  inf.m_nDirectionMode = 0;
  inf.m_dDirection = 270.0;  // from the far edge towards the coast
  inf.m_dAreaRotation = 0.0;
  inf.m_dSmax = 25.0;
  inf.m_nDirectionDivisions = 4;
  inf.m_nPeriodDivisions = 5;
  inf.m_dReflectivity[1] = 0.1;  // beach
  inf.m_dReflectivity[7] = 0.7;  // quay wall
  inf.m_dReflectivity[9] = 0.9;  // breakwater
  doc.m_CalArea.SetOrigin(x0, y0);
  // The advice for 8 s over the breaking zone (3.5 m of water, L = 45.1 m) is
  // 1.1～4.5 m; 2.5 m is well inside it.
  doc.m_CalArea.SetPitch(2.5);
  doc.m_CalArea.SetCountX(400);
  doc.m_CalArea.SetCountY(300);
  const TimeConditions reference = ReferenceTimeConditions(inf, doc.m_CalArea);
  inf.m_nRepetitions = reference.repetitions;
  inf.m_nTimeStepIndex = reference.stepIndex;

  Builder b{doc};
  auto at = [&](std::vector<std::pair<double, double>> v) {
    for (auto& [x, y] : v) x += x0, y += y0;
    return v;
  };
  // The coast: beach, quay wall, beach; the land behind it is one block.
  b.Chain(at({{-60, 80}, {300, 80}, {350, 150}, {650, 150}, {700, 80}, {1060, 80}}), kTerrainLine, 1.0,
          {1, 1, 7, 1, 1});
  doc.m_Block.AddBlock(x0 + 500.0, y0 + 20.0);
  // Two breakwaters, 15 m wide, with a gap of 80 m: crown outlines whose lines
  // take no part in the depths, each with a block inside.
  for (auto [left, right] : {std::pair{200.0, 460.0}, std::pair{540.0, 800.0}}) {
    b.Chain(at({{left, 380}, {right, 380}, {right, 395}, {left, 395}}), kTerrainLine, 4.0, {9}, true,
            kBoundaryInvalid);
    doc.m_Block.AddBlock(x0 + (left + right) / 2, y0 + 387.5);
  }
  // The sea bed: depth lines of the bed level across the whole area.
  for (auto [y, level] : {std::pair{230.0, -5.0}, std::pair{450.0, -7.0}, std::pair{600.0, -9.0},
                          std::pair{800.0, -11.0}})
    b.Chain(at({{-60, y}, {1060, y}}), kDepthLine, level, {0});

  // The drawing: an A3 sheet across, 1:3000 over the whole area, the wave-height
  // ratio as a colour contour map under contours every 0.2 (labelled 2.5 mm) and
  // the ratio written every 50 m (1.5 mm). North is up, so the waves come from
  // the north.
  inf.m_dMagneticNorth = 90.0;
  inf.m_strCompass = brel::ToCp932("N");
  inf.m_nPaperSize = 3;
  inf.m_nOrientation = 0;
  inf.m_nMarginTop = inf.m_nMarginBottom = inf.m_nMarginLeft = inf.m_nMarginRight = 10;
  inf.UpdateDrawableSize();
  inf.m_nScale = 3000;
  inf.m_dCenterX = x0 + doc.m_CalArea.GetPitch() * (doc.m_CalArea.GetCountX() - 1) / 2.0;
  inf.m_dCenterY = y0 + doc.m_CalArea.GetPitch() * (doc.m_CalArea.GetCountY() - 1) / 2.0;
  inf.m_nValueKind = 0;
  inf.m_nResultDrawing = 3;
  inf.m_nColorContour = 1;
  inf.m_nColorCount = 0;
  inf.m_nContourLineColor = 0;
  inf.m_dContourTextSize = 2.5;
  inf.m_dMapTextSize = 1.5;
  CContPara& levels = doc.m_ResultContPara[0];
  levels.SetMinLevel(0.2);
  levels.SetMaxLevel(3.0);
  levels.SetInterval(0.2);
  inf.m_ptResultMapBase = CPointF(25.0f, 25.0f);
  inf.m_dResultMapRowStep = inf.m_dResultMapColStep = 50.0;

  const std::filesystem::path target = std::filesystem::path(argv[1]) / "harbour.zvk";
  if (!doc.OnSaveDocument(target)) return 1;
  std::printf("%s\n", target.c_str());
  return 0;
}
