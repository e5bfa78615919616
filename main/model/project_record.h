// The project record (every condition of a project that is not terrain geometry),
// the computation area and the averaging areas.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "main/model/archive.h"
#include "main/model/model_arrays.h"
#include "main/model/points.h"
#include "platform/text.h"

// Paper sizes by paper index, long side and short side in mm: A0..A5, then B1..B5.
struct PaperSize {
  int longSide;
  int shortSide;
};
inline constexpr std::array<PaperSize, 11> PaperSizeTable{{{1189, 841},
                                                           {841, 594},
                                                           {594, 420},
                                                           {420, 297},
                                                           {297, 210},
                                                           {210, 148},
                                                           {1030, 728},
                                                           {728, 515},
                                                           {515, 364},
                                                           {364, 257},
                                                           {257, 182}}};

inline constexpr int kReflectKinds = 10;
// The most period divisions a project may have; the spectrum split loops over them.
inline constexpr int kMaxPeriodDivisions = 30;
inline constexpr int kLineStyleEntries = 17;  // entries 10..16 are kept only for the record layout

// The project record. A plain aggregate: the dialogs and commands read and write its
// members directly. The record stores the members in declaration order.
class CBrel_Inf {
 public:
  CBrel_Inf() { SetDefaults(); }

  // Built-in defaults (not the start-up defaults read at start-up).
  void SetDefaults();

  // Stores every member, or loads the members that exist under `schema`:
  // the superposition order only above schema 2, the period divisions only above
  // schema 1 (a count outside 0..kMaxPeriodDivisions is refused), and the time-step index is read but ends as 0 under schema 0. A
  // schema outside 0..3 or a short record throws ArchiveError and leaves the
  // record as it was.
  void Serialize(CArchive& ar, int schema);

  // Derives the drawable width and height from the paper, orientation and margins
  // (the height leaves 10 mm for the title band); a negative result becomes 0. A
  // paper index outside the table keeps both values, only raising a negative one
  // to 0.
  void UpdateDrawableSize();

