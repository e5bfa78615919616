// The module state of a solver library: the work arrays of a run, the fixed
// component tables and the scalars the solver routines share.
//
// Every solver routine takes the state as its first argument (SolverState& s)
// and then the arguments the routine is documented with, by reference. Each
// library has exactly one state object, ModuleState(); the core is compiled
// into every library with hidden symbols, so two libraries loaded into one
// process never share it. Tests build states of their own.
//
// Grid indices are 1-based for real cells: cells run 0..NXA by 0..NYA (a rim at
// 0 and NX+1, NY+1), faces 1..NXA by 1..NYA; face I lies between cells I-1 and I.
// The second index is the contiguous one.
//
// Rows and columns are those of the .cal grid and the area on screen: row I is
// the line of cells (I, 1..NY) along y at one x, row 1 along the offshore side
// (the top of the area); column J the line (1..NX, J) across the shore along
// x, columns 1 and NY along the lateral sides. A row lies contiguous in memory.
// A line is a row or a column, where either is meant alike.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "solver/core/domain.h"
#include "solver/core/wall_history.h"
#include "solver/core/work_array.h"

namespace brel::solver {

// Entries 1..kTableEntries of the fixed tables are used; entry 0 is never read.
inline constexpr int kTableEntries = 250;
using ComponentTable = std::array<float, kTableEntries + 1>;

// The record the progress-box routines share: the open box and its flags.
struct ProgressBoxRecord {
  std::unique_ptr<brel::ProgressBox> dialog;  // null while no box is open
  void* parentWindow = nullptr;
  std::int32_t showCancel = 0;
  std::int32_t lastProgress = 0;
  std::int32_t parentDisabled = 0;
  std::int32_t cancelRequested = 0;
  std::int32_t noEndMessage = 0;
  std::string endNote;  // a paragraph the normal-end message adds, when not empty
};

// The parts of a partially reflected flux that change only with the wave
// direction: worked out once a period per face instead of every step.
// closed: R ≥ 1, the face carries no flux.
struct ReflectionTerms {
  bool closed = false;
  float r = 0.0f;
  float lag = 0.0f;  // δ
  // A listed wall's lag in steps of the period (back whole steps and part of
  // the next) and its gain ±β·C·c (boundary.h).
  int back = 0;
  float part = 0.0f, gain = 0.0f;
  // In the pre-run's strip, the share α by which a wall's smoothed level
  // moves toward its cell's new one each step (boundary.h); 1 on the grid.
  float smoothing = 1.0f;
};

// The line a wall runs along at a water cell: its unit normal into the wall,
// and whether it was read from the period of a staircase's steps.
struct WallLine {
  float x = 0.0f, y = 0.0f;
  bool steps = false;
};

// A plane wave known over the area, amplitude·sin(Phase(x, y) - ωt).
struct KnownWave {
  float amplitude, phase, x0, y0, kx, ky;
  float Phase(float x, float y) const { return phase + kx * (x - x0) + ky * (y - y0); }
};

// An incident wave at a face: amplitude·sin(phase - ω·t).
struct IncidentWave {
  float amplitude = 0.0f;
  float phase = 0.0f;
};

// The fixed parts of an open face for one period: the incident wave's flux at
// the face and its surface at the water cell inside the face (both zero on a
// face that only lets waves out); the impedance ±Z, the flux a unit of the
// rest of the surface carries out across the face (Z = C·cos θn·sinc(k_n·Δ/2)/
// sinc(ωΔt/2), boundary.h; signed along the axis: negative on the low side),
// the time τ/2 it takes from the cell's centre to the face, and the turn ωΔt
// of the fit of the cell's surface.
struct OpenFaceTerms {
  IncidentWave flux, surface;
  // The crossing cos θn an absorbing face lets waves out at (boundary.cpp),
  // and whether the face passes on the flux one cell inward instead, delayed
  // by the time 2·halfTravel the wave takes across a cell (a lateral face
  // that lets waves out, where the contours do not turn the wave out across
  // it).
  float across = 0.0f;
  // The offshore side: the amplitude of what is not the incident wave at the
  // cell inside it over the last period (a crossing is read only once that
  // has stopped growing).
  float outgoing = 0.0f;
  bool fromInner = false;
  float impedance = 0.0f;
  float halfTravel = 0.0f;
  float turnCos = 1.0f, turnSin = 0.0f;
  // On the pre-run's strip, an x face takes the outgoing part of its cell's
  // level smoothed step by step (boundary.h): the share α by which it moves
  // toward the new one each step (0: the face fits its sinusoid instead),
  // the gain that makes it up at the component's period, and the smoothed
  // level, carried from period to period.
  float smoothing = 0.0f, smoothedGain = 1.0f, smoothed = 0.0f;
  // The offshore side where the wall's known reflection crosses it more
  // obliquely than the incident wave (boundary.cpp, XOpenTerms): the time
  // 2·τ/2 the incident wave's crossing takes across a cell (0: none), over
  // which the face takes from face 2 what is not the known reflection, and
  // the incident wave's surface at cell 2 and flux at face 2.
  float passTravel = 0.0f;
  IncidentWave innerSurface, innerFlux;
};

struct SolverState {
  // ---- Extents and grid ----------------------------------------------------
  std::int32_t NXA = 0, NYA = 0;  // array extents: grid counts of the block + 10
  std::int32_t NX = 0, NY = 0;    // computational grid counts
  float DX = 0.0f, DY = 0.0f;     // spacings along the first and second index

