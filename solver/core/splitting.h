// Irregular sea -> regular-wave components. The frequency spectrum is the
// Bretschneider-Mitsuyasu spectrum, the directional spreading Mitsuyasu's
// cos^2S((theta - theta0) / 2) with S falling away from the peak frequency.
// Everything is single precision; angles come in degrees, bins go out in
// radians; tables are indexed from 1 (entries 1..250).
#pragma once

#include <cstdint>

#include "solver/core/state.h"

namespace brel::solver {

// A tail's direction bins with less of the spread's weight than this are gathered.
inline constexpr float kSmallDirectionBin = 0.05f;

// N periods of equal spectral energy for significant period T (s). Order 0
// puts the shortest period first, non-zero the longest. Nothing for N <= 0.
void COMPONENTPERIODS(std::int32_t n, float t, std::int32_t periodOrder, ComponentTable& periods);

// Direction bins of one period component Tc over [thetaMin, thetaMax] around
// theta0 (degrees), weighted by the spreading function at f = 1/Tc; the
// small bins of the tails (below 0.05) are gathered outwards into bins of at
// least 0.05 at their weighted mean directions, and what is left at a tail's
// edge, less than 0.05, into one bin more, so the weights keep the whole
// spread and sum 1 (when every bin is below 0.05 they stay as they are).
void SPLITDIRECTIONS(float smax, float tc, float t, float theta0, float thetaMin, float thetaMax, std::int32_t nd,
                     ComponentTable& centres, ComponentTable& weights, std::int32_t& count);

// How many bins SPLITDIRECTIONS and SPECTRUMDIRECTIONS cut [thetaMin, thetaMax]
// into around theta0 (degrees) for ND divisions, before small bins are gathered:
// ND, or fewer where an end piece narrower than half a bin joins its neighbour.
std::int32_t DIRECTIONBINS(float theta0, float thetaMin, float thetaMax, std::int32_t nd);

// Normalised weights of the bins (centres, widths and theta0 in radians) for
// spreading parameter S, by the six-panel trapezoid rule over each bin.
void DIRECTIONWEIGHTS(float s, const ComponentTable& centres, const ComponentTable& widths, float theta0,
                      std::int32_t count, ComponentTable& weights);

// Direction bins weighted by the energy of the whole directional spectrum,
// small bins gathered as SPLITDIRECTIONS gathers them.
// Sets `errflag` to 1 (after a message) when the energy integration does not
// converge; leaves it unchanged otherwise.
void SPECTRUMDIRECTIONS(float smax, float t, float theta0, float thetaMin, float thetaMax, std::int32_t nd,
                        ComponentTable& centres, ComponentTable& weights, std::int32_t& count,
                        std::int32_t& errflag);

// Energy fraction of each bin of the directional spectrum.
void ENERGYCURVE(float t, float smax, const ComponentTable& centres, const ComponentTable& widths, float theta0,
                 std::int32_t count, ComponentTable& weights, std::int32_t& errflag);
// Energy of the directional spectrum over the bins, frequency step df.
float ENERGYTOTAL(float t, float smax, float df, const ComponentTable& centres, const ComponentTable& widths,
                  float theta0, std::int32_t count, std::int32_t& errflag);
// 1 / integral of the spreading function over the bins.
float SPREADNORM(float s, const ComponentTable& centres, const ComponentTable& widths, float theta0,
                 std::int32_t count);
// cos((theta - theta0) / 2) ^ 2S.
float SPREADFUNCTION(float s, float theta, float theta0);
// Spreading parameter S(f): Smax (f/fp)^5 below the peak fp = 1/(1.05 T), Smax (f/fp)^-2.5 above.
float SPREADPARAMETER(float t, float f, float smax);
// Spectral density per unit H^2: 0.257 T (Tf)^-5 exp(-1.03 (Tf)^-4).
float BMSPECTRUM(float f, float t);

// Heights of N classes of the Rayleigh distribution at their mid-probabilities.
void HEIGHTCLASSES(std::int32_t n, float h, ComponentTable& heights);

}  // namespace brel::solver