  // Wave and computation conditions.
  int m_nWaveModel;             // 0 regular, 1 irregular by heights, 2 irregular by periods
  int m_nSuperposeOrder;        // 0 short to long periods, 1 long to short
  double m_dMagneticNorth;      // degrees from X towards Y
  double m_dWaveHeight;         // m
  double m_dWavePeriod;         // s
  double m_dDesignTide;         // m
  double m_dBreakGroundHeight;  // ground height near the breaking point, m
  double m_dDeepGroundHeight;   // deepest ground height, m
  brel::Cp932String m_strCompass;  // incident direction in 16-point notation, as typed
  int m_nDirectionMode;         // 0 from X towards Y, 1 from north counter-clockwise, 2 clockwise
  double m_dDirection;          // degrees in the convention of m_nDirectionMode
  double m_dAreaRotation;       // degrees
  double m_dSmax;               // directional concentration parameter
  double m_dSpreadRight;        // degrees
  double m_dSpreadLeft;         // degrees
  int m_nDirectionDivisions;    // 0..30
  int m_nHeightDivisions;       // 0..999
  int m_nPeriodDivisions;       // 0..kMaxPeriodDivisions
  int m_nEdgeColumnLand;        // 1: the first and last grid column count as land
  int m_nRepetitions;           // repetitions to the steady state
  int m_nTimeStepIndex;         // index into the step list
  int m_nFullReflection;        // 1: full reflection at sheltered parts
  // Drawing conditions.
  brel::Cp932String m_strRemarks;
  int m_nPaperSize;             // index into PaperSizeTable
  int m_nOrientation;           // 0 long side horizontal, else long side vertical
  int m_nMarginTop;             // mm
  int m_nMarginBottom;
  int m_nMarginRight;
  int m_nMarginLeft;
  int m_nDrawHeight;            // mm, derived by UpdateDrawableSize
  int m_nDrawWidth;             // mm, derived by UpdateDrawableSize
  double m_dCenterX;            // model coordinates of the drawing centre
  double m_dCenterY;
  int m_nScale;                 // N of the scale 1/N
  double m_dRotation;           // view frame rotation, degrees
  double m_dSavedRotation;      // for the restore-rotation command; kUnsetCoordD = none
  int m_nShowFileName;
  int m_nShowReflectivity;
  int m_nDepthContour;
  int m_nDepthContourValue;
  int m_nAreaGrid;
  int m_nLandFill;
  int m_nLandColor;             // list index
  int m_nMouseTolerance;        // pixels
  double m_dTabletTolerance;    // mm
  int m_nValueKind;             // 0 wave-height ratio, 1 wave height
  int m_nResultDrawing;         // 1 digital map + 2 contour map
  int m_nColorContour;
  int m_nColorCount;            // 0 all colours, 1 four colours
  int m_nContourLineColor;      // 0 black, 1 white
  int m_nCheckContour;          // draw the depth-check contour map
  int m_nCheckDigitalMap;       // draw the depth-check digital map
  double m_dAverageTextSize;    // mm
  double m_dContourTextSize;    // mm
  double m_dMapTextSize;        // mm
  int m_nAverageMethod;         // 0 none, 1 mean, 2 root mean square
  // Placed annotations; both coordinates kUnsetCoordD while not placed.
  CPointD m_ptNorthArrow;
  CPointD m_ptIncidentInfo;
  // Per reflection kind.
  double m_dReflectivity[kReflectKinds];
  int m_nLineStyle[kLineStyleEntries];  // 0 not drawn, 1..10 line styles
  int m_nLegendCount;           // legend entries of the last composed drawing
  std::int16_t m_nContourColor[4];  // colours of the four-colour colour contour
  // Marked cells of the digital maps, in the area frame; base kUnsetCoordF and
  // spacings -1.0 while unset.
  CPointF m_ptDepthMapBase;
  double m_dDepthMapRowStep;
  double m_dDepthMapColStep;
  CPointF m_ptResultMapBase;
  double m_dResultMapRowStep;
  double m_dResultMapColStep;
  int m_nCalcState;             // 0 nothing, 1 depths, 2 wave results pending, 3 results loaded

 private:
  void Transfer(CArchive& ar, int schema);
};

// The computation area: origin corner, mesh pitch and grid point counts.
// The largest grid the depth computation and the solvers take: the solver input
// holds each count in five digits, and the nodes are numbered by an int.
inline constexpr int kMaxAreaCount = 99999;
inline constexpr std::int64_t kMaxAreaNodes = INT32_MAX;

// True when both counts are 0..kMaxAreaCount and their product at most kMaxAreaNodes.
bool AreaCountsUsable(std::int64_t countX, std::int64_t countY);
// The user's message for counts that are not usable.
inline constexpr const char* kAreaCountsTooLargeText =
    "ﾒｯｼｭ数は横、縦とも99999以下、ﾒｯｼｭ点数の合計は2147483647以下を指定して下さい。";

class CCalArea {
 public:
  void Reset() { *this = CCalArea(); }

  CPointD GetOrigin() const { return origin_; }
  void SetOrigin(double x, double y) { origin_ = CPointD(x, y); }
  double GetPitch() const { return pitch_; }
  void SetPitch(double pitch) { pitch_ = pitch; }
  int GetCountX() const { return countX_; }
  void SetCountX(int n) { countX_ = n; }
  int GetCountY() const { return countY_; }
  void SetCountY(int n) { countY_ = n; }

  // Record: origin (two doubles), pitch double, X count int32, Y count int32.
  // A load refuses counts that are not usable (AreaCountsUsable).
  void Serialize(CArchive& ar, int schema);

 private:
  CPointD origin_;
  double pitch_ = 1.0;
  std::int32_t countX_ = 0;
  std::int32_t countY_ = 0;
};

