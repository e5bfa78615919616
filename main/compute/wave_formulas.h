// The main program's own wave formulas, used to propose and check computation
// conditions before any solver runs. Free functions on doubles, no state.
//
// Units: periods in seconds, depths, heights, lengths and pitches in metres.
#pragma once

#include <array>

// Time-step parameters (time steps per wave period) a project can choose: every
// divisor of 320000 up to 800. The project record stores an index into it.
inline constexpr std::array<int, 28> StepList = {1,   2,   4,   5,   8,   10,  16,  20,  25,  32,
                                                  40,  50,  64,  80,  100, 125, 128, 160, 200, 250,
                                                  256, 320, 400, 500, 512, 625, 640, 800};
// The index of `stepsPerPeriod` in StepList; -1 for a value it does not hold.
int StepIndexOf(int stepsPerPeriod);

// Wavelength from the linear dispersion relation L = L0 tanh(2 pi h / L), by
// Newton's method from L0 = g T^2 / 2 pi (only T^2 matters). Returns 0 for a depth
// below 0.0001, a period of 0 or a value that is not finite.
double CalcWaveLength(double period, double depth);

// Wavelength over a ground height for the period that matters to the checks:
// T itself for wave models 0 and 1, else the shortest (extreme == 0) or longest
// component period of an irregular sea split into `divisions` parts.
// 0 when the water is shallower than 0.0001 m or the wavelength is not meaningful.
double CalcDepthWaveLength(int waveModel, int divisions, double tide, double ground, double period, int extreme);

// The period CalcDepthWaveLength takes for a wave model: T itself for models 0
// and 1, else the shortest (extreme == 0) or longest component period of an
// irregular sea split into `divisions` parts; 0 when the split is refused.
double CheckPeriod(int waveModel, int divisions, double period, int extreme);

// The depth over which a wave of `period` is `length` long, so that
// CalcWaveLength(period, h) gives `length` back: the solver's own inversion of
// the dispersion relation (solver/wave_depth.h) with this file's g. Every
// depth gives a wave shorter than L0 = g T^2 / 2 pi: a length of L0 or more
// gives infinity. 0 for a length or period that is not positive.
double DepthOfWaveLength(double period, double length);

// The smallest step index the input checks accept: at least 2 L / pitch steps
// per period for the longest component over the deepest ground: the safe
// Courant number of solver/grid_limits.h.
int FindStepIndex(int waveModel, int divisions, double tide, double deepestGround, double period, double pitch);
// The steps a period FindStepIndex asks per wavelength-to-pitch ratio (2: the
// fastest wave runs at most half a pitch a step).
double LeastStepsPerPitch();
// The smallest step index giving at least `stepsPerPitch` L / pitch steps a
// period, as FindStepIndex for another ratio.
int FindStepIndexAt(double stepsPerPitch, int waveModel, int divisions, double tide, double deepestGround,
                    double period, double pitch);
// The ratio the first versions asked for (sqrt 2), by which projects saved
// with them chose their step.
inline constexpr double kFirstLeastStepsPerPitch = 1.4142135623730951;

// Component periods from equal division of the spectrum into n parts: stores the
// shortest (extreme == 0) or longest period in `period` and returns 0. With n <= 0
// `period` keeps the start value 99999.9 (shortest) or -99999.9 (longest). A count
// above 30 (only a damaged project has one) is refused with -1
// and `period` untouched.
int SplitIrregularWave(int n, double period, int extreme, double& result);

// erf(x) for x >= 0 by the rational approximation of Abramowitz and Stegun 7.1.26
// (absolute error below 1.5e-7).
double ErfApprox(double x);
