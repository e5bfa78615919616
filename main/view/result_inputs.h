// The key of the results pass (the colour map and the land fill): every value
// it paints from, the layers it draws included, gathered from the document and
// the view in one place, ResultInputsOf. The grid and the land outlines are
// named by their stamps, not copied: the painters read them where the document
// keeps them (ResultGrid), and only what the stamps cover. The view keeps the
// key its results were painted from and paints them again exactly when the next
// key differs (ScreenLayers). A new input of the pass is a new member here,
// read in ResultInputsOf.
#pragma once

#include <optional>

#include "main/model/area_frame.h"
#include "main/model/content_stamp.h"
#include "main/view/color_contour_map_palette.h"
#include "main/view/layer_target.h"

struct ResultInputs {
  // The view: its frame, its client size, its scroll position and toggles.
  CDrawCoord frame;
  int clientWidth = 0, clientHeight = 0;
  int scrollX = 0, scrollY = 0;
  int landToggle = 0, gridToggle = 0;
  // The colour map is on (the document's switch).
  bool colourMap = false;

  // The document, left at these defaults when neither the colour map nor the
  // land fill shows (the pass is then black alone).
  int calcState = 0;       // 3 once results are loaded
  int edgeColumnLand = 0;  // 1: the first and last columns are land
  CPointD areaOrigin{};
  double areaRotation = 0.0;  // degrees
  double pitch = 0.0;
  int countX = 0, countY = 0;
  int valueKind = 0;  // the result shown at the nodes: 0 the ratio, 1 the wave height
  ContourColours colours;
  ContentStamp::Value grid;          // the digital map's nodes, node grid and cell codes
  ContentStamp::Value landOutlines;  // the land outlines the fill draws

  // The layers of the pass over its black: the colour map when it is switched
  // on; the land fill in the land colour (1) with the land toggle, in black (0)
  // over the colour map without it, else none.
  bool DrawsColourMap() const { return colourMap; }
  std::optional<int> LandFillColour() const;

  AreaFrame Area() const { return AreaFrame(areaOrigin, areaRotation); }
  // A world point on the device: its logical point (truncated) less the scroll position.
  brel::CanvasPoint Device(CPointD world) const;

  friend bool operator==(const ResultInputs&, const ResultInputs&) = default;
};

ResultInputs ResultInputsOf(const CBrel_WinDoc& doc, const ViewState& view);

// What the key names by its stamps, where the document keeps it.
struct ResultGrid {
  const CDigitalMap& map;
  const CBlkXY& landOutlines;
};

ResultGrid ResultGridOf(const CBrel_WinDoc& doc);
