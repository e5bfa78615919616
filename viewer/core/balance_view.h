// The balance diagram: every mesh cell split into two triangles, each filled by
// the colour of its value from the balance file (.brs), with X and Y axes, a
// title and a legend. Drawn in client pixels; the view shows the middle of its
// 20000 x 20000 drawing area.
#pragma once

#include "viewer/core/dialogs.h"
#include "viewer/core/gamen.h"
#include "viewer/core/overlay.h"
#include "viewer/core/pictor_data.h"

#include <filesystem>
#include <string>

namespace brel::viewer {

inline constexpr const char* kCannotOpenBalance = "バランスデータファイル(*.brs)がオープンできませんでした｡";
inline constexpr const char* kBalanceTooLarge = "メッシュが大きすぎるためバランス図を作成できません｡";
inline constexpr const char* kBalanceNeedsMesh = "バランス図にはＸ方向・Ｙ方向とも２点以上のメッシュが必要です｡";

// Red (low) through yellow, green and cyan to blue (high); out of the levels:
// white when `outWhite`, else black.
Rgb BalanceValueToColor(double v, const double levels[5], bool outWhite);

class BalanceView {
 public:
  explicit BalanceView(CPictorDoc& doc) : doc_(doc) {}

  void OnSize(int width, int height);
  // First display. Unless the document already holds its balance conditions,
  // builds the triangles and reads their values from `balanceFile`. Returns
  // the message for the user when that cannot be done (the view then stays
  // without ranges), else empty.
  std::string OnInitialUpdate(const std::filesystem::path& balanceFile);
  void OnFitAll();
  void OnZoom() { zoomMode_ = true; }
  void OnLButtonDown(int x, int y);
  void OnMouseMove(int x, int y, bool leftOnly);
  void OnLButtonUp();
  // Scrolling, as in the surface view: pixels right of and below the fitted
  // place; fitting sets it back to 0.
  void SetScrollOffset(int dx, int dy) { scrollX_ = dx, scrollY_ = dy; }
  DrawConditionsDialog Conditions() const;
  void ApplyConditions(const DrawConditionsDialog& d);

  RgbaImage Render(double pixelsPerInch, Overlay& overlay, std::string& error);
  RgbaImage RenderPage(int pageWidth, int pageHeight, double pixelsPerInch, Overlay& overlay, int* offsetY,
                       std::string& error);

  const double* levels() const { return levels_; }
  const CGamen& transform() const { return gamen_; }
  bool dragging() const { return dragging_; }

 private:
  using Axis = AxisTicks;
  bool ReadBalanceFile(const std::filesystem::path& file);
  void Fit(int width, int height);
  RgbaImage Draw(bool printing, int width, int height, int scrollX, int scrollY, double ppi, Overlay& overlay,
                 std::string& error);

  CPictorDoc& doc_;
  int width_ = 1, height_ = 1;
  bool zoomMode_ = false, dragging_ = false;
  int startX_ = 0, startY_ = 0;
  int scrollX_ = 0, scrollY_ = 0;
  CGamen gamen_;
  double zoomX_ = 1, zoomY_ = 1;
  double balanceMin_ = 0, balanceMax_ = 0;
  double levels_[5] = {0, 0, 0, 0, 0};
  Axis axis_[2];
};

}  // namespace brel::viewer
