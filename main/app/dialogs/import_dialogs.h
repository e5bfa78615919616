// The question dialogs of the terrain imports: the coordinate unit of a DXF
// drawing (dialog 158) and the axes of a CSV table (dialog 159). Each is a group
// of two radio buttons; the index (0 first, 1 second) is preset by the caller and
// read back on OK.
#pragma once

#include <QString>

class QWidget;

// 0 millimetres, 1 metres. True for OK. `stated`: the unit the drawing's header
// states, said under the choice (the choice stays as preset).
bool RunCoordUnitDialog(QWidget* parent, int& index, const QString& stated = {});
// 0 mathematical axes, 1 survey axes (X and Y swapped). True for OK.
bool RunCoordAxisDialog(QWidget* parent, int& index);
