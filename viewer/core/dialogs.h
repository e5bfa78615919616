// The members and checks of the viewer's four dialogs; the widgets only show
// them. Number boxes hold text: Exchange* reads a box as the dialogs do, and
// Reformat gives the text a box shows after it loses the focus.
#pragma once

#include <optional>
#include <string>

#include "viewer/core/table_import.h"

namespace brel::viewer {

inline constexpr const char* kEnterInteger = "Please enter an integer.";
inline constexpr const char* kEnterNumber = "Please enter a number.";
inline constexpr const char* kEnterColumn = "Please enter an integer between 1 and 99.";
inline constexpr const char* kWarningCaption = "警告";

// The whole box as an integer or a decimal number; nullopt when it is none.
std::optional<int> ExchangeInt(const std::string& text);
std::optional<double> ExchangeReal(const std::string& text);
// A real member as a box shows it: 15 significant digits.
std::string ShowReal(double value);
// The text read as a number (0 when it is none), written with `decimals`.
std::string Reformat(const std::string& text, int decimals);

// The range of a column box; a number outside it stops the exchange at that box.
inline constexpr int kFirstColumn = 1, kLastColumn = 99;

// Import parameters (dialog "入力データ").
struct InputDataDialog {
  int coordinateMode = 0;
  int xColumn = 1, yColumn = 2, dataColumn = 3;
  int countX = 0, countY = 0;
  double pitchX = 1.0, pitchY = 1.0;
  // The message that keeps the dialog open after OK, or empty when it closes.
  std::string CheckOk() const;
  // The import of `path` with these values. The mesh counts, greyed in
  // coordinate mode, take no part there: the mesh follows the data's range.
  ImportParams Params(const std::string& path) const;
};

// Mesh extent (dialog "最小値・最大値の設定").
struct SetMinMaxDialog {
  double dataMinX = 0, dataMaxX = 0, dataMinY = 0, dataMaxY = 0;
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
};

// Drawing conditions of the surface view (three axes, wire spacing) and of the
// balance view (X and Y only): title, axis check boxes and per axis minimum,
// maximum, pitch and zoom.
struct DrawConditionsDialog {
  std::string title;  // UTF-8
  int axisShown[3] = {0, 0, 0};
  double min[3] = {0, 0, 0}, max[3] = {0, 0, 0}, pitch[3] = {0, 0, 0}, zoom[3] = {0, 0, 0};
  int wireSpacing[2] = {0, 0};
};

}  // namespace brel::viewer
