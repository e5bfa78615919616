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
// what to do; empty when it may. A value the window never writes (a library
// type, a case count, a step outside the step list...) is refused, naming the
// field, its line and the value saved. The least step is the window's, from
// the same depth: the design tide less the deepest ground height of the
// project beside it (<name>.zvk), else the deepest water of the solver
// input's grid; it needs the grid's pitch: without a readable solver input
// only a step below 1 is refused here, and the solver names the missing
// input itself.
std::string DataSetRefusal(const std::filesystem::path& directory, const std::string& name, const PnzDataSet& data);