// What the mesh pitch is judged by against the waves: the pitch and what
// gives the shortest component's wavelength over the ground near the breaking
// point. A coarse pitch the user agreed to go on with under one setting is not
// questioned again under the same one.
struct PitchSetting {
  int waveModel = 0;
  int periodDivisions = 0;
  double designTide = 0.0;
  double breakGroundHeight = 0.0;
  double period = 0.0;
  double pitch = 0.0;
  bool operator==(const PitchSetting&) const = default;
};

// The averaging areas: user-drawn polygons, each with its average value and the
// position where the value is written on drawings. The value and label arrays hold
// `count` entries of `capacity`; the count normally equals the number of polygons,
// but after a load it is the number of polygon entries in the file, dropped
// degenerate ones included.
class CAveArea {
 public:
  using Position = int;
  static constexpr Position kNoPosition = -1;

  CAveArea() { RemoveAll(); }

  // No polygons, count 0, capacity 10, growth 10, both arrays zeroed.
  void RemoveAll();

  int GetPolygonCount() const { return static_cast<int>(polygons_.size()); }
  // Appends the polygon, which the areas then own (a null one is ignored).
  void AddPolygon(std::unique_ptr<CPointList> polygon);
  // Removes the polygon from the list and deletes it (nothing for one not held).
  void RemovePolygon(const CPointList* polygon);
  Position GetHeadPosition() const { return polygons_.empty() ? kNoPosition : 0; }
  // The polygon at pos, moving pos to the next one.
  const CPointList* GetNext(Position& pos) const;

  // Adds an area as the editing commands do: appends the polygon, grows the arrays
  // when the count has reached the capacity, sets the label position of the new
  // entry and counts it. Returns the entry's index.
  int AddArea(std::unique_ptr<CPointList> polygon);

  int GetCount() const { return count_; }
  void SetCount(int n) { count_ = n; }
  int GetCapacity() const { return capacity_; }
  // Capacity += growth step, without reallocating.
  void AddCapacity() { capacity_ = SaturatingAdd(capacity_, growStep_); }
  // Capacity zeroed entries (nothing for a capacity of 0 or less).
  void AllocValues();
  void AllocLabelPos();
  // Reallocate at the capacity keeping the first count entries, the rest zero;
  // nothing when count >= capacity.
  void GrowValues();
  void GrowLabelPos();
  void FreeValues();
  void FreeLabelPos();

  // Value i for 0 <= i < count, else 0.
  double GetValue(int i) const;
  // Stores value i for 0 <= i < capacity.
  void SetValue(int i, double value);
  // Label position i for 0 <= i < count, else (0, 0).
  CPointD GetLabelPos(int i) const;
  // Label position i = centre of the polygon's bounding box ((0, 0) for a null or
  // empty polygon), for 0 <= i < capacity.
  void SetLabelPos(int i, const CPointList* polygon);
  // Removes entry i of both arrays, moving the later ones down and clearing the
  // last; nothing for an index outside the count.
  void RemoveAt(int i);

  // The polygon of more than 3 vertices with the edge nearest to (x, y) within the
  // tolerance, or null; index is its position in the list (0 when none). The
  // tolerance shrinks to every better hit; on equal distances the later edge wins.
  const CPointList* FindNearPolygon(double x, double y, double tolerance, int& index) const;

  // Stores nothing. A load sets the capacity to the count rounded down to the
  // growth step plus one step and reallocates both arrays zeroed; the owner reads
  // the polygons and sets the count before, and recomputes the entries after.
  void Serialize(CArchive& ar, int schema);

 private:
  std::vector<std::unique_ptr<CPointList>> polygons_;
  int count_ = 0;
  int capacity_ = 10;
  int growStep_ = 10;
  std::vector<double> values_;
  std::vector<CPointD> labelPos_;
};