  // The .cal file as read: header counts, spacings and (unused) period/height.
  std::int32_t CALROWS = 0, CALCOLUMNS = 0;
  float CALSPACING1 = 0.0f, CALSPACING2 = 0.0f;
  float CALPERIOD = 0.0f, CALHEIGHT = 0.0f;

  // ---- Constants -----------------------------------------------------------
  float G = 9.8f;
  float PI = 3.141593f;  // the float nearest 3.141593, one ulp above the float nearest pi

  // ---- Run conditions from the parameter block --------------------------------
  std::int32_t NREPEAT = 0, NSTEPS = 0;
  std::int32_t PERORDER = 0, FULLREFLECT = 0;
  std::int32_t NPER = 0, NDIR = 0;
  // Threads of the row-parallel passes; 1 runs them serially. Rows go to the
  // threads in fixed blocks and no sum crosses rows, so every count gives the
  // same bits.
  std::int32_t THREADS = 1;
  // Grid cells a thread needs for a pass to be split at all: a small grid
  // (the strip of an oblique pre-run) runs faster on one thread than it can
  // be handed out. 0 splits any grid.
  std::int32_t CELLSPERTHREAD = 0;

  // ---- Current component -----------------------------------------------------
  float TCOMP = 0.0f, HCOMP = 0.0f;
  float DIRCOMP = 0.0f;  // direction, radians (the run's principal one until a component's)
  float WAVELEN0 = 0.0f; // deep-water wavelength
  float DT = 0.0f;       // time step
  std::int32_t IREPEAT = 0;
  float TIME = 0.0f;     // model time
  std::int32_t I = 0, J = 0;  // the cell or face the boundary handlers work on

  // Dispersion relation: depth in, k*h and wavelength out.
  float DISPDEPTH = 0.0f, DISPKH = 0.0f, DISPLENGTH = 0.0f;
  // Reflection coefficients of the four open edges (entries 1..4).
  std::array<float, 5> OPENREFLECT{};

