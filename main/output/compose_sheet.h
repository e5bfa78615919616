// Composing the project into one drawing sheet: the plot file pdata000.plt in the
// start-up directory, read back as the page that printing and export play.
#pragma once

#include "main/model/document.h"
#include "main/output/export_converters.h"
#include "main/output/plot_reader.h"
#include "main/output/plot_writer.h"

#include <filesystem>
#include <string>

namespace brel::output {

// The sheet of one composition: drawing area W × H mm at 1:N around the world
// centre (cx, cy), turned by the view angle; the world box that holds the sheet.
class SheetFrame {
 public:
  SheetFrame(const CBrel_Inf& inf, double viewAngleDegrees);

  double Width() const { return w_; }
  double Height() const { return h_; }
  double XMin() const { return xMin_; }
  double XMax() const { return xMax_; }
  double YMin() const { return yMin_; }
  double YMax() const { return yMax_; }
  // Margins as large as the paper leave a drawing area that takes nothing.
  bool HasArea() const { return w_ > 0.0 && h_ > 0.0; }

  // World metres to paper millimetres.
  CPointD ToPaper(double x, double y) const;
  // A world segment on paper, clipped to the drawing area: −1 when it misses the
  // area (or both ends lie beyond one side of the world box), else which ends
  // moved (0 none, 1 first, 2 second, 3 both).
  int SegmentToPaper(CPointD a, CPointD b, CPointD& pa, CPointD& pb) const;
  // A world point inside the world box whose paper point lies in the drawing
  // area; false otherwise.
  bool PointToPaper(CPointD p, CPointD& paper) const;

 private:
  double w_, h_, k_, cx_, cy_, cos_, sin_;
  double xMin_, xMax_, yMin_, yMax_;
};

// Whether SegmentToPaper, answering `clip`, moved end 1 (the first) or 2.
inline bool EndMoved(int clip, int end) { return clip == 3 || clip == end; }

// Computation-area frame (u, v) to world, for the area's origin and rotation.
// Not AreaFrame::ToWorld: the rotation becomes radians by one factor (π/180),
// and the plot's bytes depend on those bits.
CPointD AreaToWorld(const CBrel_WinDoc& doc, double u, double v);

// The title the drawing carries, as UI text.
std::string DrawingTitle(const CBrel_Inf& inf);

// The point of the 16-point compass the waves come from, as UI text ("Ｎ",
// "ＮＮＥ", ... "ＮＮＷ"), from their bearing (IncidentBearing,
// main/model/wave_direction.h); each point takes the 22.5° centred on it, a
// bearing on the border the point clockwise of it. Empty when the angles are
// no numbers.
std::string CompassPointOf(const CBrel_Inf& inf);

// Frame, title band, title block and legend; rewrites the legend entry count.
// The direction cell shows the compass text as typed, or the compass point of
// the angles when none was typed.
void WritePlotTitleBlock(PlotWriter& plot, CBrel_WinDoc& doc, const std::string& versionText);

// What the composition needs from the running program.
struct CompositionSetting {
  std::filesystem::path startupDir;
  std::string versionText;   // UI text, may be empty
  double viewAngle = 0.0;    // degrees
};

// Writes the plot file and reads it back into `page`; `offset` becomes the left
// and bottom margins. 0 on success; −1 when the file could not be written (after
// a warning box) or read back.
int WritePlotFile(CBrel_WinDoc& doc, const CompositionSetting& setting, PlotOffset& offset, PlotPage& page);
// Printing's composition: WritePlotFile while holding the plot-file lock, so
// that an export's drawing is never overwritten (−1 after a warning box when an
// export holds it).
int WritePrintedPlotFile(CBrel_WinDoc& doc, const CompositionSetting& setting, PlotOffset& offset, PlotPage& page);

// Whether anything of the model (a survey point, a line or the computation
// area) lies in the drawing area of the sheet.
bool SheetShowsModel(const CBrel_WinDoc& doc, double viewAngle);
// Before a print or an export: when the sheet shows nothing of the model, a
// warning says so and asks whether to go on; false when the user stops.
bool ConfirmSheetShowsModel(const CBrel_WinDoc& doc, double viewAngle);
inline constexpr const char* kEmptySheetText =
    "図面の範囲にモデルがありません。\n図面条件の図面中心と縮尺を確認してください。\n\nこのまま続けますか?";
inline constexpr const char* kEmptySheetCaption = "図面条件";

// The model pieces of the sheet.
void PlotNorthArrow(PlotWriter& plot, const CBrel_WinDoc& doc, const SheetFrame& sheet, double viewAngle);
void PlotIncidentArrow(PlotWriter& plot, const CBrel_WinDoc& doc, const SheetFrame& sheet, double viewAngle);
void PlotAverageAreas(PlotWriter& plot, const CBrel_WinDoc& doc, const SheetFrame& sheet);
void PlotAverageValues(PlotWriter& plot, const CBrel_WinDoc& doc, const SheetFrame& sheet);
void PlotTerrainLines(PlotWriter& plot, const CBrel_WinDoc& doc, const SheetFrame& sheet);
void PlotAreaGrid(PlotWriter& plot, const CBrel_WinDoc& doc, const SheetFrame& sheet);

// The computed maps of the sheet. Their data lies in the computation area's own
// frame; the digital-map values run along the grid rows, which the area rotation
// and the view angle turn on paper.
void PlotDepthCheckContours(PlotWriter& plot, const CBrel_WinDoc& doc, const SheetFrame& sheet);
void PlotDepthCheckDigitalMap(PlotWriter& plot, const CBrel_WinDoc& doc, const SheetFrame& sheet, double viewAngle);
void PlotResultDigitalMap(PlotWriter& plot, const CBrel_WinDoc& doc, const SheetFrame& sheet, double viewAngle);
// On layer 9 (white) over a colour contour map with white lines, else layer 8.
void PlotResultContours(PlotWriter& plot, const CBrel_WinDoc& doc, const SheetFrame& sheet);

// Layer of the terrain lines and legend samples of line style s.
int StyleLayer(int style);

}  // namespace brel::output
