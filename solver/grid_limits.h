// What a grid can carry, in one place for both sides: the solver keeps to
// these limits, the main program's input checks and advice are drawn from
// them. Header only, like the parameter record: the main program links no
// solver library.
//
// The time step. The scheme itself holds up to a Courant number C·Δt/pitch of
// 1/√2 on an open grid (the solver refuses a larger step), but the oblique
// inflow, the walls' phase lag and the open faces bring the limit down: the
// first bay and a flat oblique basin blow up at 0.699 and run at 0.68. The
// main program's least step keeps the fastest wave at kSafeCourant, which
// asks 1 / kSafeCourant steps a period per wavelength-to-pitch ratio; a
// divergence sends the user to a smaller step only beyond it.
//
// The pitch. The difference equations carry a wave only while it is at least
// kCellsPerCarriedWave cells long (k·Δ < π/2): beyond it their group velocity
// falls towards zero and the wave heaps up where it slows. Water shallower
// than the depth of that wave becomes the solver's made shore. The main
// program advises a pitch well inside: between a kAdvisedCellsPerWaveMost-th and
// a kAdvisedCellsPerWaveLeast-th of the wavelength at the breaking point, and
// it counts the water nodes where the pitch is coarser than that share of
// their own wavelength.
#pragma once

namespace brel {

inline constexpr double kSafeCourant = 0.5;
inline constexpr double kCellsPerCarriedWave = 4.0;
inline constexpr double kAdvisedCellsPerWaveLeast = 10.0;
inline constexpr double kAdvisedCellsPerWaveMost = 40.0;
static_assert(kAdvisedCellsPerWaveLeast > kCellsPerCarriedWave, "the advice keeps the wave well inside what is carried");

}  // namespace brel