  // The component's alongshore wave number k_y = k·sin θ0 (0 for a component
  // along x), k that of the first water row on the lateral side it comes from
  // (the low side for a wave along x), which Snell's law keeps across the
  // shore: the crossing of the component's wave at the shoreward side and at
  // both lateral sides, and the wave number along y of the strip's sea at
  // either lateral side. Per row (1..NX), the wave number at that lateral
  // side, with which a side that sees the strip's sea takes its wave in.
  // Fixed for a component (PrepareLateralInflow, boundary.h).
  float LATERALKY = 0.0f;
  std::vector<float> LATERALK;
  // Per lateral side (low, high) and row (0..NX+1), the crossing cos θn
  // of the component's wave at the side's cell as Snell's law turns it over
  // the contours there from the offshore row's deepest water, where the bed
  // rises across the side; -1 where it does not (Snell's law over contours
  // parallel to the side, LATERALKY, gives it). Fixed for a component.
  std::array<std::vector<float>, 2> LATERALCROSSING;
  // The same per side and row: whether that wave leaves across the side there,
  // turned out across it by the contours (boundary.cpp's kLeastLeaving).
  std::array<std::vector<bool>, 2> LATERALLEAVES;
  // The same per side and row where that wave leaves: how fast its amplitude
  // grows toward the side at the side's cell, 1/m, as it shoals from the cell
  // one inward to the side's (0 elsewhere).
  std::array<std::vector<float>, 2> LATERALGROWTH;
  // Per column (0..NY+1), the same at the shoreward side's cell, where the bed
  // rises along the side; -1 where it does not (LATERALKY gives it).
  std::vector<float> SHOREWARDCROSSING;
  // Per row (0..NX+1), the phase P of the wave the oblique pre-run's strip
  // carries along a lateral side, a·sin(P + k_y·y - ωt) with a = EDGEH / 2:
  // with its heights, what comes in along every side that sees the strip's
  // sea, what the shore ahead sends back included. Kept, like EDGEH, until the
  // next pre-run.
  std::vector<float> EDGEPHASE;
  // Per row (0..NX+1), the wave number along y of that wave where the
  // contours the side crosses are turned against the grid: its phase is
  // EDGEPHASE + LATERALKY·y at the side's cell (y its centre's) and runs on
  // at EDGEKY across the side. Empty where they run square to the side and
  // k_y is LATERALKY.
  std::vector<float> EDGEKY;
  // Per row (0..NX+1), where the strip runs along the normal of a wall line
  // that runs out through the side it comes in across and the wall's
  // reflection comes in across that side (Sides::wallReflectionIn), that
  // reflection apart from the strip's incoming wave (which EDGEH, EDGEPHASE
  // and EDGEKY then hold alone): its height, its phase as EDGEPHASE's and its
  // wave number along y. Empty elsewhere.
  struct EdgeWave {
    float height = 0.0f, phase = 0.0f, ky = 0.0f;
  };
  std::vector<EdgeWave> EDGEREFLECTION;
  // The reflection of the wall line turned against the grid that runs out
  // through the sides, where the walls there lie on one line, the component
  // meets it and the bed is level along the sides (PrepareKnownReflection,
  // boundary.h): a point (x0, y0) on the line, its normal (nx, ny) into the
  // wall, the stretch of it the walls hold, from `from` to `to` along
  // (-ny, nx) from that point (the ends where the line runs out through a
  // side infinite), the reflection's direction (rx, ry) and its wave number
  // along y; whether the bed is level throughout (so the incident wave
  // reaches the shoreward side as the offshore side feeds it). Fixed for a
  // component.
  struct KnownReflection {
    bool present = false, level = false;
    float x0 = 0.0f, y0 = 0.0f, nx = 0.0f, ny = 0.0f, from = 0.0f, to = 0.0f, rx = 0.0f, ry = 0.0f, ky = 0.0f;
  };
  KnownReflection KNOWNREFLECTION;
  // The reflection the line's ends beyond the sides send in, where
  // KNOWNREFLECTION comes in across a side: from beyond the lateral side the
  // line runs out through, or beyond the offshore side where it runs out
  // through that one instead (`offshore`), across the offshore side
  // (`lateral`), and from beyond the shoreward side, across that lateral
  // side (`shoreward`). Worked out once a period from the period before
  // (PrepareKnownReflectionEnds, boundary.h); none where an end sends none.
  struct KnownEnds {
    std::optional<KnownWave> lateral, shoreward;
    bool offshore = false;
  };
  KnownEnds KNOWNENDS;
  // Per column (0..NY+1), the incident wave the offshore side feeds at the
  // water cell inside it, as the sea bed beyond the side turns and shoals it
  // (PrepareLateralInflow, boundary.h): its height over the component's, its
  // direction (radians, counter-clockwise from +x) and its phase there. Empty
  // where the side is fed the component's wave as it is. Fixed for a
  // component.
  struct OffshoreWave {
    float height = 1.0f, direction = 0.0f, phase = 0.0f;
  };
  std::vector<OffshoreWave> OFFSHOREWAVE;
  // The domain the last set-up laid out, the grid or the oblique pre-run's
  // strip (domain.h): what the wall list, the period loop and the face terms
  // ask to tell the strip from the grid.
  Domain DOMAIN;
  // How the grid's sides meet the sea beyond them for the current component,
  // and what its pre-run left there (domain.h).
  Sides SIDES;

