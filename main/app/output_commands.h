// The drawing-output side of the main view: export, the result viewer and what
// printing composes with.
#pragma once

#include <filesystem>

#include "main/output/compose_sheet.h"

class CBrel_WinView;
class CommandRegistry;

// What the view composes its drawing with: the start-up directory, the version
// text and the view's rotation.
brel::output::CompositionSetting CompositionOf(CBrel_WinView& view);

// Names the file a drawing was written to in the status bar's prompt place.
void ShowWrittenFile(CBrel_WinView& view, const std::filesystem::path& file);

void BindOutputCommands(CommandRegistry& registry);
