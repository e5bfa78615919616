// The incident wave direction: the one place that reads how the project record
// gives it. The record holds a value (m_dDirection, degrees) and the convention
// it is measured in (m_nDirectionMode); north lies at m_dMagneticNorth, degrees
// from the world X axis towards Y:
//
//   convention  the value is                               the travel direction D
//   0           where the waves run, from X towards Y       D = value
//   1           where they come from, from north,           D = 180 + north + value
//               counter-clockwise positive
//   2           where they come from, from north,           D = 180 + north − value
//               clockwise positive
//
// Any other convention (only a damaged project has one) counts as 2.
//
// Who takes what: the incident arrows of the screen and of the plot point
// along D; the sheet's title block names the compass point the waves come
// from (IncidentBearing); the area rotation follows from D + 90
// (CBrel_WinDoc::NormalizeDirection), which turns the computation area so
// that the waves run along the solver's x axis: the solver is always sent a
// direction of 0 (solver/param_block.h).
#pragma once

#include "main/model/project_record.h"

// D, the direction the waves run: degrees from the world X axis towards Y, as
// the record gives it (not brought into a range).
double TravelDirection(const CBrel_Inf& inf);

// The bearing the waves come from: degrees clockwise from north, as the
// record gives it (not brought into a range). Equal to north − D − 180 up to
// whole turns.
double IncidentBearing(const CBrel_Inf& inf);
