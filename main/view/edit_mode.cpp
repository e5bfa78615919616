/*
 * Maps each edit mode to the feedback layer it shows, through one table of rows sorted by mode
 * number. FeedbackOf finds a row by binary search and gives kNone for a mode with no row.
 * ModesShowing scans the rows in order, so its result is in number order too.
 */
#include "main/view/edit_mode.h"

#include <algorithm>
#include <iterator>

namespace {

using enum EditMode;
using F = FeedbackLayer;

struct ModeFeedback {
  EditMode mode;
  FeedbackLayer feedback;
};

// The modes that show feedback, in number order.
constexpr ModeFeedback kFeedback[] = {
    {kModeJoinEnd, F::kRubberLine},
    {kModePointDeleteDrag, F::kDragRect},
    {kModeZoomInDrag, F::kDragRect},
    {kModeZoomOutDrag, F::kDragRect},
    {kModeRotateLine, F::kRubberLine},
    {kModeMeasureEnd, F::kMeasureLine},
    {kModeDepthLineAreaRelease, F::kAreaPolygon},
    {kModeLineDeleteDrag, F::kDragRect},
    {kModeLineAreaDelete, F::kAreaPolygon},
    {kModePointAreaDelete, F::kAreaPolygon},
    {kModeTerrainLineSet, F::kPickMarks},
    {kModeTerrainLineAreaRelease, F::kAreaPolygon},
    {kModeGroundHeightRunEnd, F::kPickMarks},
    {kModeBoundaryRunEnd, F::kPickMarks},
    {kModeCalcAreaDrag, F::kDragRect},
    {kModeDigitalMapToggle, F::kDigitalMapMarks},
    {kModeContourAreaDelete, F::kAreaPolygon},
    {kModeDepthMapFill, F::kDepthMapFill},
    {kModeDigitalMapAreaDelete, F::kAreaPolygon},
    {kModeResultMapFill, F::kResultMapFill},
    {kModeAverageAreaSet, F::kAveragePolygon},
    {kModeAuxRunEnd, F::kPickMarks},
    {kModeAuxLineAreaRelease, F::kAreaPolygon},
    {kModeAuxLineSet, F::kPickMarks},
    {kModeLineAddEnd, F::kRubberLine},
    {kModeShiftPoints, F::kStretchSigns},
    {kModeStretchPoint, F::kStretchSigns},
    {kModeAngleDistance, F::kStretchSigns},
    {kModeOffsetLine, F::kOffsetSigns},
    {kModeOffsetRunEnd, F::kOffsetSigns},
};

// The binary search in FeedbackOf needs the rows sorted by mode, so a row added out of order fails
// the build here instead of making lookups miss.
static_assert(std::ranges::is_sorted(kFeedback, {}, &ModeFeedback::mode), "rows in number order");

}  // namespace

FeedbackLayer FeedbackOf(EditMode mode) {
  const auto* row = std::ranges::lower_bound(kFeedback, mode, {}, &ModeFeedback::mode);
  // lower_bound gives the first row not below the mode, and that row belongs to the mode only if
  // the numbers match. For example, kModeJoinStart (2) lands on kModeJoinEnd (3), which does not
  // match, so it gets kNone.
  return row != std::end(kFeedback) && row->mode == mode ? row->feedback : F::kNone;
}

std::vector<EditMode> ModesShowing(FeedbackLayer feedback) {
  std::vector<EditMode> modes;
  for (const ModeFeedback& row : kFeedback)
    if (row.feedback == feedback) modes.push_back(row.mode);
  return modes;
}
