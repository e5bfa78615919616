/*
 * Writes the drawing sheet as a plot file and reads it back as a page. SheetFrame fixes the
 * sheet's centre, scale and view angle, maps world points to paper, and keeps the world bounding
 * box of the rotated sheet for quick rejection. WritePlotFile refuses a non-positive scale,
 * declares the line types and 21 layers, and writes the title block. It then calls the piece
 * plotters of compose_pieces.cpp in a fixed order, closes the file and reads it into `page`.
 * WritePrintedPlotFile does the same while holding a lock on the start-up directory, and
 * SheetShowsModel tests whether any point, line or part of the computation area lands on the
 * sheet.
 */
#include "main/output/compose_sheet.h"

#include "main/model/area_frame.h"
#include "main/model/geometry.h"
#include "main/model/wave_direction.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

namespace brel::output {

namespace {

struct LineTypeRow {
  double dash, gap;
  int kind;
  const char* name;
};
// Declared as line types 1 to 4 in this order; layers 13–16 and 18–21 refer to them by number.
constexpr LineTypeRow kLineTypes[] = {{1.0, 1.0, 1, "DOT10-10"},
                                      {2.0, 1.0, 2, "HIDDEN20-10"},
                                      {2.0, 1.0, 3, "CENTER20-10"},
                                      {2.0, 1.0, 4, "PHANTOM20-10"}};

struct LayerRow {
  int lineType, penWidth, colour;
};
// Layers 1..21: frame and title; north arrow; incident arrow; isobaths; grid;
// depth-check contours; result digital map; result contours; result contours in
// white; averaging areas; depth-check digital map; then the ten terrain-line styles.
constexpr LayerRow kLayers[] = {{0, 25, 7}, {0, 13, 7}, {0, 13, 7}, {0, 0, 7},  {0, 0, 7},   {0, 13, 7}, {0, 13, 7},
                                {0, 13, 7}, {0, 13, 255}, {0, 13, 7}, {0, 13, 7}, {0, 13, 7}, {1, 13, 7}, {2, 13, 7},
                                {3, 13, 7}, {4, 13, 7}, {0, 25, 7}, {1, 25, 7}, {2, 25, 7}, {3, 25, 7}, {4, 25, 7}};

// This choice also decides whether the title block gets the wave boxes (compass point, period,
// Smax).
bool IsWaveTitle(const CBrel_Inf& inf) { return inf.m_nResultDrawing != 0 || inf.m_nColorContour == 1; }

// "name" of "C:\dir\name.ext"; "" for a project never saved.
std::string BaseNameOf(const CBrel_WinDoc& doc) {
  if (doc.IsUntitled()) return {};
  std::string path = doc.m_strPath;
  const auto dot = path.rfind('.');
  if (dot != std::string::npos) path.resize(dot);
  const auto slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

Cp932String FullWidthScale(int n) {
  static const char* const kDigits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
  std::string text = "Ｓｃａｌｅ　１：";
  for (char c : std::to_string(n)) text += c >= '0' && c <= '9' ? kDigits[c - '0'] : std::string(1, c);
  return ToCp932Lossy(text);
}

}  // namespace

// k_ is paper length per world length: 1000 / 500 = 2 at a scale of 1:500.
SheetFrame::SheetFrame(const CBrel_Inf& inf, double viewAngleDegrees)
    : w_(inf.m_nDrawWidth),
      h_(inf.m_nDrawHeight),
      k_(1000.0 / inf.m_nScale),
      cx_(inf.m_dCenterX),
      cy_(inf.m_dCenterY),
      cos_(std::cos(viewAngleDegrees * kDegree)),
      sin_(std::sin(viewAngleDegrees * kDegree)) {
  // b and c are the half width and half height of the sheet in world units; a width of 400 at
  // 1:500 gives b = 100.
  const double b = w_ * inf.m_nScale / 1000.0 / 2.0;
  const double c = h_ * inf.m_nScale / 1000.0 / 2.0;
  const double corners[4][2] = {{-b, -c}, {-b, c}, {b, -c}, {b, c}};
  // The four corners are turned by the view angle about the centre. The box around them is larger
  // than a rotated sheet, so it serves only for quick rejection before the exact paper test.
  for (int i = 0; i < 4; ++i) {
    const double x = cx_ + corners[i][0] * cos_ - corners[i][1] * sin_;
    const double y = cy_ + corners[i][0] * sin_ + corners[i][1] * cos_;
    if (i == 0) {
      xMin_ = xMax_ = x;
      yMin_ = yMax_ = y;
      continue;
    }
    xMin_ = std::min(xMin_, x);
    xMax_ = std::max(xMax_, x);
    yMin_ = std::min(yMin_, y);
    yMax_ = std::max(yMax_, y);
  }
}

CPointD SheetFrame::ToPaper(double x, double y) const {
  CPointD p;
  WorldToPaper(x, y, cx_, cy_, cos_, sin_, k_, w_ / 2.0, h_ / 2.0, p.x, p.y);
  return p;
}

int SheetFrame::SegmentToPaper(CPointD a, CPointD b, CPointD& pa, CPointD& pb) const {
  if (!HasArea()) return -1;
  // When both ends lie beyond the same side of the box, the segment cannot cross the sheet.
  if ((a.x < xMin_ && b.x < xMin_) || (a.x > xMax_ && b.x > xMax_) || (a.y < yMin_ && b.y < yMin_) ||
      (a.y > yMax_ && b.y > yMax_))
    return -1;
  pa = ToPaper(a.x, a.y);
  pb = ToPaper(b.x, b.y);
  // The paper ends are clipped to [0, w] × [0, h], and the clip result is passed back to the
  // caller.
  return ClipSegmentToRect(pa.x, pa.y, pb.x, pb.y, CPointD(0.0, 0.0), CPointD(w_, h_));
}

bool SheetFrame::PointToPaper(CPointD p, CPointD& paper) const {
  if (!HasArea()) return false;
  if (p.x < xMin_ || p.x > xMax_ || p.y < yMin_ || p.y > yMax_) return false;
  const CPointD q = ToPaper(p.x, p.y);
  // The exact test is needed because the world box also covers corners outside a rotated sheet;
  // `paper` is written only on success.
  if (q.x < 0.0 || q.x > w_ || q.y < 0.0 || q.y > h_) return false;
  paper = q;
  return true;
}

CPointD AreaToWorld(const CBrel_WinDoc& doc, double u, double v) {
  const double t = doc.m_Inf.m_dAreaRotation * kDegree;
  const CPointD o = doc.m_CalArea.GetOrigin();
  CPointD w;
  // WorldToPaper serves here as a rotation by m_dAreaRotation with a scale of 1 and a shift to the
  // area origin.
  WorldToPaper(u, v, 0.0, 0.0, std::cos(t), std::sin(t), 1.0, o.x, o.y, w.x, w.y);
  return w;
}

// Styles 1 to 9 map to layers 12 to 20, so style 3 gives 14; any other style gives layer 21.
int StyleLayer(int style) { return style >= 1 && style <= 9 ? 11 + style : 21; }

std::string DrawingTitle(const CBrel_Inf& inf) {
  if (IsWaveTitle(inf)) return inf.m_nValueKind != 0 ? "実波高" : "波高比";
  if (inf.m_nCheckContour == 1 || inf.m_nCheckDigitalMap == 1) return "水深チェック図";
  return "地形図";
}

std::string CompassPointOf(const CBrel_Inf& inf) {
  static const char* const kPoints[16] = {"Ｎ", "ＮＮＥ", "ＮＥ", "ＥＮＥ", "Ｅ", "ＥＳＥ", "ＳＥ", "ＳＳＥ",
                                          "Ｓ", "ＳＳＷ", "ＳＷ", "ＷＳＷ", "Ｗ", "ＷＮＷ", "ＮＷ", "ＮＮＷ"};
  const double bearing = IncidentBearing(inf);
  // A non-finite bearing gives no compass point.
  if (!std::isfinite(bearing)) return {};
  // Adding 11.25 centres each 22.5° sector on its point: 350 becomes 1.25, which is N, and 11.25
  // becomes 22.5, which is NNE. The clamp covers rounding at 360.
  double turned = std::fmod(bearing + 11.25, 360.0);
  if (turned < 0.0) turned += 360.0;
  const int point = std::clamp(static_cast<int>(turned / 22.5), 0, 15);
  return kPoints[point];
}

void WritePlotTitleBlock(PlotWriter& plot, CBrel_WinDoc& doc, const std::string& versionText) {
  CBrel_Inf& inf = doc.m_Inf;
  const double w = inf.m_nDrawWidth, h = inf.m_nDrawHeight;

  // The terrain lines in use are counted by reflection kind; the legend keeps, in ascending order,
  // the kinds with at least one line and a visible style.
  int counts[kReflectKinds] = {};
  for (int i = 0; i < doc.m_Line.GetCount(); ++i) {
    const CLineZokusei line = doc.m_Line.GetAt(i);
    const int kind = line.GetReflectionKind();
    if (line.GetState() >= 0 && line.GetLineClass() == kTerrainLine && kind >= 0 && kind < kReflectKinds)
      ++counts[kind];
  }
  std::vector<int> legend;
  for (int k = 0; k < kReflectKinds; ++k)
    if (counts[k] > 0 && inf.m_nLineStyle[k] != 0) legend.push_back(k);
  // The legend count is written back into the record, which is why `doc` is not const here.
  inf.m_nLegendCount = static_cast<int>(legend.size());

  plot.PltText(w / 70.0, h + 1.0, 8.0, 8.0, ToCp932Lossy(DrawingTitle(inf)), 0.0, 1);

  // The frame runs around 0..w by 0..h + 10, that is the drawing plus a strip 10 high above it,
  // and the line at h divides the two.
  plot.PltPolyline(0.0, 0.0, 0, 1, 1);
  plot.PltPolyline(w, 0.0, 1, 1, 1);
  plot.PltPolyline(w, h + 10.0, 1, 1, 1);
  plot.PltPolyline(0.0, h + 10.0, 2, 1, 1);
  plot.PltLine(0.0, h, w, h, 1);

  if (IsWaveTitle(inf)) {
    // Three dividers 38 apart mark the right-hand boxes for the compass point, the period and
    // Smax.
    for (double x : {w - 38.0, w - 76.0, w - 114.0}) plot.PltLine(x, h + 10.0, x, h, 1);
    // A compass text stored in the record wins; the computed point is used only when that text is
    // empty.
    const Cp932String compass = inf.m_strCompass.empty() ? ToCp932Lossy(CompassPointOf(inf)) : inf.m_strCompass;
    plot.PltText(w - 112.0, h + 3.0, 4.0, 4.0, ToCp932Lossy("波向：") + compass, 0.0, 1);
    plot.PltText(w - 74.0, h + 3.0, 4.0, 4.0, ToCp932Lossy(Format("周期Ｔ＝%6.2f秒", inf.m_dWavePeriod)), 0.0, 1);
    if (inf.m_nWaveModel != 0)
      plot.PltText(w - 36.0, h + 3.0, 4.0, 4.0, ToCp932Lossy(Format("Ｓmax ＝%5.1f", inf.m_dSmax)), 0.0, 1);
  }

  if (inf.m_nShowFileName == 1) {
    const std::string base = BaseNameOf(doc);
    const std::string text =
        versionText.empty() ? "[" + base + "]" : "V" + versionText + "－[" + base + "]";
    plot.PltText(w / 70.0, h + 11.0, 3.0, 3.0, ToCp932Lossy(text), 0.0, 1);
  }

  const Cp932String scale = FullWidthScale(inf.m_nScale);
  const double n = static_cast<double>(scale.size());
  // Right-aligned by an estimate of 2.5 per byte of the encoded text, plus 10.
  plot.PltText(w - (2.5 * n + 10.0), 2.5, 5.0, 5.0, scale, 0.0, 1);

  if (inf.m_nShowReflectivity == 1) {
    for (int i = 0; i < inf.m_nLegendCount; ++i) {
      const int k = legend[i];
      // r counts rows up from the bottom, so the first legend entry is at the top and the last
      // sits at y = 10, with entries 5 apart.
      const double r = inf.m_nLegendCount - 1 - i;
      plot.PltText(w - 60.0, 5.0 * r + 10.0, 3.0, 3.0, ToCp932Lossy(Format("Ｋｒ＝%3.2f", inf.m_dReflectivity[k])),
                   0.0, 1);
      plot.PltLine(w - 40.0, 5.0 * r + 12.0, w - 10.0, 5.0 * r + 12.0, StyleLayer(inf.m_nLineStyle[k]));
    }
  }
}

int WritePlotFile(CBrel_WinDoc& doc, const CompositionSetting& setting, PlotOffset& offset, PlotPage& page) {
  const CBrel_Inf& inf = doc.m_Inf;
  // Without a scale (a damaged project) no world length has a paper length. A
  // sheet whose margins leave no drawable area still gets its (empty) frame.
  if (inf.m_nScale <= 0) {
    ShowMessage("図面条件（縮尺）が不正です。", "PDATA000", MsgButtons::Ok, MsgIcon::Warning);
    return -1;
  }
  // The margins are passed back to the caller as the offset of the drawing on the page.
  offset = PlotOffset{static_cast<double>(inf.m_nMarginLeft), static_cast<double>(inf.m_nMarginBottom)};
  const SheetFrame sheet(inf, setting.viewAngle);

  PlotWriter plot(ToCp932Lossy(DrawingTitle(inf)));
  plot.PltScale(1, 0.0, 0.0, 0.0);
  // The extent covers the drawing and the title strip; the size adds the four margins.
  plot.PltExtent(0.0, 0.0, inf.m_nDrawWidth, inf.m_nDrawHeight + 10.0);
  plot.PltSize(inf.m_nDrawWidth + inf.m_nMarginLeft + inf.m_nMarginRight,
               inf.m_nDrawHeight + inf.m_nMarginTop + inf.m_nMarginBottom + 10);
  int number = 1;
  for (const LineTypeRow& t : kLineTypes) plot.PltLineType(t.dash, t.gap, t.kind, number++, Cp932String::FromBytes(t.name));
  number = 1;
  for (const LayerRow& l : kLayers) {
    plot.PltLayer(l.lineType, l.penWidth, l.colour, number, Cp932String::FromBytes(std::to_string(number)));
    ++number;
  }
  // The title block goes first because it sets m_nLegendCount, and the model pieces follow in this
  // fixed order.
  WritePlotTitleBlock(plot, doc, setting.versionText);

  PlotNorthArrow(plot, doc, sheet, setting.viewAngle);
  PlotIncidentArrow(plot, doc, sheet, setting.viewAngle);
  if (inf.m_nAverageMethod != 0) {
    PlotAverageAreas(plot, doc, sheet);
    PlotAverageValues(plot, doc, sheet);
  }
  PlotTerrainLines(plot, doc, sheet);
  if (inf.m_nAreaGrid == 1) PlotAreaGrid(plot, doc, sheet);
  if (inf.m_nCheckContour == 1) PlotDepthCheckContours(plot, doc, sheet);
  if (inf.m_nCheckDigitalMap == 1) PlotDepthCheckDigitalMap(plot, doc, sheet, setting.viewAngle);
  // Result drawing 1 is the digital map, 2 the contours, and 3 both.
  if (inf.m_nResultDrawing == 1 || inf.m_nResultDrawing == 3) PlotResultDigitalMap(plot, doc, sheet, setting.viewAngle);
  if (inf.m_nResultDrawing == 2 || inf.m_nResultDrawing == 3) PlotResultContours(plot, doc, sheet);

  const std::filesystem::path file = PlotFilePath(setting.startupDir);
  if (!plot.PltClose(file)) {
    ShowMessage("pdata000.plt作成に失敗しました。", "PDATA000", MsgButtons::Ok, MsgIcon::Warning);
    return -1;
  }
  std::optional<PlotPage> read = ReadPlotFile(file);
  // A failed read-back returns −1 without a message of its own here.
  if (!read) return -1;
  page = std::move(*read);
  return 0;
}

int WritePrintedPlotFile(CBrel_WinDoc& doc, const CompositionSetting& setting, PlotOffset& offset, PlotPage& page) {
  // The lock is held through the whole write and read-back and is released when `lock` goes out of
  // scope.
  const PlotFileLock lock(setting.startupDir);
  if (!lock.held()) {
    ShowMessage("他の図面出力が終わるまでお待ちください。", "印刷", MsgButtons::Ok, MsgIcon::Warning);
    return -1;
  }
  return WritePlotFile(doc, setting, offset, page);
}

bool SheetShowsModel(const CBrel_WinDoc& doc, double viewAngle) {
  const SheetFrame sheet(doc.m_Inf, viewAngle);
  if (!sheet.HasArea()) return false;
  CPointD a, b;
  bool shows = false;
  doc.m_Sokuten.ForEachInUse(
      [&](int, const CSokutenZokusei& point) { shows = shows || sheet.PointToPaper(point.GetPoint(), a); });
  doc.m_Line.ForEachInUse([&](int, const CLineZokusei& line) {
    shows = shows || sheet.SegmentToPaper(line.GetStartPoint(), line.GetEndPoint(), a, b) >= 0;
  });
  if (shows) return true;
  // The computation area: an edge on the sheet, or the sheet inside the area.
  const double pitch = doc.m_CalArea.GetPitch();
  const double um = (doc.m_CalArea.GetCountX() - 1) * pitch, vm = (doc.m_CalArea.GetCountY() - 1) * pitch;
  // An area with fewer than two rows or columns, or with a pitch of 0 or less, shows nothing.
  if (!(um > 0.0 && vm > 0.0)) return false;
  const CPointD corners[] = {AreaToWorld(doc, 0.0, 0.0), AreaToWorld(doc, um, 0.0), AreaToWorld(doc, um, vm),
                             AreaToWorld(doc, 0.0, vm)};
  for (int i = 0; i < 4; ++i)
    if (sheet.SegmentToPaper(corners[i], corners[(i + 1) % 4], a, b) >= 0) return true;
  // The sheet's centre in the area's own frame.
  const CPointD centre = AreaFrame(doc).FromWorld(doc.m_Inf.m_dCenterX, doc.m_Inf.m_dCenterY);
  return centre.x >= 0.0 && centre.x <= um && centre.y >= 0.0 && centre.y <= vm;
}

bool ConfirmSheetShowsModel(const CBrel_WinDoc& doc, double viewAngle) {
  if (SheetShowsModel(doc, viewAngle)) return true;
  // True only when the user answers Yes.
  return ShowMessage(kEmptySheetText, kEmptySheetCaption, MsgButtons::YesNo, MsgIcon::Warning) == MsgAnswer::Yes;
}

}  // namespace brel::output
