// The drawing-output side of the main view: export, the result viewer and what
// printing composes with.
#pragma once

#include "main/output/compose_sheet.h"

class CBrel_WinView;
class CommandRegistry;

// What the view composes its drawing with: the start-up directory, the version
// text and the view's rotation.
brel::output::CompositionSetting CompositionOf(CBrel_WinView& view);

void BindOutputCommands(CommandRegistry& registry);