  // The phase angle of largest flux that the wave-direction search kept last,
  // with the flux components there: a cell without flux takes these over.
  // Carried from cell to cell within a run, reset when a run starts.
  float KEPTANGLE = 0.0f, KEPTFLUXX = 0.0f, KEPTFLUXY = 0.0f;

  // The water cells with a wall on the faces the current boundaries handle,
  // rows in order, with those faces (bits: 1 x low, 2 x high, 4 y low, 8 y high)
  // and the wall line they lie on (WallLineAt). Listed once per component.
  struct WallCell {
    std::int32_t i, j, sides;
    ReflectionTerms x, y;  // of its x and its y wall, for the current period
    WallLine line;
    // The share of the cell's surface that holds water where the line of a
    // staircase of R 0.9 or more cuts it (CutByStaircaseLines); 1 elsewhere.
    float surface = 1.0f;
  };
  std::vector<WallCell> WALLCELLS;
  // Per listed wall (as WALLCELLS) on the grid's rim, the line its steps read
  // inward over a side's reach (RimWallLineAt, boundary.h), where they read
  // one; none elsewhere.
  std::vector<std::optional<WallLine>> RIMLINES;
  // The walls by line: those of row I are WALLCELLS[WALLROWSTART[I] ..
  // WALLROWSTART[I + 1]); XWALLS[XWALLSTART[J] .. XWALLSTART[J + 1]) index the
  // cells of column J with an x wall, rows in order.
  std::vector<std::int32_t> WALLROWSTART, XWALLS, XWALLSTART;
  // The x walls by the face they write: XFACEWALLS[XFACEWALLSTART[F] ..
  // XFACEWALLSTART[F + 1]) index the cells whose x wall writes face row F,
  // rows in order.
  std::vector<std::int32_t> XFACEWALLS, XFACEWALLSTART;
  // The level of each listed wall cell, step by step, a quarter period back
  // (wall_history.h); sized with the walls.
  WallHistory WALLHISTORY;
  // Rows of x faces (NY values each) that the one-pass time step works out
  // twice: each block of rows its own copy of the face row past its last row,
  // whose momentum the next block works out too.
  std::vector<float> STEPROWS;
  // Per water cell, rows 1..NX of NY, for the current period (RunPeriods):
  // Δt/n, the factor of its continuity.
  std::vector<float> STEPFACTOR;
  // Per row 1..NX, for the current period (MarkUndampedRows): bit 1 where
  // its momentum reads no damping but +0, bit 2 where its continuity does.
  std::vector<unsigned char> UNDAMPEDROWS;
  // The runs of points along a row that the time step keeps: row I's runs are
  // runs[rowStart[I] .. rowStart[I + 1]), each from second index `first`,
  // `count` long. Listed with the walls: the x faces I = 2..NX, J = 1..NY
  // that are flagged, the y faces I = 1..NX, J = 2..NY that are flagged, and
  // the dry cells I = 1..NX, J = 1..NY.
  struct KeptRuns {
    struct Run {
      std::int32_t first, count;
    };
    std::vector<std::int32_t> rowStart;
    std::vector<Run> runs;
  };
  KeptRuns XKEPT, YKEPT, DRYKEPT;
  // Terms of the open x faces of the low and the high side, by column J
  // (0 .. NY + 1 for side 0, then the same for side 1), and of the open y faces
  // by row I; for the current period.
  std::vector<OpenFaceTerms> XOPENTERMS, YOPENTERMS;

