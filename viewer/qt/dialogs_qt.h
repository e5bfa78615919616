// The viewer's dialogs as widgets built in code; each shows a plain struct of
// viewer/core/dialogs.h and hands it back after OK.
#pragma once

#include "viewer/core/dialogs.h"

#include <QWidget>

namespace brel::viewer {

// Import parameters; false when cancelled.
bool AskInputData(QWidget* parent, InputDataDialog& data);
// Mesh extent; false when cancelled.
bool AskMinMax(QWidget* parent, SetMinMaxDialog& data);
// Drawing conditions: `axes` 3 for the surface view (with wire spacings), 2
// for the balance view; false when cancelled.
bool AskDrawConditions(QWidget* parent, int axes, DrawConditionsDialog& data);

}  // namespace brel::viewer
