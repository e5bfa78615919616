// The checks the main program makes before it starts a wave computation, made
// on a data set the batch runner is about to compute: the same incident-wave,
// spreading and time-step rules, so that a data set the window would refuse
// (made by hand, or by an earlier version with a smaller least step) is
// refused here too instead of being run into a divergence.
#pragma once

#include <filesystem>
#include <string>

#include "solver/formats/pnz_file.h"

// Why the data set `name` in `directory` (its .pnz values `data`, its solver
// input <name>.cal beside it) may not be computed, in the window's words with
// what to do; empty when it may. The least step needs the grid of the solver
// input (its pitch and its deepest water); without a readable one only a step
// below 1 is refused here, and the solver names the missing input itself.
std::string DataSetRefusal(const std::filesystem::path& directory, const std::string& name, const PnzDataSet& data);