  // What the wave-field set-up solved for the period, gravity and π of the
  // last component, by water level (its bits, in an open-addressing table
  // where 0 marks a free slot): the wavelength and n. The cells and faces of
  // every direction of one period and of an oblique pre-run's strip made in
  // place share it (one made ahead has its own state); released with the
  // work arrays.
  struct WaveFieldMemo {
    float period = 0.0f, g = 0.0f, pi = 0.0f;
    std::vector<std::uint32_t> level;
    std::vector<float> length, ratio;
    std::size_t used = 0;
  };
  WaveFieldMemo WAVEFIELDS;
  // The bed slopes of the cells of the last two grids set up (a component's
  // and its oblique pre-run's strip), the last first, with the spacings,
  // extents and rises between face levels they were taken from.
  struct SlopeMemo {
    float dx = 0.0f, dy = 0.0f;
    int nx = 0, ny = 0;
    std::vector<float> riseX, riseY, slopeX, slopeY;
  };
  std::array<SlopeMemo, 2> SLOPES;

  // The water cells of the grid last set up: all of them, those deep enough
  // for the grid to carry the component's wave, and those made shore.
  struct ShoreMaking {
    std::int32_t water = 0, carried = 0, shore = 0;
  };
  ShoreMaking SHOREMADE;
  // The periods of the run whose components had water cells made shore, in
  // the order they were first set up, each once: the quarter-wave rule hangs
  // on the period and the pitch alone, so every direction and height of a
  // period makes the same shore.
  struct ShoreNote {
    float period;
    std::int32_t cells, water;
  };
  std::vector<ShoreNote> SHORENOTES;
  // The components of the run whose field had not settled at the run's end
  // (RunVerdict::Unsettled), in the order they ran: period, direction
  // (radians) and the change of their heights a period, in incident heights.
  struct UnsettledNote {
    float period, direction;
    double change;
  };
  std::vector<UnsettledNote> UNSETTLED;

  // Per cell (i·(NY + 2) + j) of the current component, the damping its faces
  // take at least for a wave that stands above the limiting height of its
  // depth, as DAMPABOVELIMIT (breaking.h) moves it after each period: 0 where
  // the wave has not stood above the limit. Cleared with the work arrays.
  std::vector<float> OVERLIMITDAMP;

  // Per line j (index j), the most seaward breaking point its own search has
  // found in the current component since the wave settled (before, since it
  // started; BreakPointsForgottenAt), 0 where none; IBREAK is the point the
  // line breaks from, taken along the crest from these (FINDBREAKPOINTS,
  // breaking.h). Cleared with the work arrays.
  std::vector<int> OWNBREAK;

  // ---- Flags and progress ---------------------------------------------------
  std::int32_t ERRFLAG = 0;
  std::int32_t STOPFLAG = 0, CANCELCODE = 0;
  std::int32_t OUTERPCT = 0, INNERPCT = 0;     // division bars
  std::int32_t REPEATPCT = 0, STEPPCT = 0;     // time-loop bars
  ProgressBoxRecord BOX;
  std::int32_t PREVIEWWIDTH = 0, PREVIEWHEIGHT = 0;  // pixels of the preview area

  // Start and end of the run: "dd-Mmm-yy" and "hh:mm:ss".
  std::string STARTDATE, STARTTIME, ENDDATE, ENDTIME;

  // ---- Fixed tables (entries 1..250) ------------------------------------------
  ComponentTable PERIODS{}, HEIGHTS{}, DIRECTIONS{}, DIRWEIGHTS{}, PERWEIGHTS{};

  // ---- Cell arrays, 0..NXA by 0..NYA --------------------------------------------
  FloatArray CALGRID, XCELL, YCELL, ZCELL;
  FloatArray WAVELEN, SLOPEX, SLOPEY, NCELL, CCELL;
  FloatArray ETAOLD, ETANEW, AMP, PHASE, ETASIN, ETACOS;
  MaskArray CELLMASK;  // 1: the cell takes no part (dry, a wall, the rim)
  // The cell's flux vector at the phase of largest flux and, for the results,
  // its direction (radians; direction.h).
  FloatArray WAVEDIR, QMAXX, QMAXY;
  // The driver grid's level offsets; what a library keeps of the finished
  // components (their squared heights by weight, or the height-class
  // library's last weighted height); the height the preview shows.
  FloatArray ZOFFSET, ESUM, HCOMB;
  IntArray HCOUNT;  // entries in the cell's list of class heights

