// The depth computation on a whole project document: the terrain in, the depth
// grid, land outlines and triangulation out, the computation state advanced.
#pragma once

#include <filesystem>

#include "main/compute/calc_progress.h"
#include "main/model/document.h"

// Rebuilds the survey points' links to their terrain lines, computes the depths
// and, on success, puts the triangulation into the document and sets the
// computation state to 1. Returns 0 on success, -1 when cancelled or refused
// (the results are then empty and the state is 0).
int ComputeProjectDepths(CBrel_WinDoc& doc, brel::BusyFlag& busy, const std::filesystem::path& startupDirectory);
