// The record a caller hands to a solver library's entry: it names the data set
// and carries the conditions of one wave computation. The main program, the
// batch runner and the three solver libraries all include this one declaration.
// Field order and widths are fixed; the pointers are native width.
#pragma once

#include <cstdint>
#include <string>

extern "C" {

struct SolverParamBlock {
  const char* dataDirectory;    // ends with the directory separator
  std::int32_t dataDirectoryLength;
  const char* baseName;         // no directory, no extension
  std::int32_t baseNameLength;
  const char* startupDirectory; // no trailing separator
  std::int32_t startupDirectoryLength;
  std::int32_t gridRows;        // nodes along the first .cal count
  std::int32_t gridColumns;     // nodes along the second .cal count
  std::int32_t caseCount;
  std::int32_t repetitions;     // wave periods to run to steady state
  std::int32_t stepsPerPeriod;
  std::int32_t resultLayout;    // 0 one record per cell, 1 blocks of 2 x 2 cells
  // Degrees from the grid's x axis (the first .cal count, along which the
  // waves run in from the offshore side) towards y. The main program always
  // sends 0: it turns the computation area to the waves instead (the area
  // rotation, from the project's direction convention: main/model/
  // wave_direction.h), so that they run along x. A data set of the batch may
  // give any value.
  float principalDirection;
  float period;                 // incident period T, s
  float height;                 // incident height H, m
  std::int32_t directionDivisions;
  float smax;                   // directional concentration parameter
  float spreadRight;            // degrees to the right of the principal direction
  float spreadLeft;             // degrees to the left
  std::int32_t splitCount;      // period components (height classes in IRGBRELH)
  std::int32_t periodOrder;     // 0 short to long, 1 long to short
  std::int32_t fullReflection;  // 1 on, 0 off
  std::int32_t quietEnd;        // non-zero: no message box at a normal end
};

}  // extern "C"

// What a solver library exports: its entry and the progress-box routines.
#define BREL_SOLVER_EXPORT extern "C" __attribute__((visibility("default")))

// Entries of the three libraries; each returns 0 after a normal end, 1 after any stop.
BREL_SOLVER_EXPORT int IRGBRELT(const SolverParamBlock* block);
BREL_SOLVER_EXPORT int IRGBRELH(const SolverParamBlock* block);
BREL_SOLVER_EXPORT int REGBREL(const SolverParamBlock* block);

// Points a record's three paths, with their lengths, at strings that must
// outlive every use of the record.
inline void SetRunPaths(SolverParamBlock& block, const std::string& dataDirectory, const std::string& baseName,
                        const std::string& startupDirectory) {
  block.dataDirectory = dataDirectory.c_str();
  block.dataDirectoryLength = static_cast<std::int32_t>(dataDirectory.size());
  block.baseName = baseName.c_str();
  block.baseNameLength = static_cast<std::int32_t>(baseName.size());
  block.startupDirectory = startupDirectory.c_str();
  block.startupDirectoryLength = static_cast<std::int32_t>(startupDirectory.size());
}