  // ---- x faces, 1..NXA by 1..NYA -------------------------------------------------
  FloatArray XFACEX, XFACEY, XFACEZ, WAVELENX, NXFACE, CXFACE;
  FloatArray QXOLD, QXNEW, QXSIN, QXCOS, QXAMP, QXPHASE, DAMPX;
  MaskArray XFACEMASK;  // 1: a face of a cell that takes no part
  IntArray XOPENCODE;  // 1 on the low (offshore) side, 2 on the high side, 0 inside
  // Held at zero: the result table writes the block means of the first three.
  FloatArray EXTRA1, EXTRA2, EXTRA3, EXTRA4;

  // ---- y faces, 1..NXA by 1..NYA -------------------------------------------------
  FloatArray YFACEX, YFACEY, YFACEZ, WAVELENY, NYFACE, CYFACE;
  FloatArray QYOLD, QYNEW, QYSIN, QYCOS, QYAMP, QYPHASE, DAMPY;
  MaskArray YFACEMASK;
  IntArray YOPENCODE;  // 1 on the low side, 2 on the high side, 0 inside

  // ---- Row and column arrays -------------------------------------------------------
  // Per column J the breaking point: its cell's coordinates and its row, the
  // index along the column (0 = no breaking in the column).
  FloatArray XBREAK, YBREAK;  // 1..NYA
  IntArray IBREAK;            // 1..NYA
  FloatArray ROWSLOPE;        // 0..NYA, per column, zero: reserved, it counts in the memory estimate
  // Per row, the height of the wave the oblique pre-run's strip carries along
  // a lateral side (twice its first column's amplitude, oblique.h): taken in
  // by every lateral side that takes in the strip's sea (Sides, domain.h).
  // Kept until the next pre-run.
  FloatArray EDGEH;           // 0..NXA

  // ---- Height classes --------------------------------------------------------------
  FloatArray HCLASS;  // 0..NXA by 0..NYA by 0..split count
  FloatArray HSORT;   // 0..split count
  // Per cell and direction component, the height-class library's result.
  FloatArray DIRRESULT;  // 0..NXA by 0..NYA by 0..direction count

  // ---- Scratch of the breaking search -------------------------------------------
  // Bed slope along the local wave direction per cell, for the breaking search:
  // worked out where its windows first need it in a period (a NaN till then).
  FloatArray SLOPEALONG;  // 0..NXA by 0..NYA
  // k / tanh(k·h) per cell, fixed for a component: 0 until the breaking
  // search first needs it.
  FloatArray CRESTFACTOR;  // 0..NXA by 0..NYA
};

// The one state of this library.
SolverState& ModuleState();

// Reserves every work array for extents NXA, NYA and `splitCount` components,
// in the fixed order, adding the memory estimate shown to the user
// (WorkArrayEstimate). On the first failure releases what it reserved and
// returns false. DIRRESULT is reserved (and counted) only for a
// `directionCount` of 0 or more.
bool ReserveWorkArrays(SolverState& s, std::int32_t splitCount, float& memEstimate,
                       std::int32_t directionCount = -1);
// The memory estimate for extents NXA, NYA, `splitCount` components and, for a
// `directionCount` of 0 or more, the direction results table: the bytes the run
// takes for its grid, which are every work array at its own element size (the
// masks a byte, the rest four) and the slope memo of the component's grid
// (four floats a cell of the NXA - 10 by NYA - 10 grid). The wall history,
// which grows with the walls and the steps a period, the run adds once it
// has read its grid (WallHistory::Bytes of GridWallCells). The rest of what
// grows with the terrain rather than the grid (the wave-field memo, the wall
// lists) and the strip of an oblique pre-run are not counted.
float WorkArrayEstimate(std::int32_t nxa, std::int32_t nya, std::int32_t splitCount,
                        std::int32_t directionCount = -1);
void ReleaseWorkArrays(SolverState& s);

// Zero-fills the per-component arrays before each component.
void CLEARWORKARRAYS(SolverState& s);

}  // namespace brel::solver
