// A project record and the data set (.pnz) of a run of it, mapped both ways
// in this one place: the main program writes the data set from the record,
// and the batch runner rebuilds the record from a data set to make the
// window's checks on it. A condition the data set carries is added to both
// directions here.
#pragma once

#include <optional>

#include "main/model/project_record.h"
#include "solver/formats/pnz_file.h"

// What a data set holds besides the record's conditions: the grid's node rows
// and columns, the split count the run takes (SplitCountOf for the project's
// own runs, 1 for a test run) and whether it is made for continuous
// computation.
struct DataSetFrame {
  int gridRows = 1, gridColumns = 1, splitCount = 1;
  bool continuous = false;
};

// The split count of the project's runs: the period divisions for wave model 2
// (and any above), else the height divisions.
int SplitCountOf(const CBrel_Inf& inf);

// The data set of a run of the project `inf` in `frame`; none while the time
// step's index is out of StepList (a damaged project).
std::optional<PnzDataSet> DataSetOf(const CBrel_Inf& inf, const DataSetFrame& frame);

// The record `data` was written from, as far as the data set carries it, with
// the reals as the libraries compute with them (floats, PnzDataSet::Conditions):
// the wave model, the incident wave, the spreading, the repetitions, the step's
// index in StepList (-1 for a step it does not hold), the split count as both
// the height and the period divisions, the superposition order, full
// reflection and the remarks. Every other member keeps its default: the depths
// the least step is taken from are not in a data set.
CBrel_Inf RecordOf(const PnzDataSet& data);
